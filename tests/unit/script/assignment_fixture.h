// Runs small compiled scripts through the interpreter for the tests of "=", the control flow, value and
// time commands, and calls single handlers with hand-made argument cells.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/command_table.h"
#include "script/script_context.h"
#include "support/script_writer.h"

namespace scmdtest {

// One script assembled instruction by instruction and run in a context of its own.
class ScriptRun {
 public:
  ScriptRun() : context(std::make_unique<script::ScriptContext>()) {}

  ScriptWriter code;
  std::unique_ptr<script::ScriptContext> context;
  int32_t frameSkipMode = 0;

  // Operands and signs of an expression, written compactly: "12" a number, "+" a sign (any single operator
  // character, also "^"), "\"ab\"" a string literal, "F5" Flag[5], "G5" GlobalFlag[5], "S5" String[5],
  // "T" the named string "tempglobalstring", "L3" local 3, "Flag" the table without index, "lab" a label.
  static ScriptArg Operand(const std::string& token) {
    if (token.size() >= 2 && token.front() == '"') return ScriptArg::Text(token.substr(1, token.size() - 2));
    if (token.size() == 1 && std::strchr("+-*/%<=>^", token[0]) != nullptr) return ScriptArg::Label(token);
    if ((token[0] >= '0' && token[0] <= '9') || (token[0] == '-' && token.size() > 1)) {
      return ScriptArg::Int(static_cast<int32_t>(std::stoll(token)));
    }
    if (token == "T") return ScriptArg::NamedString("tempglobalstring");
    if (token == "Flag") return ScriptArg::Table("Flag");
    const int32_t index = token.size() > 1 && token[1] >= '0' && token[1] <= '9' ? std::stoi(token.substr(1)) : -1;
    if (token[0] == 'F' && index >= 0) return ScriptArg::Flag(index);
    if (token[0] == 'G' && index >= 0) return ScriptArg::GlobalFlag(index);
    if (token[0] == 'S' && index >= 0) return ScriptArg::String(index);
    if (token[0] == 'L' && index >= 0) return ScriptArg::Local(index);
    return ScriptArg::Label(token);
  }
  static std::vector<ScriptArg> Operands(const std::string& expression) {
    std::vector<ScriptArg> arguments;
    size_t pos = 0;
    while (pos < expression.size()) {
      if (expression[pos] == ' ') {
        ++pos;
        continue;
      }
      size_t end = pos;
      if (expression[pos] == '"') {
        end = expression.find('"', pos + 1) + 1;
      } else {
        while (end < expression.size() && expression[end] != ' ') ++end;
      }
      arguments.push_back(Operand(expression.substr(pos, end - pos)));
      pos = end;
    }
    return arguments;
  }
  // target = expression, as the compiler emits it: [target, "=", n, operands...].
  void Assign(const ScriptArg& target, const std::string& expression) { code.Assign(target, Operands(expression)); }
  // target followed by a command call whose result goes to it.
  void AssignCall(const ScriptArg& target, std::string_view command, const std::string& arguments = "") {
    code.Target(target).Call(command, Operands(arguments));
  }
  void Call(std::string_view command, const std::string& arguments = "") { code.Call(command, Operands(arguments)); }

  // Pushes the script as the only frame and runs the stack until it is empty. Returns Run's result.
  bool Run(int32_t localCount = 8) {
    script::ScriptFrame* frame = context->PushFrame();
    frame->Adopt("main.mvs", code.Locals(localCount).Script(), nullptr, 0);
    frame->frameSkipMode = frameSkipMode;
    return context->Run();
  }
};

// Argument cells made by hand for calling one handler directly.
class HandMadeArguments {
 public:
  HandMadeArguments& Int(int32_t value) {
    integers.push_back(std::make_unique<int32_t>(value));
    cells.push_back({script::ArgumentCell::Kind::Integer, integers.back().get(), 0});
    return *this;
  }
  HandMadeArguments& Text(std::string_view text) {
    texts.push_back(std::make_unique<std::string>(text));
    cells.push_back({script::ArgumentCell::Kind::Text, texts.back()->data(), static_cast<uint32_t>(text.size())});
    return *this;
  }
  HandMadeArguments& Null() {
    cells.push_back({});
    return *this;
  }
  script::Arguments Get() const { return script::Arguments(cells); }

 private:
  std::vector<std::unique_ptr<int32_t>> integers;
  std::vector<std::unique_ptr<std::string>> texts;
  std::vector<script::ArgumentCell> cells;
};

}  // namespace scmdtest
