// Runs small compiled scripts through the interpreter for the tests of "=", the control flow, value and
// time commands, and calls single handlers with hand-made argument cells.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/command_table.h"
#include "script/script_context.h"
#include "support/fixture_script.h"

namespace scmdtest {

// One script assembled instruction by instruction and run in a context of its own.
class ScriptRun {
 public:
  ScriptRun() : context(std::make_unique<script::ScriptContext>()) {}

  fixture::FixtureScript code;
  std::unique_ptr<script::ScriptContext> context;
  int32_t frameSkipMode = 0;

  // The shared Command record of a name.
  int32_t Cmd(std::string_view name) {
    auto found = commands.find(std::string(name));
    if (found != commands.end()) return found->second;
    const int32_t record = code.Command(name);
    commands.emplace(std::string(name), record);
    return record;
  }
  // Operands and signs of an expression, written compactly: "12" a number, "+" a sign (any single operator
  // character, also "^"), "\"ab\"" a string literal, "F5" Flag[5], "G5" GlobalFlag[5], "S5" String[5],
  // "T" the named string "tempglobalstring", "L3" local 3, "Flag" the table without index, "lab" a label.
  int32_t Operand(const std::string& token) {
    if (token.size() >= 2 && token.front() == '"') return code.StringLiteral(token.substr(1, token.size() - 2));
    if (token.size() == 1 && std::strchr("+-*/%<=>^", token[0]) != nullptr) return code.Keyword(token);
    if ((token[0] >= '0' && token[0] <= '9') || (token[0] == '-' && token.size() > 1)) {
      return code.IntConstant(static_cast<int32_t>(std::stoll(token)));
    }
    if (token == "T") return code.StringVariable("tempglobalstring");
    if (token == "Flag") return code.FlagName("Flag");
    const int32_t index = token.size() > 1 && token[1] >= '0' && token[1] <= '9' ? std::stoi(token.substr(1)) : -1;
    if (token[0] == 'F' && index >= 0) return code.FlagElement("Flag", index);
    if (token[0] == 'G' && index >= 0) return code.FlagElement("GlobalFlag", index);
    if (token[0] == 'S' && index >= 0) return code.StringElement("String", index);
    if (token[0] == 'L' && index >= 0) return code.Local(index);
    return code.Keyword(token);
  }
  std::vector<int32_t> Operands(const std::string& expression) {
    std::vector<int32_t> records;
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
      records.push_back(Operand(expression.substr(pos, end - pos)));
      pos = end;
    }
    return records;
  }
  // target = expression, as the compiler emits it: [target, "=", n, operands...].
  void Assign(int32_t target, const std::string& expression) {
    code.Word(target);
    code.Call(Cmd("="), Operands(expression));
  }
  // target followed by a command call whose result goes to it.
  void AssignCall(int32_t target, std::string_view command, const std::string& arguments = "") {
    code.Word(target);
    code.Call(Cmd(command), Operands(arguments));
  }
  void Call(std::string_view command, const std::string& arguments = "") {
    code.Call(Cmd(command), Operands(arguments));
  }

  // Pushes the script as the only frame and runs the stack until it is empty. Returns Run's result.
  bool Run(int32_t localCount = 8) {
    script::ScriptFrame* frame = context->PushFrame();
    frame->Adopt("main.mvs", code.Build(localCount), nullptr, 0);
    frame->frameSkipMode = frameSkipMode;
    return context->Run();
  }

 private:
  std::map<std::string, int32_t> commands;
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
