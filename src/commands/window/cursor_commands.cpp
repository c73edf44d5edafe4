// The mouse cursor and pointer: showing and hiding the cursor, loading the normal and select cursors, and
// where the pointer is.
#include "commands/window/window_commands.h"

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/cursor_position.h"
#include "platform/window.h"
#include "window/game_window.h"

namespace window {
namespace {

constexpr int32_t NormalCursorKind = 0;
constexpr int32_t SelectCursorKind = 1;

// The pointer's position in picture pixels, or (-1, -1) while it is not known.
platform::Point PointerPosition() {
  platform::Point point;
  if (gameWindow.window == nullptr || !platform::GetCursorPos(gameWindow.window, point)) return {-1, -1};
  return point;
}

}  // namespace

script::CommandResultPtr CursorShow(script::ScriptContext&, const script::Arguments&) {
  platform::SendMessage(gameWindow.window, core::MsgShowCursor, 0, 0);
  return nullptr;
}

script::CommandResultPtr CursorHide(script::ScriptContext&, const script::Arguments&) {
  platform::SendMessage(gameWindow.window, core::MsgHideCursor, 0, 0);
  return nullptr;
}

script::CommandResultPtr CursorLoad(script::ScriptContext&, const script::Arguments& arguments) {
  const int32_t count = arguments.Count();
  const int32_t kind = arguments.Int(0);
  if ((count != 1 && count != 2) || (kind != NormalCursorKind && kind != SelectCursorKind)) return nullptr;
  core::SystemRecord& record = core::systemRecord;
  const bool normal = kind == NormalCursorKind;
  auto& file = normal ? record.normalCursorFile : record.selectCursorFile;
  core::StoreCursorFileName(file, count == 2 ? arguments.Text(1) : std::string_view());
  // Back to the "default.ini" cursor: when that names none, the arrow (or no select cursor), which a
  // reload would not bring back, as it keeps the cursor in place where a name gives none.
  const auto& defaultFile = normal ? record.defaultNormalCursorFile : record.defaultSelectCursorFile;
  if (file[0] == '\0' && defaultFile[0] == '\0') {
    if (normal) record.SetNormalCursor(nullptr);
    else record.SetSelectCursor(nullptr);
  }
  record.ReloadCursors();
  if (!normal) return nullptr;
  gameWindow.SetClassCursor(record.NormalCursor());
  platform::SendMessage(gameWindow.window, platform::WmSetCursor, 0, platform::HtClient);
  return nullptr;
}

script::CommandResultPtr MouseXPointGet(script::ScriptContext&, const script::Arguments&) {
  return script::CommandResult::MakeInteger(PointerPosition().x);
}

script::CommandResultPtr MouseYPointGet(script::ScriptContext&, const script::Arguments&) {
  return script::CommandResult::MakeInteger(PointerPosition().y);
}

script::CommandResultPtr MousePointSet(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() < 2 || gameWindow.window == nullptr) return nullptr;
  (void)platform::SetCursorPos(gameWindow.window, platform::Point{arguments.Int(0), arguments.Int(1)});
  return nullptr;
}

}  // namespace window
