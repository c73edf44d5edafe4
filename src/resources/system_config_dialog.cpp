/*
 * Builds the SYSTEM CONFIG dialog's template anew on each call. A static table holds each
 * control's id, kind, position and size in dialog units, with its text in both editions. The loop
 * copies every row into a DialogControl and picks the current edition's text with Pick, copying it
 * into a std::string so the template owns its texts. Controls keep table order, which is not the
 * order of their ids.
 */
#include "resources/system_config_dialog.h"

#include <string>

#include "platform/message_box.h"
#include "resources/edition.h"

namespace resources {

platform::DialogTemplate SystemConfigDialogTemplate() {
  using Kind = platform::DialogControlKind;
  // One row of the table; `text` holds both editions, so one table serves either edition.
  struct Entry {
    int id;
    Kind kind;
    int x, y, width, height;
    EditionText text;
  };
  // The Defaults push button is listed after the check boxes, but it sits at x 156, between OK (x
  // 102) and Cancel (x 210) on the same row at y 138.
  static constexpr Entry entries[] = {
      {platform::IdOk, Kind::DefaultPushButton, 102, 138, 50, 14, {"OK", "OK"}},
      {platform::IdCancel, Kind::PushButton, 210, 138, 50, 14, {"キャンセル", "取消"}},
      {platform::NoControlId, Kind::GroupBox, 7, 7, 257, 59, {"描写モード", "渲染模式"}},
      {SystemConfigNormalMode, Kind::AutoRadioButton, 18, 24, 140, 10,
       {"通常（Direct3Dは使用しません）", "通常 (不使用Direct3D)"}},
      {SystemConfigDirect3DMode, Kind::AutoRadioButton, 18, 42, 144, 10, {"Direct3Dモード", "Direct3D模式"}},
      {SystemConfigKeepResolution, Kind::AutoCheckBox, 18, 78, 222, 10,
       {"フルスクリーンモード時に解像度を変更しない(3Dモード時のみ使用)", "全屏模式时不改变分辨率 (3D模式时使用)"}},
      {SystemConfigVerticalSync, Kind::AutoCheckBox, 18, 96, 132, 10, {"垂直同期を待って描写する", "根据垂直同步描绘"}},
      {SystemConfigDefaults, Kind::PushButton, 156, 138, 50, 14, {"既定値に戻す", "恢复默认"}},
      {SystemConfigStartFullScreen, Kind::AutoCheckBox, 18, 114, 186, 10,
       {"フルスクリーンにて起動する", "以全屏模式启动"}},
  };
  platform::DialogTemplate dialog;
  dialog.captionUtf8 = "SYSTEM CONFIG";
  dialog.width = 274;
  dialog.height = 165;
  // Every row becomes one control, so adding a row to the table is all a new control needs here.
  for (const Entry& entry : entries)
    dialog.controls.push_back(platform::DialogControl{entry.id, entry.kind, entry.x, entry.y, entry.width,
                                                      entry.height, std::string(Pick(entry.text))});
  return dialog;
}

}  // namespace resources
