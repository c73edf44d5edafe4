// StrOut and its family, LF, PF and StrIn: story text into the text layers, one unit per run.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/text/key_wait.h"
#include "commands/text/page_break_calls.h"
#include "commands/text/text_commands.h"
#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/frame_thread.h"
#include "graphics/layer_manager.h"
#include "platform/game_clock.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/saturate.h"
#include "resources/text_output_texts.h"
#include "script/player_wait.h"
#include "script/script_context.h"
#include "text/font_slot.h"
#include "text/line_layout.h"
#include "window/game_window.h"

namespace text {
namespace {

// The StrOut instruction in progress: set on its first run and kept until the next one's first run.
struct TextOutputState {
  uint8_t instantText = 0;          // the first run froze the picture; the last unit unfreezes it
  int32_t wheelAtTextStart = 0;     // the game window's wheel sum at the first run
  uint8_t alreadyColourActive = 0;  // the text was read before and prints in the already-read colour
  // The instruction's read mark as its first run found it. The interpreter sets the mark as the
  // instruction runs, so its later runs would find it set and take unread text for read text.
  uint8_t alreadyExecutedAtStart = 0;
  // The game-clock time at which the next unit of timed text is due: the previous unit's time plus the
  // text speed, so that the units follow the clock exactly however it moves; 0 before the first unit and
  // after a page break (the next unit is then due a text speed from now).
  uint32_t nextUnitAt = 0;
  bool nextUnitSet = false;
};
TextOutputState textOutput;

// Longest slice of the text-speed sleep; requests to quit or load are looked at between slices.
constexpr uint32_t SpeedSleepSliceMs = 50;
// While the clock runs in real time, a unit that is due this much or more in the past is due from now
// instead: text does not burst out after the engine thread was held up (a box, the popup menu).
constexpr uint32_t TextCatchUpLimitMs = 100;

enum class OutputKind { Timed, NoWait, Centred };

// The page break of the line layout: the full page stays on screen until the player goes on; then it goes
// into the history and the current text layer is cleared.
class PageBreakHost : public TextPageHost {
 public:
  explicit PageBreakHost(script::ScriptContext& context) : context(context) {}

  void BreakPage(graphics::GraphicLayer& layer) override {
    window::GameWindow& game = window::gameWindow;
    (void)game.RedrawLocked();
    const bool wasFrozen = game.drawStopped.load() != 0;
    if (wasFrozen) game.SetDrawStopped(false);
    graphics::frameThread.Sync();
    std::optional<std::string> voices = PendingVoiceNames(context);
    WaitForKey(context);
    textOutput.nextUnitSet = false;
    const int32_t current = context.textLayerNumber;
    PageFeed(context, std::span<const int32_t>(&current, 1), false);
    // The layer being written may be another than the current text layer: its cursor starts the new page.
    layer.ResetTextCursor();
    layer.textAreaFull = 0;
    if (voices.has_value()) SetPendingVoiceNames(context, std::move(voices));
    (void)game.RedrawLocked();
    if (wasFrozen) game.SetDrawStopped(true);
  }

 private:
  script::ScriptContext& context;
};

// One unit of a text into its layer, in the already-read colour when that applies.
void LayOutOneUnit(graphics::GraphicLayer* layer, std::string_view text, int32_t& position, TextPageHost& host) {
  if (position < 0 || static_cast<size_t>(position) >= text.size()) return;
  const int32_t readColour = core::systemRecord.alreadyReadColour;
  const bool recolour = layer != nullptr && textOutput.alreadyColourActive != 0 && readColour != -1;
  const int32_t ownColour = layer != nullptr ? layer->textColour : 0;
  if (recolour) layer->textColour = readColour;
  size_t used = LayoutTextUnit(layer, text.substr(static_cast<size_t>(position)), host);
  if (recolour) layer->textColour = ownColour;
  position = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(position) + used, text.size()));
}

void ShowLayerNotFound(std::string_view text) {
  const std::string shown = platform::ToUtf8(text);
  std::string message(static_cast<size_t>(std::snprintf(nullptr, 0, resources::StrOutLayerNotFoundFormat, shown.c_str())), '\0');
  std::snprintf(message.data(), message.size() + 1, resources::StrOutLayerNotFoundFormat, shown.c_str());
  platform::MessageBox(nullptr, message, resources::NoGraphicLayerCaption, platform::MbOk | platform::MbIconWarning);
}

// StrOutNWC's first run: each text's cursor moves right so that the text is centred between the cursor
// and the right edge of the text area.
void CentreText(graphics::GraphicLayer* layer, std::string_view text) {
  if (layer == nullptr) {
    ShowLayerNotFound(text);
    return;
  }
  FontSlot* slot = FindFontSlot(layer->fontSlot);
  TextSize size;
  if (slot == nullptr || !slot->Measure(text, size)) return;
  const int64_t x = int64_t{layer->cursorX} + (int64_t{layer->textRect.right} - layer->cursorX - size.width) / 2;
  layer->cursorX = platform::SaturateToInt32(x);
  layer->preWrapPosition.x = layer->cursorX;
}

// Refuses an instruction with more pairs than the interpreter keeps positions for: a box, and every text
// counted as out so that the instruction is not run again.
void RefuseTooManyPairs(script::ScriptFrame& frame, const script::Arguments& arguments, int32_t pairs,
                        std::string_view command) {
  for (int32_t i = 0; i < script::MaxStrOutTexts; ++i) {
    frame.strOutProgress[static_cast<size_t>(i)] = static_cast<int32_t>(arguments.Text(2 * i + 1).size());
  }
  char message[160];
  std::snprintf(message, sizeof message, resources::StrOutTooManyPairsFormat, std::string(command).c_str(),
                static_cast<int>(pairs));
  platform::MessageBox(nullptr, message, resources::StrOutErrorCaption, platform::MbOk | platform::MbIconError);
}

// Sleeps until the next unit of timed text is due on the game clock, in slices so that a quit or load
// request is not kept waiting.
void SleepTextSpeed(int32_t milliseconds) {
  const uint32_t now = platform::GameTime();
  uint32_t due = now + static_cast<uint32_t>(milliseconds);
  if (textOutput.nextUnitSet) {
    due = textOutput.nextUnitAt + static_cast<uint32_t>(milliseconds);
    if (!platform::GameClockHeld() && platform::GameTimeReached(now, due + TextCatchUpLimitMs))
      due = now + static_cast<uint32_t>(milliseconds);
  }
  textOutput.nextUnitAt = due;
  textOutput.nextUnitSet = true;
  while (!script::HasStopRequest()) {
    const uint32_t reading = platform::GameTime();
    if (platform::GameTimeReached(reading, due)) return;
    const uint32_t slice = std::min(due - reading, SpeedSleepSliceMs);
    (void)platform::SleepUntilGameTime(reading + slice);
  }
}

script::CommandResultPtr RunStrOut(script::ScriptContext& context, const script::Arguments& arguments,
                                   OutputKind kind, std::string_view command) {
  script::ScriptFrame* frame = context.topFrame;
  const int32_t count = arguments.Count();
  if (frame == nullptr || count == 0) return nullptr;
  const bool single = count == 1;
  const int32_t texts = single ? 1 : count / 2;
  if (texts > script::MaxStrOutTexts) {
    RefuseTooManyPairs(*frame, arguments, texts, command);
    return nullptr;
  }
  auto textOf = [&](int32_t i) { return arguments.Text(single ? 0 : 2 * i + 1); };
  auto layerOf = [&](int32_t i) {
    return single ? context.textLayer : FindLayer(context, arguments.Int(2 * i));
  };
  auto& progress = frame->strOutProgress;

  // The first run is the one before any text has moved. (A first text that is empty never moves: it does
  // not make every run a first run, which would freeze the picture for good.)
  bool firstRun = true;
  for (int32_t i = 0; i < texts; ++i) firstRun = firstRun && progress[static_cast<size_t>(i)] == 0;
  // A negative text speed (only a damaged "System.dat" holds one) would be a sleep of weeks per unit: it is
  // taken as 0, text at once.
  const int32_t speed = kind == OutputKind::Timed ? std::max(core::systemRecord.textSpeed.load(), 0) : 0;
  window::GameWindow& game = window::gameWindow;
  if (firstRun) {
    textOutput.instantText = 0;
    textOutput.nextUnitSet = false;
    const bool readAtOnce = context.alreadyExecuted != 0 && context.alreadyNoWait == 1;
    if ((context.IsSkipping() || speed == 0 || readAtOnce) && game.drawStopped.load() == 0) {
      game.SetDrawStopped(true);
      textOutput.instantText = 1;
    }
    textOutput.wheelAtTextStart = game.wheelNotches.load();
    textOutput.alreadyColourActive = context.alreadyExecuted != 0 && core::systemRecord.alreadyReadColour != -1;
    textOutput.alreadyExecutedAtStart = context.alreadyExecuted;
    if (kind == OutputKind::Centred) {
      for (int32_t i = 0; i < texts; ++i) {
        graphics::GraphicLayer* layer = single ? FindLayer(context, context.textLayerNumber) : layerOf(i);
        if (!textOf(i).empty()) CentreText(layer, textOf(i));
      }
    }
  } else {
    context.alreadyExecuted = textOutput.alreadyExecutedAtStart;
  }

  PageBreakHost host(context);
  bool allOut = true;
  for (int32_t i = 0; i < texts; ++i) {
    std::string_view text = textOf(i);
    int32_t& position = progress[static_cast<size_t>(i)];
    LayOutOneUnit(layerOf(i), text, position, host);
    allOut = allOut && static_cast<size_t>(std::max(position, 0)) >= text.size();
  }

  if (allOut && textOutput.instantText == 1) {
    game.SetDrawStopped(false);
    graphics::frameThread.Sync();
  }
  if (!context.IsSkipping() && speed != 0 && textOutput.instantText == 0) {
    (void)game.RedrawLocked();
    SleepTextSpeed(speed);
    if (game.wheelNotches.load() != textOutput.wheelAtTextStart) game.decideInput.count.fetch_add(1);
  }
  return nullptr;
}

}  // namespace

script::CommandResultPtr StrOutCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return RunStrOut(context, arguments, OutputKind::Timed, "StrOut");
}

script::CommandResultPtr StrOutNWCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return RunStrOut(context, arguments, OutputKind::NoWait, "StrOutNW");
}

script::CommandResultPtr StrOutNWCCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return RunStrOut(context, arguments, OutputKind::Centred, "StrOutNWC");
}

script::CommandResultPtr LFCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  if (context.layerManager == nullptr) return nullptr;
  const int32_t number = arguments.Count() >= 1 ? arguments.Int(0) : context.textLayerNumber;
  if (graphics::GraphicLayer* layer = FindLayer(context, number)) (void)layer->NewLine();
  return nullptr;
}

void PageFeed(script::ScriptContext& context, std::span<const int32_t> layerNumbers, bool all) {
  const core::SystemRecord& record = core::systemRecord;
  const int32_t groupCount = std::clamp(record.textWindowGroupCount, 0, core::TextWindowGroupCapacity);
  (void)RecordHistoryEntry(context, std::span<const int32_t>(record.textWindowGroup.data(), static_cast<size_t>(groupCount)));
  if (context.layerManager != nullptr) {
    if (all) {
      for (const auto& layer : context.layerManager->Layers()) layer->ClearText();
    } else {
      for (int32_t number : layerNumbers) {
        if (graphics::GraphicLayer* layer = FindLayer(context, number)) layer->ClearText();
      }
    }
  }
  if (!context.IsSkipping()) (void)window::gameWindow.RedrawLocked();
}

script::CommandResultPtr PFCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < arguments.Count(); ++i) numbers.push_back(arguments.Int(i));
  PageFeed(context, numbers, numbers.empty());
  return nullptr;
}

script::CommandResultPtr StrInCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  if (arguments.Count() < 1) return nullptr;
  std::string shown;
  graphics::GraphicLayer* layer = FindLayer(context, arguments.Int(0));
  if (layer != nullptr) {
    graphics::EngineLockHold hold(graphics::engineLock);
    for (const auto& sprite : layer->sprites) {
      if (sprite == nullptr) continue;
      char glyph[32];
      switch (sprite->kind) {
        case graphics::SpriteKind::Text:
          if (!sprite->text.empty()) {
            shown += sprite->text;
          } else if (sprite->character[0] != '\0') {
            shown.push_back(sprite->character[0]);
            if (sprite->character[1] != '\0') shown.push_back(sprite->character[1]);
          }
          break;
        case graphics::SpriteKind::OriginalFontGlyph:
          std::snprintf(glyph, sizeof glyph, "@o(%d)", static_cast<int>(sprite->fontSlot));
          shown += glyph;
          break;
        case graphics::SpriteKind::GraphicFontGlyph:
          std::snprintf(glyph, sizeof glyph, "@g(%d)", static_cast<int>(sprite->fontSlot));
          shown += glyph;
          break;
        default:
          break;
      }
    }
  }
  return script::CommandResult::MakeText(shown);
}

}  // namespace text
