/*
 * Implements the script commands that return a value or reset state: random draws, the three
 * trigonometric functions, text length, decimal conversion, clearing the Flag table along with the
 * text history, and reading the system record's menu script origin. Each command takes the context
 * and the argument list and returns a CommandResultPtr, where a null pointer means no result at
 * all. BindValueCommands registers all of them by script name through BindFamily.
 */
#include "script/value_commands.h"

#include <cstdio>
#include <string>

#include "core/random.h"
#include "core/system_record.h"
#include "script/engine_hooks.h"
#include "script/family_binding.h"
#include "script/random_value.h"
#include "script/script_context.h"
#include "script/trig_value.h"

namespace script {

namespace {

const Draw15& SharedGenerator() {
  // A function-local static built on the first call, so every Random draw goes through this one
  // wrapper around core::Random15.
  static const Draw15 draw = []() { return static_cast<int32_t>(core::Random15()); };
  return draw;
}

CommandResultPtr Trig(TrigFunction function, const Arguments& arguments) {
  // Zero arguments, or two or more, give a null pointer and so no result at all, not 0.
  if (arguments.Count() != 1) return nullptr;
  return CommandResult::MakeInteger(TrigValue(function, arguments.Int(0)));
}

}  // namespace

CommandResultPtr RandomCommand(ScriptContext&, const Arguments& arguments) {
  switch (arguments.Count()) {
    case 0:
      return CommandResult::MakeInteger(RandomValue(SharedGenerator()));
    case 1:
      return CommandResult::MakeInteger(RandomValue(arguments.Int(0), SharedGenerator()));
    case 2:
      return CommandResult::MakeInteger(RandomValue(arguments.Int(0), arguments.Int(1), SharedGenerator()));
    default:
      // Unlike the trig commands, three or more arguments give a None result rather than a null
      // pointer.
      return CommandResult::MakeNone();
  }
}

CommandResultPtr SinCommand(ScriptContext&, const Arguments& arguments) { return Trig(TrigFunction::Sin, arguments); }
CommandResultPtr CosCommand(ScriptContext&, const Arguments& arguments) { return Trig(TrigFunction::Cos, arguments); }
CommandResultPtr TanCommand(ScriptContext&, const Arguments& arguments) { return Trig(TrigFunction::Tan, arguments); }

CommandResultPtr StringLengthCommand(ScriptContext&, const Arguments& arguments) {
  if (arguments.Count() == 0) return CommandResult::MakeInteger(0);
  return CommandResult::MakeInteger(static_cast<int32_t>(arguments.Text(0).size()));
}

CommandResultPtr NumberToStringCommand(ScriptContext&, const Arguments& arguments) {
  if (arguments.Count() == 0) return nullptr;
  // Sixteen bytes hold any int32_t in decimal: at most eleven characters, as in -2147483648, plus
  // the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(arguments.Int(0)));
  return CommandResult::MakeText(text);
}

CommandResultPtr FlagResetCommand(ScriptContext& context, const Arguments&) {
  context.Flag.fill(0);
  ClearHistoryRing(context);
  return nullptr;
}

CommandResultPtr NowScriptStateGetCommand(ScriptContext&, const Arguments&) {
  return CommandResult::MakeInteger(core::systemRecord.menuScriptOrigin.load());
}

void BindValueCommands() {
  static constexpr CommandBinding bindings[] = {{"Random", RandomCommand},
                  {"sin", SinCommand},
                  {"cos", CosCommand},
                  {"tan", TanCommand},
                  {"StringLength", StringLengthCommand},
                  {"NumberToString", NumberToStringCommand},
                  {"FlagReset", FlagResetCommand},
                  {"NowScriptStateGet", NowScriptStateGetCommand}};
  BindFamily(bindings);
}

}  // namespace script
