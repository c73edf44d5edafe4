/*
 * Turns the argument forms of the Transition, UserTransition and Effect commands into calls of the
 * game window's run methods. A skipping script gets the new picture with no transition. Otherwise
 * SetMayCutShort first decides from the top script frame's skip mode whether input may end the
 * transition. A rectangle is passed only in the longest form, and a missing time becomes -1 or
 * 1000.
 */
#include "commands/graphics/transition_commands.h"

#include <string>

#include "core/system_record.h"
#include "graphics/frame_thread.h"
#include "graphics/surface.h"
#include "script/family_binding.h"
#include "script/script_context.h"
#include "script/script_frame.h"
#include "window/game_window.h"

namespace graphics {
namespace {

// The transition runs whole while the script frame does not skip; otherwise the player's input may end it.
void SetMayCutShort(script::ScriptContext& context) {
  // With no top frame the transition cannot be cut short.
  const bool skippable = context.topFrame != nullptr && context.topFrame->frameSkipMode != 0;
  window::gameWindow.mayCutShort = skippable ? 1 : 0;
}

// A skipping script shows no transition: the new picture appears with the next frame.
void ShowWithoutTransition(bool waitForFrame) {
  window::gameWindow.SetDrawStopped(false);
  // Waiting for one frame makes the new picture visible before the script goes on.
  if (waitForFrame) frameThread.Sync();
}

// Takes four arguments in a row, from first on, as left, top, right and bottom; with first = 2
// these are arguments 2 to 5.
platform::Rect RectFrom(const script::Arguments& arguments, int32_t first) {
  return {arguments.Int(first), arguments.Int(first + 1), arguments.Int(first + 2), arguments.Int(first + 3)};
}

}  // namespace

script::CommandResultPtr TransitionCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  window::GameWindow& game = window::gameWindow;
  // The flag is cleared here, so only the first Transition after such a load takes this branch. It
  // also comes before the count check, so any argument form gets kind 1 with -1 as the time.
  if (context.drawingStoppedAtLoad == 1) {
    context.drawingStoppedAtLoad = 0;
    (void)game.RunTransition(1, -1, nullptr);
    return nullptr;
  }
  if (context.IsSkipping()) {
    // Skipping also comes before the count check; it waits for a frame only while the record's
    // skipDrawSmooth is 0.
    ShowWithoutTransition(core::systemRecord.skipDrawSmooth == 0);
    return nullptr;
  }
  const int32_t count = arguments.Count();
  // Three to five arguments, or more than six, change nothing; kind 1 alone gives a time of -1 and
  // no rectangle.
  if (count != 1 && count != 2 && count != 6) return nullptr;
  SetMayCutShort(context);
  const platform::Rect rect = count == 6 ? RectFrom(arguments, 2) : platform::Rect{};
  (void)game.RunTransition(arguments.Int(0), count >= 2 ? arguments.Int(1) : -1, count == 6 ? &rect : nullptr);
  return nullptr;
}

script::CommandResultPtr UserTransitionCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  const int32_t count = arguments.Count();
  // Here the count is checked before skipping, so a bad form does not even show the new picture.
  if (count != 2 && count != 3 && count != 7) return nullptr;
  if (context.IsSkipping()) {
    // While skipping, this command always waits for a frame, whatever skipDrawSmooth says.
    ShowWithoutTransition(true);
    return nullptr;
  }
  // A rule that cannot be loaded has reported its error; the transition then cuts to the new picture.
  Surface rule;
  (void)rule.LoadFile(std::string(arguments.Text(1)));
  SetMayCutShort(context);
  // With seven arguments the rectangle is arguments 3 to 6; otherwise a null pointer is passed and
  // the value-initialised rect is unused.
  const platform::Rect rect = count == 7 ? RectFrom(arguments, 3) : platform::Rect{};
  (void)window::gameWindow.RunUserTransition(arguments.Int(0), rule, count >= 3 ? arguments.Int(2) : 1000,
                                             count == 7 ? &rect : nullptr);
  return nullptr;
}

script::CommandResultPtr EffectCommand(script::ScriptContext&, const script::Arguments& arguments) {
  const int32_t count = arguments.Count();
  // An ms of -1 is passed when it is absent, and an amplitude of 5.
  if (count < 1 || count > 3) return nullptr;
  (void)window::gameWindow.RunEffect(arguments.Int(0), count >= 2 ? arguments.Int(1) : -1,
                                     count == 3 ? arguments.Int(2) : 5);
  return nullptr;
}

void BindTransitionCommands() {
  static constexpr script::CommandBinding bindings[] = {
      {"Transition", TransitionCommand},
      {"UserTransition", UserTransitionCommand},
      {"Effect", EffectCommand},
  };
  // Registers the three names with their handlers.
  script::BindFamily(bindings);
}

}  // namespace graphics
