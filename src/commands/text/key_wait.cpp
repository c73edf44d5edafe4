#include "commands/text/key_wait.h"

#include <climits>
#include <string>
#include <vector>

#include "commands/text/key_wait_calls.h"
#include "commands/text/menu_script.h"
#include "core/system_record.h"
#include "core/ui_messages.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/sprite.h"
#include "graphics/system_surface.h"
#include "platform/clock.h"
#include "script/player_wait.h"
#include "script/script_context.h"
#include "sound/sound_manager.h"
#include "text/key_wait_icon.h"
#include "text/mode_icons.h"
#include "text/select_area_manager.h"
#include "window/game_window.h"

namespace text {

namespace {

// Area numbers of a key wait (the same number may stand for several areas).
enum KeyWaitArea : int32_t {
  ClickArea = 0,
  EraseArea = 1,
  HistoryArea = 2,
  HistoryArea3 = 3,
  WheelUpArea = 4,
  WheelDownArea = 5,
  SkipButtonArea = 6,
  AlreadySkipButtonArea = 7,
  AutoButtonArea = 8,
  RightClickArea = 9,
  SkipKeyArea = 10,
  PageUpArea = 11,
  FirstButtonScriptArea = 12,
};

// A key wait in auto mode looks again this often while a voice plays.
constexpr int32_t VoicePollMs = 100;
// The page's voice fades out over this time when the key wait ends.
constexpr int32_t VoiceFadeMs = 100;

core::SystemRecord& Record() { return core::systemRecord; }

graphics::GraphicLayer* FindLayer(script::ScriptContext& context, int32_t number) {
  if (context.layerManager == nullptr) return nullptr;
  return context.layerManager->FindLayer(number);
}

// The layers that scripts want shown (or hidden) only while a key wait waits: changed at the start,
// put back at the end.
class WaitOnlyLayers {
 public:
  explicit WaitOnlyLayers(script::ScriptContext& context) : context(context) {
    for (int32_t i = 0; i < context.keyWaitShownLayerCount && i < script::KeyWaitLayerCapacity; ++i) {
      const int32_t number = context.keyWaitShownLayers[static_cast<size_t>(i)];
      graphics::GraphicLayer* layer = FindLayer(context, number);
      if (layer == nullptr || layer->visible != 0) continue;
      (void)layer->SetVisible(1);
      shown.push_back(number);
    }
    for (int32_t i = 0; i < context.keyWaitHiddenLayerCount && i < script::KeyWaitLayerCapacity; ++i) {
      const int32_t number = context.keyWaitHiddenLayers[static_cast<size_t>(i)];
      graphics::GraphicLayer* layer = FindLayer(context, number);
      if (layer == nullptr || layer->visible == 0) continue;
      (void)layer->SetVisible(0);
      hidden.push_back(number);
    }
  }
  void Restore() {
    for (int32_t number : shown)
      if (graphics::GraphicLayer* layer = FindLayer(context, number)) (void)layer->SetVisible(0);
    for (int32_t number : hidden)
      if (graphics::GraphicLayer* layer = FindLayer(context, number)) (void)layer->SetVisible(1);
    shown.clear();
    hidden.clear();
  }

 private:
  script::ScriptContext& context;
  std::vector<int32_t> shown;
  std::vector<int32_t> hidden;
};

void InvalidateTextLayer(script::ScriptContext& context) {
  if (context.textLayer != nullptr) context.textLayer->Invalidate();
}

bool TextLayerVisible(script::ScriptContext& context) {
  return context.textLayer != nullptr && context.textLayer->visible != 0;
}

// While skipping: every voice that does not loop stops at once.
void StopSkippableVoices(script::ScriptContext& context) {
  sound::SoundManager& sounds = *context.soundManager;
  sounds.ForEachSound([&sounds](sound::SoundObject& sound) {
    if (sound.looping == 0 && sounds.IsSkippableVoice(sound.number)) (void)sound.Stop();
  });
}

// True while a voice that the player hears plays once.
bool VoicePlaying(script::ScriptContext& context) {
  sound::SoundManager& sounds = *context.soundManager;
  bool playing = false;
  sounds.ForEachSound([&](sound::SoundObject& sound) {
    if (!sounds.IsInSilentGroup(sound.number) && sounds.IsSkippableVoice(sound.number) &&
        sound.GetStatus() == sound::SoundStatusPlayingOnce)
      playing = true;
  });
  return playing;
}

// The page's voices fade out, except the sounds of the message-window buttons.
void FadeOutVoices(script::ScriptContext& context) {
  sound::SoundManager& sounds = *context.soundManager;
  std::vector<sound::SoundObject*> voices;
  sounds.ForEachSound([&](sound::SoundObject& sound) {
    if (sound.GetStatus() == sound::SoundStatusPlayingOnce && sounds.IsSkippableVoice(sound.number))
      voices.push_back(&sound);
  });
  // Outside the sound lock: a fade is waited for. Only this thread deletes sounds, so the list holds.
  for (sound::SoundObject* voice : voices)
    if (!IsButtonSound(context, voice->number)) (void)voice->StopWithFade(VoiceFadeMs);
}

void ToggleMode(std::atomic<uint8_t>& mode) { mode = mode != 0 ? 0 : 1; }

class KeyWait {
 public:
  explicit KeyWait(script::ScriptContext& context) : context(context), areas(window::gameWindow) {}

  // Steps 6 to 10 of the key wait: the icon, the areas, the wait loop and its menu scripts, the cleanup.
  // False when the page's voices must keep playing (a sub-menu asked so).
  bool Run() {
    if (context.keyWaitIconOn == 1 && context.textLayer != nullptr)
      icon = ShowKeyWaitIcon(*context.textLayer, graphics::systemSurface, context.keyWaitIconCharacter);
    InvalidateTextLayer(context);
    BuildAreas();
    Loop();
    for (graphics::Sprite* sprite : buttonSprites) DeleteSpriteIfHeld(context.layerManager, sprite);
    DeleteSpriteIfHeld(context.layerManager, icon);
    areas.Clear();
    return fadeVoices;
  }

 private:
  void BuildAreas() {
    const core::SystemRecord& record = Record();
    areas.AddArea(ClickArea)->SetRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    areas.AddArea(EraseArea)->SetKeyTrigger(record.windowEraseKey);
    areas.AddArea(HistoryArea)->SetKeyTrigger(record.historyBackKey);
    areas.AddArea(HistoryArea)->SetKeyTriggerRepeat(VkUp, 1);
    areas.AddArea(WheelUpArea)->SetMouseTrigger(WheelUp);
    areas.AddArea(WheelDownArea)->SetMouseTrigger(WheelDown);
    areas.AddArea(RightClickArea)->SetMouseTrigger(MouseRight);
    areas.AddArea(SkipKeyArea)->SetKeyTrigger(record.skipKey);
    areas.AddArea(PageUpArea)->SetKeyTrigger(record.historyPageUpKey);
    areas.AddArea(EraseArea)->SetMessageTrigger(static_cast<int32_t>(core::MsgHideTextWindow));
    (void)CreateButtonArea(context, MessageWindowButton::HistoryMode, HistoryArea, areas, buttonSprites);
    (void)CreateButtonArea(context, MessageWindowButton::Skip, SkipButtonArea, areas, buttonSprites);
    (void)CreateButtonArea(context, MessageWindowButton::AlreadySkip, AlreadySkipButtonArea, areas, buttonSprites);
    (void)CreateButtonArea(context, MessageWindowButton::AutoMode, AutoButtonArea, areas, buttonSprites);
    (void)CreateButtonArea(context, MessageWindowButton::WindowErase, EraseArea, areas, buttonSprites);
    CreateButtonScriptAreas(context, FirstButtonScriptArea, areas, buttonSprites);
  }

  void Loop() {
    core::SystemRecord& record = Record();
    bool timedOut = false;
    for (;;) {
      // After a time-out the focus stays; otherwise the area under the cursor takes it again.
      if (!timedOut) areas.ClearFocusAndDecision();
      bool again = false;
      int32_t n = -1;
      if (record.autoMode != 0) {
        const bool voicePass = VoicePlaying(context);
        n = areas.Wait(voicePass ? VoicePollMs : record.autoSpeed.load());
        timedOut = areas.waitResult == WaitTimedOut;
        // Auto mode waits until the voice has ended, then for its own time.
        if (timedOut) {
          n = -1;
          again = voicePass;
        }
      } else {
        n = areas.WaitForever();
        timedOut = false;
      }
      // A wake without an area (-1: the window's listeners were told to stop waiting, as the popup menu's
      // mode items do) decides nothing, so the mode just chosen stays.
      if (!timedOut && areas.waitResult == WaitSignalled && n >= 0) AfterDecision(n, again);
      if (script::HasStopRequest()) return;
      Dispatch(n, again);
      UpdateModeIcons(context.layerManager);
      if (!again) return;
    }
  }

  // A decision ends the modes as their cancel flags say; the right click ends skip and read-skip mode.
  void AfterDecision(int32_t& n, bool& again) {
    core::SystemRecord& record = Record();
    if (n == RightClickArea) {
      record.alreadySkipMode = 0;
      record.skipMode = 0;
      return;
    }
    if (record.autoModeCancelLKey == 1 && record.autoMode != 0) {
      // The click only ends auto mode.
      record.autoMode = 0;
      n = -1;
      again = true;
    }
    if (record.alreadySkipModeCancelLKey == 1 && n != AlreadySkipButtonArea) record.alreadySkipMode = 0;
    if (record.skipModeCancelLKey == 1 && n != SkipButtonArea) record.skipMode = 0;
  }

  void Dispatch(int32_t n, bool& again) {
    core::SystemRecord& record = Record();
    switch (n) {
      case EraseArea:
        if (!TextLayerVisible(context)) return;
        if (record.autoMode != 0) {
          record.autoMode = 0;
        } else {
          HideMessageWindowUntilClick(context);
        }
        again = !script::HasStopRequest();
        return;
      case HistoryArea:
      case HistoryArea3:
      case WheelUpArea:
      case PageUpArea:
        if (!TextLayerVisible(context) || context.topFrame == nullptr || context.topFrame->menuFrame != 0) return;
        RunHistory();
        again = !script::HasStopRequest();
        return;
      case SkipButtonArea:
        ToggleMode(record.skipMode);
        again = false;
        return;
      case AlreadySkipButtonArea:
        ToggleMode(record.alreadySkipMode);
        again = !(record.alreadySkipMode != 0 && context.alreadyExecuted == 1);
        return;
      case AutoButtonArea:
        ToggleMode(record.autoMode);
        again = true;
        return;
      case RightClickArea:
        again = true;
        if (record.autoMode != 0) {
          record.autoMode = 0;
        } else if (context.subMenuScript.has_value() && context.topFrame != nullptr &&
                   context.topFrame->subMenuEnabled == 1) {
          StartMenuScript(context, *context.subMenuScript);
          if ((context.subMenuFlags & 1) != 0) fadeVoices = false;
          again = false;
        }
        return;
      case SkipKeyArea:
        again = false;
        return;
      default:
        break;
    }
    if (n < FirstButtonScriptArea) return;
    again = true;
    const std::optional<std::string> script = ButtonScriptName(context, n - FirstButtonScriptArea);
    if (!script.has_value() || script->empty()) return;
    StartMenuScript(context, *script);
    record.menuScriptOrigin = 0;
    again = false;
  }

  // History mode with the key-wait icon out of the way.
  void RunHistory() {
    bool iconShown = false;
    {
      graphics::EngineLockHold hold(graphics::engineLock);
      const graphics::Sprite* held = FindHeldSprite(context.layerManager, icon);
      iconShown = held != nullptr && held->visible != 0;
    }
    if (iconShown) (void)SetHeldSpriteVisible(context.layerManager, icon, false);
    RunHistoryMode(context);
    if (iconShown) (void)SetHeldSpriteVisible(context.layerManager, icon, true);
  }

  script::ScriptContext& context;
  SelectAreaManager areas;
  std::vector<graphics::Sprite*> buttonSprites;
  graphics::Sprite* icon = nullptr;
  bool fadeVoices = true;
};

}  // namespace

void WaitForKey(script::ScriptContext& context) {
  core::SystemRecord& record = Record();
  window::GameWindow& game = window::gameWindow;
  game.decideInput.TakePress();
  game.leftInput.TakePress();

  if (context.IsSkipping()) {
    (void)game.RedrawLocked();
    platform::Sleep(0);
    if (record.keepVoicesAtKeyIn != 1) StopSkippableVoices(context);
    return;
  }

  UpdateModeIcons(context.layerManager);
  if (context.alreadyExecuted == 1) {
    ShowModeIcon(context.layerManager, AlreadyReadIcon);
  } else {
    HideModeIcon(context.layerManager, AlreadyReadIcon);
  }
  WaitOnlyLayers waitOnlyLayers(context);

  bool fadeVoices = true;
  if (record.skipMode != 0 || (record.alreadySkipMode != 0 && context.alreadyExecuted == 1)) {
    InvalidateTextLayer(context);
  } else {
    KeyWait wait(context);
    fadeVoices = wait.Run();
  }

  waitOnlyLayers.Restore();
  if (fadeVoices && record.keepVoicesAtKeyIn != 1) FadeOutVoices(context);
  HideModeIcon(context.layerManager, AlreadyReadIcon);
  // Presses made during the wait do not also cut the following text short.
  game.decideInput.TakePress();
  game.leftInput.TakePress();
  game.rightInput.TakePress();
}

}  // namespace text
