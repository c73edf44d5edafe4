/*
 * Hides the message window's group layers, waits for a click or key through a select-area wait,
 * then shows them again. HideGroupLayers turns layers off with drawing stopped, so the change
 * shows in one piece, and returns only the layers it hid; only those are shown again afterwards.
 * The save and popup-menu flags are read first and put back last.
 */
#include "text/hidden_message_window.h"

#include <algorithm>
#include <vector>

#include "core/system_record.h"
#include "graphics/frame_thread.h"
#include "graphics/layer_manager.h"
#include "text/select_area_manager.h"
#include "window/game_window.h"

namespace text {

namespace {

// Areas of the wait.
enum HiddenWindowArea : int32_t { WholePicture = 0, EraseKey = 1, RightButton = 2 };

// The visible layers of the message window's group, hidden with the picture frozen, so that it changes
// in one piece.
std::vector<int32_t> HideGroupLayers(graphics::GraphicLayerManager& layers, window::GameWindow& game) {
  const core::SystemRecord& record = core::systemRecord;
  std::vector<int32_t> hidden;
  game.SetDrawStopped(true);
  // The count is clamped to 0 .. TextWindowGroupCapacity, so a bad record value cannot read past
  // textWindowGroup.
  const int32_t count = std::clamp(record.textWindowGroupCount, 0, core::TextWindowGroupCapacity);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t number = record.textWindowGroup[static_cast<size_t>(i)];
    graphics::GraphicLayer* layer = layers.FindLayer(number);
    // Layers that are missing or already hidden are left out of the list and are not shown again
    // at the end.
    if (layer == nullptr || layer->visible == 0) continue;
    (void)layer->SetVisible(0);
    hidden.push_back(number);
  }
  layers.DirtyAll();
  game.SetDrawStopped(false);
  graphics::frameThread.Sync();
  return hidden;
}

void WaitForClick(window::GameWindow& game) {
  SelectAreaManager areas(game);
  areas.AddArea(WholePicture)->SetRect(0, 0, game.width, game.height);
  areas.AddArea(EraseKey)->SetKeyTrigger(core::systemRecord.windowEraseKey);
  areas.AddArea(RightButton)->SetMouseTrigger(MouseRight);
  (void)areas.WaitForever();
  areas.Clear();
}

}  // namespace

void HideMessageWindowUntilClick(graphics::GraphicLayerManager* layers) {
  if (layers == nullptr) return;
  core::SystemRecord& record = core::systemRecord;
  window::GameWindow& game = window::gameWindow;
  // exchange turns saving off and keeps the earlier value, which is written back last.
  const uint8_t saveEnabled = record.saveEnabled.exchange(0);
  const uint8_t popupOff = record.popupMenuOffWhileWindowHidden.load();
  if (record.popmenuDisableViewMode != 0) record.popupMenuOffWhileWindowHidden = 1;

  const std::vector<int32_t> hidden = HideGroupLayers(*layers, game);
  // Without a hidden layer there is nothing to look at, so there is no wait.
  if (!hidden.empty()) WaitForClick(game);

  // Each layer is looked up again by number, and one gone by now is skipped.
  for (int32_t number : hidden)
    if (graphics::GraphicLayer* layer = layers->FindLayer(number)) (void)layer->SetVisible(1);
  (void)game.RedrawLocked();
  record.popupMenuOffWhileWindowHidden = popupOff;
  record.saveEnabled = saveEnabled;
}

}  // namespace text
