#include "script/control_flow_commands.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "core/system_record.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "script/argument_kinds.h"
#include "script/family_binding.h"
#include "script/instruction_loop.h"
#include "script/script_context.h"

namespace script {

namespace {

constexpr std::string_view LabelErrorCaption = "Label Error";

// Shows a "Label Error" box; the text is built from code-page bytes and shown as UTF-8.
void ShowLabelError(const std::string& text) {
  platform::MessageBox(nullptr, platform::ToUtf8(text), LabelErrorCaption, platform::MbOk | platform::MbIconError);
}

std::string Format(const char* format, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
  // The format holds %s markers in order; each takes the next piece.
  std::string out;
  const std::string_view pieces[] = {a, b, c};
  size_t next = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < 3) out.append(pieces[next++]);
      ++p;
      continue;
    }
    out.push_back(*p);
  }
  return out;
}

void ShowParameterError(const ScriptFrame& caller) {
  ShowLabelError(Format("ScriptJump Parameter Error\n\nCommand[ScriptJump]\nScripte[%s]\n\n"
                        "Parameter is NotLabelType and NotStringType",
                        caller.scriptName));
}

// Ends a frame at once: it runs nothing and the run loop pops it.
void EndFrame(ScriptFrame& frame) {
  frame.pc = frame.codeCount;
  frame.nextPc = frame.codeCount;
}

// A position held in a label or brace as a jump target: inside 0..codeCount, anything else ends the frame.
int32_t JumpTarget(const ScriptFrame& frame, int32_t value) {
  if (value < 0 || value > frame.codeCount) return frame.codeCount;
  return value;
}

// The position of the first keyword record of the frame's script whose text is the label; false when
// there is none or its position is undefined (below 0).
bool FindLabel(const ScriptFrame& frame, std::string_view label, int32_t& position) {
  for (const CodeRecord& record : frame.script.Records()) {
    if (record.type != CodeRecordType::Keyword || !RecordTextIs(frame, record, label)) continue;
    int32_t value = -1;
    if (!frame.script.ReadPoolInt(record.valueOffset, value)) return false;
    if (value < 0) return false;
    position = value;
    return true;
  }
  return false;
}

// Pushes a frame and loads the named script into it. The frame stays (empty) when the load fails, so that
// the run loop pops it at its first look.
ScriptFrame* PushScript(ScriptContext& context, std::string_view fileName) {
  ScriptFrame* frame = context.PushFrame();
  if (!frame->LoadScript(fileName, &context.keptScripts)) EndFrame(*frame);
  return frame;
}

// Starts a pushed frame at a label of its own script; otherwise ends it at once. False when the label
// was not found.
bool StartAtLabel(ScriptFrame& frame, std::string_view label) {
  int32_t position = 0;
  if (!FindLabel(frame, label, position)) {
    EndFrame(frame);
    return false;
  }
  frame.pc = JumpTarget(frame, position);
  frame.nextPc = frame.pc;
  return true;
}

// Nesting of restricted-mode calls that run their frames here; only the outermost one loops, so that a
// script calling itself never recurses on the native stack.
int restrictedCallDepth = 0;

// In restricted mode (the choice engine runs an option block with RunFrame), a pushed frame would be left
// above the choice's frame. Run every frame above `caller` to its end here instead, popping each as it
// ends. Stops early when a request (quit, load, restart, closed window) ends the run: the run loop then
// unwinds the stack.
void RunPushedFramesInRestrictedMode(ScriptContext& context, ScriptFrame* caller) {
  if (context.restrictedMode != 1 || restrictedCallDepth > 0) return;
  ++restrictedCallDepth;
  while (context.topFrame != nullptr && context.topFrame != caller) {
    ScriptFrame* top = context.topFrame;
    if (!context.RunFrame()) break;
    if (top == context.topFrame && top->HasEnded()) context.PopFrame(top);
  }
  --restrictedCallDepth;
}

}  // namespace

void SkipFollowingBlock(ScriptFrame& frame) {
  const CodeRecord* record = RecordAt(frame, frame.nextPc);
  if (record == nullptr || record->type != CodeRecordType::Keyword || !RecordTextIs(frame, *record, "{")) return;
  int32_t value = 0;
  if (!frame.script.ReadPoolInt(record->valueOffset, value)) return;
  frame.nextPc = JumpTarget(frame, value);
}

CommandResultPtr IfCommand(ScriptContext& context, const Arguments& arguments) {
  if (context.topFrame == nullptr || arguments.Count() < 1) return nullptr;
  if (arguments.Int(0) == 0) SkipFollowingBlock(*context.topFrame);
  return nullptr;
}

CommandResultPtr TteCommand(ScriptContext& context, const Arguments& arguments) {
  if (context.topFrame == nullptr || arguments.Count() == 0) return nullptr;
  const uint32_t limit = static_cast<uint32_t>(arguments.Int(0));
  const uint32_t elapsed = core::systemRecord.tteRegister.load();
  if (elapsed != 0 && elapsed < limit) {
    core::systemRecord.tteRegister.store(0);
    return nullptr;
  }
  SkipFollowingBlock(*context.topFrame);
  return nullptr;
}

CommandResultPtr ReturnCommand(ScriptContext& context, const Arguments& arguments) {
  if (context.topFrame != nullptr) context.topFrame->nextPc = context.topFrame->codeCount;
  if (arguments.Count() == 1) return CommandResult::MakeInteger(arguments.Int(0));
  return CommandResult::MakeNone();
}

CommandResultPtr ScriptCallCommand(ScriptContext& context, const Arguments& arguments) {
  ScriptFrame* caller = context.topFrame;
  if (caller == nullptr) return nullptr;
  const CodeRecord* first = ArgumentRecord(*caller, 0);
  if (arguments.Count() == 1 && first != nullptr) {
    if (first->type == CodeRecordType::Keyword) {
      const std::string label(arguments.Text(0));
      const std::string scriptName = caller->scriptName;
      ScriptFrame* frame = PushScript(context, scriptName);
      if (!StartAtLabel(*frame, label)) {
        ShowLabelError(Format("ScriptCall Label Not Found\n\nCommand[ScriptCall]\nScripte[%s]\n\nCallLabel[%s]",
                              scriptName, label));
      }
      RunPushedFramesInRestrictedMode(context, caller);
      return nullptr;
    }
    if (IsTextKind(first->type) && first->type != CodeRecordType::LocalString) {
      PushScript(context, arguments.Text(0));
      RunPushedFramesInRestrictedMode(context, caller);
      return nullptr;
    }
    ShowParameterError(*caller);
    return nullptr;
  }
  if (arguments.Count() == 2) {
    if (first == nullptr || !IsTextKind(first->type)) {
      ShowParameterError(*caller);
      return nullptr;
    }
    const std::string file(arguments.Text(0));
    const std::string label(arguments.Text(1));
    ScriptFrame* frame = PushScript(context, file);
    if (!StartAtLabel(*frame, label)) {
      ShowLabelError(Format("ScriptCall Label Not Found\n\nCommand[ScriptCall]\nScripte[%s]\n\nCallFile[%s]\n"
                            "CallLabel[%s]",
                            caller->scriptName, file, label));
    }
    RunPushedFramesInRestrictedMode(context, caller);
  }
  return nullptr;
}

CommandResultPtr ScriptJumpCommand(ScriptContext& context, const Arguments& arguments) {
  ScriptFrame* current = context.topFrame;
  if (current == nullptr) return nullptr;
  const CodeRecord* first = ArgumentRecord(*current, 0);
  if (arguments.Count() == 1 && first != nullptr) {
    if (first->type == CodeRecordType::Keyword) {
      int32_t value = -1;
      if (current->script.ReadPoolInt(first->valueOffset, value) && value >= 0) {
        current->nextPc = JumpTarget(*current, value);
        return nullptr;
      }
      ShowLabelError(Format("ScriptJump Label Not Found\n\nCommand[ScriptJump]\nScripte[%s]\n\nJumpLabel[%s]",
                            current->scriptName, arguments.Text(0)));
      return nullptr;
    }
    if (IsTextKind(first->type) && first->type != CodeRecordType::LocalString) {
      // The new frame replaces this one: when it ends, the run loop also pops this ended frame.
      PushScript(context, arguments.Text(0));
      current->nextPc = current->codeCount;
      return nullptr;
    }
    ShowParameterError(*current);
    return nullptr;
  }
  if (arguments.Count() == 2) {
    if (first == nullptr || !IsTextKind(first->type)) {
      ShowParameterError(*current);
      return nullptr;
    }
    const std::string file(arguments.Text(0));
    const std::string label(arguments.Text(1));
    ScriptFrame* frame = PushScript(context, file);
    if (StartAtLabel(*frame, label)) {
      current->nextPc = current->codeCount;
      return nullptr;
    }
    ShowLabelError(Format("ScriptJump Label Not Found\n\nCommand[ScriptJump]\nScripte[%s]\n\nJumpFile[%s]\n"
                          "JumpLabel[%s]",
                          current->scriptName, file, label));
  }
  return nullptr;
}

void BindControlFlowCommands() {
  static constexpr CommandBinding bindings[] = {{"If", IfCommand},         {"if", IfCommand},
                  {"TTE", TteCommand},       {"Return", ReturnCommand},
                  {"ScriptCall", ScriptCallCommand}, {"ScriptJump", ScriptJumpCommand}};
  BindFamily(bindings);
}

}  // namespace script
