/*
 * Script handlers for key waits and the key-wait settings, bound by name in BindKeyWaitCommands.
 * Every wait handler goes through WaitForKey, and the timed ones measure the wait on the game
 * clock and store it in the system record's timed register. The other handlers only store layer
 * lists, icon settings or the voice-fade flag for later waits to read. Only the voice-fade pair
 * returns a result.
 */
#include "commands/text/key_wait_commands.h"

#include <array>

#include "commands/text/key_wait.h"
#include "core/system_record.h"
#include "graphics/layer_manager.h"
#include "platform/game_clock.h"
#include "script/family_binding.h"
#include "script/script_context.h"

namespace text {

namespace {

// KeyWaitTTELoop counts the milliseconds modulo this.
constexpr uint32_t TimedLoopPeriodMs = 10000;

// Waits and returns the milliseconds it took.
uint32_t TimedWaitForKey(script::ScriptContext& context) {
  const uint32_t start = platform::GameTime();
  WaitForKey(context);
  // The unsigned subtraction stays right when the 32-bit clock wraps: a start of 4294967000 and an
  // end of 704 give 1000.
  return platform::GameTime() - start;
}

// Keeps the first 16 arguments as the list's layer numbers.
void StoreLayerList(const script::Arguments& arguments, std::array<int32_t, script::KeyWaitLayerCapacity>& list,
                    int32_t& count) {
  // The list is refilled from its start, so the new list replaces the old one; arguments past the
  // capacity are dropped and the count stops at the capacity.
  count = 0;
  for (int32_t i = 0; i < arguments.Count() && count < script::KeyWaitLayerCapacity; ++i)
    list[static_cast<size_t>(count++)] = arguments.Int(i);
}

script::CommandResultPtr VoicesFadeResult() {
  // The record keeps the inverse flag: keepVoicesAtKeyIn 0 means voices fade and reports 1, and
  // any nonzero value reports 0.
  return script::CommandResult::MakeInteger(core::systemRecord.keepVoicesAtKeyIn == 0 ? 1 : 0);
}

}  // namespace

script::CommandResultPtr KeyWaitCommand(script::ScriptContext& context, const script::Arguments&) {
  WaitForKey(context);
  return nullptr;
}

script::CommandResultPtr KeyWaitNACommand(script::ScriptContext& context, const script::Arguments&) {
  // The read mark is checked as this run finds it; a set mark skips the wait entirely.
  if (context.alreadyExecuted == 0) WaitForKey(context);
  return nullptr;
}

script::CommandResultPtr KeyWaitTTECommand(script::ScriptContext& context, const script::Arguments&) {
  core::systemRecord.tteRegister = TimedWaitForKey(context);
  return nullptr;
}

script::CommandResultPtr KeyWaitTTELoopCommand(script::ScriptContext& context, const script::Arguments&) {
  const uint32_t elapsed = TimedWaitForKey(context) % TimedLoopPeriodMs;
  // A wait of 12345 ms stores 2345, and exactly 10000 or 20000 ms give 0, which is stored as 1, so
  // the register is never 0 after this command.
  core::systemRecord.tteRegister = elapsed == 0 ? 1 : elapsed;
  return nullptr;
}

script::CommandResultPtr KeyWaitGraphicShowCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments) {
  StoreLayerList(arguments, context.keyWaitShownLayers, context.keyWaitShownLayerCount);
  return nullptr;
}

script::CommandResultPtr KeyWaitGraphicHideCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments) {
  StoreLayerList(arguments, context.keyWaitHiddenLayers, context.keyWaitHiddenLayerCount);
  return nullptr;
}

script::CommandResultPtr KeyWaitIconCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  if (!arguments.IsInteger(0)) return nullptr;
  const int32_t value = arguments.Int(0);
  if (value == 0 || value == 1) context.keyWaitIconOn = static_cast<uint8_t>(value);
  return nullptr;
}

script::CommandResultPtr KeyWaitIconPositionSetCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments) {
  // Without a layer manager no layer can be looked up; the placement and offsets are stored
  // unchecked.
  if (arguments.Count() != 4 || context.layerManager == nullptr) return nullptr;
  graphics::GraphicLayer* layer = context.layerManager->FindLayer(arguments.Int(0));
  if (layer == nullptr) return nullptr;
  layer->keyWaitIconPlacement = arguments.Int(1);
  layer->keyWaitIconOffsetX = arguments.Int(2);
  layer->keyWaitIconOffsetY = arguments.Int(3);
  return nullptr;
}

script::CommandResultPtr KeyWaitIconNumberCommand(script::ScriptContext& context,
                                                  const script::Arguments& arguments) {
  if (arguments.Count() == 1) context.keyWaitIconCharacter = arguments.Int(0);
  return nullptr;
}

script::CommandResultPtr DefaultKeyinSoundStopSetCommand(script::ScriptContext&, const script::Arguments& arguments) {
  // Only the first argument counts: 5 stores 0 and the result is 1, and 0 stores 1 and the result
  // is 0.
  if (arguments.Count() >= 1) core::systemRecord.keepVoicesAtKeyIn = arguments.Int(0) == 0 ? 1 : 0;
  return VoicesFadeResult();
}

script::CommandResultPtr DefaultKeyinSoundStopGetCommand(script::ScriptContext&, const script::Arguments&) {
  return VoicesFadeResult();
}

void BindKeyWaitCommands() {
  static constexpr script::CommandBinding bindings[] = {
      {"KeyWaitTTELoop", KeyWaitTTELoopCommand},
      {"KeyWaitTTE", KeyWaitTTECommand},
      {"KeyWait", KeyWaitCommand},
      {"KeyWaitNA", KeyWaitNACommand},
      {"KeyWaitGraphicShow", KeyWaitGraphicShowCommand},
      {"KeyWaitGraphicHide", KeyWaitGraphicHideCommand},
      {"KeyWaitIcon", KeyWaitIconCommand},
      {"KeyWaitIconPositionSet", KeyWaitIconPositionSetCommand},
      {"KeyWaitIconNumber", KeyWaitIconNumberCommand},
      {"DefaultKeyinSoundStopSet", DefaultKeyinSoundStopSetCommand},
      {"DefaultKeyinSoundStopGet", DefaultKeyinSoundStopGetCommand},
  };
  script::BindFamily(bindings);
}

}  // namespace text
