#include "commands/text/history_mode.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "commands/text/history_button_calls.h"
#include "commands/text/history_view.h"
#include "commands/text/key_wait_calls.h"
#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/graphic_layer.h"
#include "graphics/layer_manager.h"
#include "graphics/sprite.h"
#include "platform/saturate.h"
#include "script/player_wait.h"
#include "script/script_context.h"
#include "sound/sound_manager.h"
#include "text/game_text_box.h"
#include "text/key_wait_icon.h"
#include "text/select_area_manager.h"
#include "window/game_window.h"

namespace text {
namespace {

// Area numbers of history mode.
enum HistoryArea : int32_t {
  ClickArea = 0,
  EraseArea = 1,
  OlderArea = 2,
  NewerArea = 3,
  WheelOlderArea = 4,
  WheelNewerArea = 5,
  ExitButtonArea = 6,
  RightClickArea = 7,
  PageOlderArea = 8,
  PageNewerArea = 9,
  HeadArea = 10,
  LastArea = 11,
  FirstScriptArea = 12,
  FirstVoiceArea = 10000,
};

// The replay sound and the voices it cuts fade out over this time.
constexpr int32_t ReplayFadeMs = 100;
constexpr double VoiceCutRatePerMs = 0.01;

bool IsGlyphKind(graphics::SpriteKind kind) {
  const int32_t value = static_cast<int32_t>(kind);
  return IsHistoryItemKind(value);
}

// A layer's sprites, visibility and text state while history mode borrows it.
struct BorrowedLayer {
  int32_t number = 0;
  uint8_t visible = 0;
  std::vector<std::unique_ptr<graphics::Sprite>> sprites;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  platform::Point preWrapPosition;
  uint8_t recordedInHistory = 0;
  uint8_t textAreaFull = 0;
};

class HistoryMode {
 public:
  HistoryMode(script::ScriptContext& context, graphics::GraphicLayer& historyLayer)
      : context(context), record(core::systemRecord), areas(window::gameWindow), historyLayer(historyLayer) {}

  void Run() {
    savedSaveEnabled = record.saveEnabled.load();
    record.saveEnabled = 0;
    // "PopmenuDisableHistoryMode": the right click leaves history mode instead of opening the popup menu.
    if (record.popmenuDisableHistoryMode != 0) takenPopupMenu = window::gameWindow.popupMenu.exchange(nullptr);
    PrepareSettings();
    BorrowLayers();
    MakeViews();
    highest = settings.dedicated ? MeasureHighest() : newest;
    position = highest;
    BuildAreas();
    Loop();
    Leave();
  }

 private:
  void PrepareSettings() {
    const int32_t groupCount = std::clamp(record.textWindowGroupCount, 0, core::TextWindowGroupCapacity);
    group.assign(record.textWindowGroup.begin(), record.textWindowGroup.begin() + groupCount);
    settings.manager = context.layerManager;
    settings.historyLayer = &historyLayer;
    settings.dedicated = context.historyWindowSet == 1;
    if (context.historyTextColorSet == 1) {
      settings.colourWithoutVoice = static_cast<uint32_t>(context.historyTextColor);
      settings.colourWithVoice = static_cast<uint32_t>(context.historyTextColor2);
    }
    settings.group = group;
    settings.iconSet = context.historySoundIconSet == 1;
    settings.iconLayer = context.historySoundIconLayer;
    settings.iconCharacter = context.historySoundIconCharacter;
    settings.iconHoverCharacter = context.historySoundIconHoverCharacter;
    settings.rowsMargin = record.historyRowsMargin;
    settings.iconPositionType = record.historySoundIconPositionType;
    settings.iconOffset = {record.historySoundIconX, record.historySoundIconY};
  }

  graphics::GraphicLayer* FindLayer(int32_t number) const {
    return context.layerManager != nullptr ? context.layerManager->FindLayer(number) : nullptr;
  }

  // Every message-window layer, and the history layer too when it is not one of them, lends its sprite
  // table: it keeps copies of its pictures and is hidden; then the history layer shows, its text cleared.
  void BorrowLayers() {
    std::vector<int32_t> numbers = group;
    if (std::find(numbers.begin(), numbers.end(), historyLayer.number) == numbers.end())
      numbers.push_back(historyLayer.number);
    graphics::EngineLockHold hold(graphics::engineLock);
    for (int32_t number : numbers) {
      graphics::GraphicLayer* layer = FindLayer(number);
      const bool seen = std::any_of(borrowed.begin(), borrowed.end(),
                                    [number](const BorrowedLayer& b) { return b.number == number; });
      if (layer == nullptr || seen) continue;
      BorrowedLayer& lent = borrowed.emplace_back();
      lent.number = number;
      lent.visible = layer->visible;
      lent.cursorX = layer->cursorX;
      lent.cursorY = layer->cursorY;
      lent.preWrapPosition = layer->preWrapPosition;
      lent.recordedInHistory = layer->recordedInHistory;
      lent.textAreaFull = layer->textAreaFull;
      layer->Invalidate();
      lent.sprites.swap(layer->sprites);
      for (const auto& sprite : lent.sprites) {
        if (sprite == nullptr || IsGlyphKind(sprite->kind)) continue;
        auto copy = std::make_unique<graphics::Sprite>();
        copy->CopyFrom(*sprite);
        (void)layer->AttachSprite(std::move(copy));
      }
      (void)layer->SetVisible(0);
    }
    (void)historyLayer.SetVisible(1);
    historyLayer.ClearText();
  }

  // Each layer gets its own sprites, visibility and text state back.
  void ReturnLayers() {
    graphics::EngineLockHold hold(graphics::engineLock);
    for (BorrowedLayer& lent : borrowed) {
      graphics::GraphicLayer* layer = FindLayer(lent.number);
      if (layer == nullptr) continue;
      (void)layer->SetVisible(lent.visible);
      layer->DeleteAllSprites();
      layer->sprites.swap(lent.sprites);
      layer->Invalidate();
      layer->cursorX = lent.cursorX;
      layer->cursorY = lent.cursorY;
      layer->preWrapPosition = lent.preWrapPosition;
      layer->recordedInHistory = lent.recordedInHistory;
      layer->textAreaFull = lent.textAreaFull;
    }
    borrowed.clear();
  }

  void MakeViews() {
    const HistoryRing& ring = *context.historyRing;
    const int32_t count = ring.ShownCount();
    views.resize(static_cast<size_t>(std::max(count, 1)));
    for (int32_t i = 0; i < count; ++i) views[static_cast<size_t>(i)].entry = &ring.Shown(i);
    if (count == 0) views[0].entry = &emptyEntry;
    newest = static_cast<int32_t>(views.size()) - 1;
  }

  int32_t WindowHeight() const {
    return platform::SaturateToInt32(int64_t{historyLayer.textRect.bottom} - historyLayer.textRect.top);
  }

  // The first position whose list ends with the newest entry: the newest entries that fit the window
  // together.
  int32_t MeasureHighest() {
    window::GameWindow& game = window::gameWindow;
    const bool wasStopped = game.drawStopped.load() != 0;
    game.SetDrawStopped(true);
    const int64_t height = WindowHeight();
    int64_t stacked = 0;
    int32_t first = newest;
    for (int32_t i = newest; i >= 0; --i) {
      HistoryView& view = views[static_cast<size_t>(i)];
      LayoutHistoryEntry(view, 0, settings, nullptr, areas, FirstVoiceArea + i, false);
      stacked += view.Height();
      ClearHistoryEntryLayout(view, areas);
      if (stacked > height) break;
      first = i;
    }
    game.SetDrawStopped(wasStopped);
    return first;
  }

  void AddButton(HistoryButton button, int32_t number, SelectArea** kept) {
    SelectArea* area = CreateHistoryButtonArea(context, button, number, areas, buttonSprites);
    if (kept != nullptr) *kept = area;
  }

  void BuildAreas() {
    if (!IsHistoryButtonDefined(context, HistoryButton::Exit))
      areas.AddArea(ClickArea)->SetRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    areas.AddArea(EraseArea)->SetKeyTrigger(record.windowEraseKey);
    areas.AddArea(OlderArea)->SetKeyTriggerRepeat(record.historyBackKey, 1);
    areas.AddArea(OlderArea)->SetKeyTriggerRepeat(VkUp, 1);
    areas.AddArea(NewerArea)->SetKeyTriggerRepeat(record.historyForwardKey, 1);
    areas.AddArea(NewerArea)->SetKeyTriggerRepeat(VkDown, 1);
    areas.AddArea(WheelOlderArea)->SetMouseTrigger(WheelUp);
    areas.AddArea(WheelNewerArea)->SetMouseTrigger(WheelDown);
    SelectArea* right = areas.AddArea(RightClickArea);
    right->SetMouseTrigger(MouseRight);
    const int32_t rightSound = HistoryButtonDecideSound(context, HistoryButton::MouseR);
    if (rightSound >= 0) right->decideSound = context.soundManager->FindSound(rightSound);
    areas.AddArea(PageOlderArea)->SetKeyTriggerRepeat(record.historyPageUpKey, 1);
    areas.AddArea(PageNewerArea)->SetKeyTriggerRepeat(record.historyPageDownKey, 1);
    AddButton(HistoryButton::Prev, OlderArea, &olderButtons[0]);
    AddButton(HistoryButton::Head, HeadArea, &olderButtons[1]);
    AddButton(HistoryButton::PagePrev, PageOlderArea, &olderButtons[2]);
    AddButton(HistoryButton::Next, NewerArea, &newerButtons[0]);
    AddButton(HistoryButton::Last, LastArea, &newerButtons[1]);
    AddButton(HistoryButton::PageNext, PageNewerArea, &newerButtons[2]);
    AddButton(HistoryButton::Exit, ExitButtonArea, nullptr);
    CreateHistoryScriptAreas(context, FirstScriptArea, areas, buttonSprites);
    UpdateButtons();
  }

  // Paging buttons that can go nowhere are disabled.
  void UpdateButtons() {
    for (SelectArea* button : olderButtons)
      if (button != nullptr) button->disabled = position <= 0 ? 1 : 0;
    for (SelectArea* button : newerButtons)
      if (button != nullptr) button->disabled = position >= highest ? 1 : 0;
  }

  // Moves by `steps` positions (negative: older), one at a time; false when paging past the newest
  // position leaves history mode.
  bool Step(int64_t steps) {
    const int64_t direction = steps < 0 ? -1 : 1;
    // More steps than positions only pin the position to an end: the count is cut to the ring's size.
    const int64_t count = std::min<int64_t>(steps < 0 ? -steps : steps, int64_t{newest} + 2);
    for (int64_t i = 0; i < count; ++i) {
      const int64_t next = int64_t{position} + direction;
      if (record.historyExitToNext == 1 && next > highest) return false;
      position = static_cast<int32_t>(std::clamp<int64_t>(next, 0, highest));
      UpdateButtons();
    }
    return true;
  }

  int64_t PageSteps() const {
    if (!settings.dedicated) return 1;
    return std::max<int64_t>(context.historyPageSize, 0);
  }

  void ReleaseView(int32_t i) {
    HistoryView& view = views[static_cast<size_t>(i)];
    if (view.laidOut || view.voiceAreaNumber >= 0) ClearHistoryEntryLayout(view, areas);
  }

  // Lays out the page (message window) or the list (dedicated window) at the position and shows it.
  void ShowPosition() {
    window::GameWindow& game = window::gameWindow;
    game.SetDrawStopped(true);
    std::vector<uint8_t> marks(group.size(), 0);
    int32_t lastShown = position;
    if (!settings.dedicated) {
      LayoutHistoryEntry(views[static_cast<size_t>(position)], 0, settings, &marks, areas, FirstVoiceArea + position,
                         true);
    } else {
      const int64_t height = WindowHeight();
      int64_t stacked = 0;
      for (int32_t i = position; i <= newest && stacked <= height; ++i) {
        HistoryView& view = views[static_cast<size_t>(i)];
        LayoutHistoryEntry(view, static_cast<int32_t>(stacked), settings, nullptr, areas, FirstVoiceArea + i, false);
        ClipHistoryEntry(view, areas, historyLayer, record.historyStringVisibleCompleteOnly != 0);
        stacked += view.Height();
        lastShown = i;
      }
    }
    for (int32_t i = 0; i <= newest; ++i)
      if (i < position || i > lastShown) ReleaseView(i);
    historyLayer.Invalidate();
    if (!settings.dedicated) {
      for (size_t i = 0; i < group.size(); ++i)
        if (graphics::GraphicLayer* layer = FindLayer(group[i])) (void)layer->SetVisible(marks[i]);
      (void)historyLayer.SetVisible(1);
    }
    game.SetDrawStopped(false);
    if (game.layerManager != nullptr) game.layerManager->DirtyAll();
    (void)game.RedrawLocked();
  }

  void Loop() {
    for (;;) {
      ShowPosition();
      areas.ClearFocusAndDecision();
      areas.unfocusOnLeave = 1;
      areas.quietInitialFocus = 1;
      const int32_t decided = areas.WaitForever();
      if (script::HasStopRequest() || areas.destroyed != 0 || areas.waitResult != WaitSignalled || decided < 0)
        return;
      if (!Act(decided)) return;
    }
  }

  // Carries out a decision; false when it leaves history mode.
  bool Act(int32_t decided) {
    switch (decided) {
      case EraseArea:
        if (context.textLayer == nullptr || context.textLayer->visible == 0) return false;
        HideMessageWindowUntilClick(context);
        return !script::HasStopRequest();
      case OlderArea:
      case WheelOlderArea:
        return Step(-1);
      case NewerArea:
      case WheelNewerArea:
        return Step(1);
      case PageOlderArea:
        return Step(-PageSteps());
      case PageNewerArea:
        return Step(PageSteps());
      case HeadArea:
        position = 0;
        UpdateButtons();
        return true;
      case LastArea:
        position = highest;
        UpdateButtons();
        return true;
      default:
        break;
    }
    if (decided >= FirstVoiceArea && decided - FirstVoiceArea <= newest) {
      ReplayVoices(*views[static_cast<size_t>(decided - FirstVoiceArea)].entry);
      return true;
    }
    return false;
  }

  // The replay sound of before fades out over 100 ms and goes.
  void EndReplay() {
    if (!replaySerial.has_value()) return;
    sound::SoundManager& sounds = *context.soundManager;
    sound::SoundObject* replay = nullptr;
    sounds.ForEachSound([&](sound::SoundObject& sound) {
      if (sound.serial == *replaySerial) replay = &sound;
    });
    replaySerial.reset();
    // Only this thread deletes sounds: the pointer holds across the fade.
    if (replay == nullptr) return;
    (void)replay->StopWithFade(ReplayFadeMs);
    (void)sounds.DeleteSoundWithSerial(replay->serial);
  }

  // The number of a new replay sound: the configured one, else one above the highest in use (the lowest
  // number not in use when the highest is the largest number there is; 0 when there is no sound).
  int32_t ReplayNumber() {
    if (record.historySoundNumberSet == 1) return record.historySoundNumber;
    std::vector<int32_t> used;
    context.soundManager->ForEachSound([&](sound::SoundObject& sound) { used.push_back(sound.number); });
    if (used.empty()) return 0;
    const int32_t top = *std::max_element(used.begin(), used.end());
    if (top < INT32_MAX) return top + 1;
    std::sort(used.begin(), used.end());
    int32_t candidate = 0;
    for (int32_t number : used) {
      if (number < candidate) continue;
      if (number > candidate) break;
      ++candidate;
    }
    return candidate;
  }

  void ReplayVoices(const HistoryEntry& entry) {
    if (!entry.voiceNames.has_value()) return;
    EndReplay();
    sound::SoundManager& sounds = *context.soundManager;
    if (record.keepVoicesAtKeyIn != 1) {
      sounds.ForEachSound([&sounds](sound::SoundObject& sound) {
        if (sound.playing == 1 && sound.looping == 0 && sounds.IsSkippableVoice(sound.number))
          sound.StartFade(0, sound::FadeEnd::Stop, -sound.volume * VoiceCutRatePerMs);
      });
    }
    sound::SoundObject* replay = sounds.CreateSound(ReplayNumber());
    if (replay == nullptr) return;
    replaySerial = replay->serial;
    if (replay->Load(*entry.voiceNames)) (void)replay->PlayOnce();
  }

  void Leave() {
    window::GameWindow& game = window::gameWindow;
    game.decideInput.TakePress();
    game.leftInput.TakePress();
    EndReplay();
    for (graphics::Sprite* sprite : buttonSprites) DeleteSpriteIfHeld(context.layerManager, sprite);
    buttonSprites.clear();
    for (int32_t i = 0; i <= newest; ++i) ReleaseView(i);
    ReturnLayers();
    if (game.layerManager != nullptr) game.layerManager->DirtyAll();
    (void)game.RedrawLocked();
    record.saveEnabled = savedSaveEnabled;
    // Given back unless the window has gone meanwhile (its menus with it) or something else has set one.
    if (platform::MenuHandle none = nullptr; takenPopupMenu != nullptr && game.window.load() != nullptr)
      (void)game.popupMenu.compare_exchange_strong(none, takenPopupMenu);
    areas.Clear();
  }

  script::ScriptContext& context;
  core::SystemRecord& record;
  SelectAreaManager areas;
  graphics::GraphicLayer& historyLayer;
  HistoryLayoutSettings settings;
  std::vector<int32_t> group;
  std::vector<BorrowedLayer> borrowed;
  std::vector<HistoryView> views;  // one per entry shown, oldest first
  HistoryEntry emptyEntry;         // the one view of an empty ring in a dedicated window
  int32_t newest = 0;              // the newest view's index
  int32_t highest = 0;             // the highest position
  int32_t position = 0;
  std::vector<graphics::Sprite*> buttonSprites;
  SelectArea* olderButtons[3] = {};  // Prev, Head, PagePrev
  SelectArea* newerButtons[3] = {};  // Next, Last, PageNext
  std::optional<uint64_t> replaySerial;
  uint8_t savedSaveEnabled = 0;
  platform::MenuHandle takenPopupMenu = nullptr;  // the popup menu while history mode keeps it away
};

}  // namespace

void RunHistoryMode(script::ScriptContext& context) {
  const bool dedicated = context.historyWindowSet == 1;
  if (!dedicated && context.historyRing->ShownCount() == 0) return;
  if (context.layerManager == nullptr) return;
  // With neither the text layer nor the dedicated window there is nowhere to show the history.
  graphics::GraphicLayer* layer =
      context.layerManager->FindLayer(dedicated ? context.historyWindowLayer : context.textLayerNumber);
  if (layer == nullptr) return;
  // The history is drawn where the page was: a text box of the page would stand over it.
  const TextBoxHiddenScope boxHidden;
  // The mode's record lives on the heap: its views and areas grow with the ring.
  auto mode = std::make_unique<HistoryMode>(context, *layer);
  mode->Run();
}

}  // namespace text
