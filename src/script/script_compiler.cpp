#include "script/script_compiler.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/message_box.h"
#include "resources/script_texts.h"
#include "script/command_table.h"
#include "script/compiler_box.h"
#include "script/script_number.h"
#include "script/source_checks.h"
#include "script/source_text.h"

namespace script {

namespace {

using source::CharLength;
using source::GroupEnd;
using source::IsDelimiter;
using source::IsDigit;
using source::LiteralEnd;
using source::WordEnd;

constexpr uint32_t NoValue = 0xFFFFFFFF;

// Code of an expression and the record that holds its value.
struct Expression {
  std::vector<int32_t> code;
  int32_t result = -1;
};

// Code of an argument list and one result record per argument.
struct ArgumentList {
  std::vector<int32_t> code;
  std::vector<int32_t> results;
};

bool IsSignToken(std::string_view token) {
  return token.size() == 1 && std::strchr("<>=*/+-%&|^", token[0]) != nullptr;
}

bool IsPlusOrMinus(std::string_view token) { return token == "+" || token == "-"; }

bool StartsWithDigit(std::string_view token) {
  return !token.empty() && IsDigit(static_cast<uint8_t>(token[0]));
}

void Append(std::vector<int32_t>& code, const std::vector<int32_t>& more) {
  code.insert(code.end(), more.begin(), more.end());
}

// The text inside a group: without its opening character and, when present, its closing one.
std::string_view GroupInside(std::string_view group, char close) {
  if (group.empty()) return group;
  group.remove_prefix(1);
  if (!group.empty() && group.back() == close) group.remove_suffix(1);
  return group;
}

class Compiler {
 public:
  explicit Compiler(std::string_view normalised) : text(normalised) {}

  // Compiles the statements and runs the brace and label pass. False when groups nest too deep.
  bool Run() {
    CompileStatements();
    if (tooDeep) return false;
    ResolveBracesAndLabels();
    CheckLabelArguments();
    return true;
  }

  std::vector<int32_t> code;
  std::vector<CodeRecord> records;
  std::vector<uint8_t> pool;
  int32_t localCount = 0;

 private:
  // --- Pool and records -------------------------------------------------------------------------------

  uint32_t AddText(std::string_view value) {
    const uint32_t offset = static_cast<uint32_t>(pool.size());
    pool.insert(pool.end(), value.begin(), value.end());
    pool.push_back(0);
    return offset;
  }

  uint32_t AddInt(int32_t value) {
    const uint32_t offset = static_cast<uint32_t>(pool.size());
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) pool.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return offset;
  }

  int32_t AddRecord(CodeRecordType type, uint32_t textOffset, uint32_t valueOffset, uint32_t extra) {
    records.push_back(CodeRecord{type, textOffset, valueOffset, extra});
    return static_cast<int32_t>(records.size() - 1);
  }

  std::string_view RecordText(int32_t index) const {
    const uint32_t offset = records[index].textOffset;
    if (offset >= pool.size()) return {};
    const char* start = reinterpret_cast<const char*>(pool.data() + offset);
    return std::string_view(start, strnlen(start, pool.size() - offset));
  }

  int32_t RecordValue(int32_t index) const {
    const uint32_t offset = records[index].valueOffset;
    if (offset > pool.size() || pool.size() - offset < 4) return -1;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(pool[offset + i]) << (8 * i);
    return static_cast<int32_t>(bits);
  }

  void SetRecordValue(int32_t index, int32_t value) {
    const uint32_t offset = records[index].valueOffset;
    if (offset > pool.size() || pool.size() - offset < 4) return;
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) pool[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
  }

  bool IsKeyword(int32_t index, std::string_view word) const {
    if (index < 0 || static_cast<size_t>(index) >= records.size()) return false;
    return records[index].type == CodeRecordType::Keyword && RecordText(index) == word;
  }

  // One `Command` record per name.
  int32_t CommandRecord(std::string_view name) {
    const auto found = commandRecords.find(std::string(name));
    if (found != commandRecords.end() && records[found->second].type == CodeRecordType::Command) return found->second;
    const int32_t index = AddRecord(CodeRecordType::Command, AddText(name), 0, 0);
    commandRecords[std::string(name)] = index;
    return index;
  }

  // One `Keyword` record per text (labels, "else", operator signs).
  int32_t KeywordRecord(std::string_view word) {
    const auto found = keywordRecords.find(std::string(word));
    if (found != keywordRecords.end()) return found->second;
    const uint32_t textOffset = AddText(word);
    const int32_t index = AddRecord(CodeRecordType::Keyword, textOffset, AddInt(-1), NoValue);
    keywordRecords[std::string(word)] = index;
    return index;
  }

  // A `Keyword` record of its own with the given value ("{", "}", a command name standing alone).
  int32_t NewKeyword(std::string_view word, int32_t value) {
    const uint32_t textOffset = AddText(word);
    return AddRecord(CodeRecordType::Keyword, textOffset, AddInt(value), NoValue);
  }

  int32_t NewIntConstant(int32_t value) { return AddRecord(CodeRecordType::IntConstant, 0, AddInt(value), 0); }
  int32_t NewStringLiteral(std::string_view value) {
    return AddRecord(CodeRecordType::StringLiteral, 0, AddText(value), 0);
  }
  int32_t NewFlagName(std::string_view name) { return AddRecord(CodeRecordType::FlagName, AddText(name), 0, 0); }
  int32_t NewStringVariable(std::string_view name) {
    return AddRecord(CodeRecordType::StringVariable, AddText(name), 0, 0);
  }
  int32_t NewLocal() { return AddRecord(CodeRecordType::Local, 0, static_cast<uint32_t>(localCount++), 0); }

  // A table name with an index becomes an element whose extra is the pool offset of the index value.
  void MakeElement(int32_t index, int32_t indexRecord) {
    CodeRecord& record = records[index];
    switch (record.type) {
      case CodeRecordType::FlagName:
        record.type = CodeRecordType::FlagElement;
        break;
      case CodeRecordType::StringVariable:
        record.type = CodeRecordType::StringElement;
        break;
      case CodeRecordType::FlagElement:
      case CodeRecordType::StringElement:
        break;
      default:
        return;  // the extra of other kinds means something else
    }
    record.extra = records[indexRecord].valueOffset;
  }

  bool IsCommandWord(std::string_view word) {
    const auto found = commandNames.find(std::string(word));
    if (found != commandNames.end()) return found->second;
    const bool isCommand = IsCommandName(word);
    commandNames[std::string(word)] = isCommand;
    return isCommand;
  }

  bool IsNameWord(std::string_view word) {
    return IsCommandWord(word) || source::IsFlagTableName(word) || source::IsStringTableName(word) ||
           source::IsNamedStringName(word);
  }

  // --- Emitting ---------------------------------------------------------------------------------------

  void EmitCall(std::vector<int32_t>& out, int32_t command, const std::vector<int32_t>& arguments) {
    out.push_back(command);
    out.push_back(static_cast<int32_t>(arguments.size()));
    Append(out, arguments);
  }

  // target = (arguments): [target, "=", n, arguments...].
  void EmitAssignment(std::vector<int32_t>& out, int32_t target, const std::vector<int32_t>& arguments) {
    out.push_back(target);
    EmitCall(out, CommandRecord("="), arguments);
  }

  // Words of an instruction starting at `position`.
  size_t InstructionLength(const std::vector<int32_t>& words, size_t position) const {
    const int32_t word = words[position];
    if (word < 0 || static_cast<size_t>(word) >= records.size()) return 1;
    if (records[word].type != CodeRecordType::Command) return 1;
    if (position + 1 >= words.size()) return words.size() - position;
    const int64_t count = words[position + 1];
    const int64_t length = 2 + (count > 0 ? count : 0);
    const int64_t left = static_cast<int64_t>(words.size() - position);
    return static_cast<size_t>(length < left ? length : left);
  }

  // The last instruction position at which `record` stands, if any.
  bool FindLastInstruction(const std::vector<int32_t>& words, int32_t record, size_t& found) const {
    bool any = false;
    for (size_t position = 0; position < words.size(); position += InstructionLength(words, position)) {
      if (words[position] == record) {
        found = position;
        any = true;
      }
    }
    return any;
  }

  // --- Statements -------------------------------------------------------------------------------------

  void CompileStatements() {
    int32_t pending = -1;
    size_t i = 0;
    while (i < text.size() && !tooDeep) {
      const char c = text[i];
      if (c == ' ') {
        ++i;
        continue;
      }
      if (c == '(') {
        const size_t end = GroupEnd(text, i, '(', ')');
        if (pending >= 0) {
          const ArgumentList arguments = CompileArguments(text.substr(i, end - i));
          Append(code, arguments.code);
          EmitCall(code, pending, arguments.results);
          pending = -1;
        } else {
          ShowCommandNotFound(text.substr(i));
        }
        i = end;
        continue;
      }
      if (c == ':' || c == ';') {
        if (pending >= 0) {
          // A word directly followed by a separator is a call without arguments. The table index cache
          // starts empty: the extra of a former table element is a pool offset, not an index.
          records[pending].type = CodeRecordType::Command;
          records[pending].extra = 0;
          EmitCall(code, pending, {});
          pending = -1;
        }
        ++i;
        continue;
      }
      if (c == '=') {
        const size_t end = RightHandSideEnd(i + 1);
        if (pending >= 0 && records[pending].type != CodeRecordType::Command &&
            records[pending].type != CodeRecordType::Keyword) {
          Expression value = CompileExpression(text.substr(i + 1, end - i - 1));
          size_t position = 0;
          if (FindLastInstruction(value.code, value.result, position)) {
            value.code[position] = pending;
            Append(code, value.code);
          } else {
            Append(code, value.code);
            EmitAssignment(code, pending, {value.result});
          }
        }
        pending = -1;
        i = end;
        continue;
      }
      if (c == '[') {
        const size_t end = GroupEnd(text, i, '[', ']');
        const Expression index = CompileExpression(GroupInside(text.substr(i, end - i), ']'));
        int32_t indexRecord = index.result;
        if (!index.code.empty()) {
          Append(code, index.code);
          const int32_t constant = NewIntConstant(0);
          EmitAssignment(code, constant, {indexRecord});
          indexRecord = constant;
        }
        if (pending >= 0) MakeElement(pending, indexRecord);
        i = end;
        continue;
      }
      if (pending >= 0) {
        if (records[pending].type == CodeRecordType::Command) {
          // A command name without argument list stands as a label at this position. It gets a keyword
          // record of its own, so the calls that share the command record stay calls.
          const std::string name(RecordText(pending));
          pending = NewKeyword(name, static_cast<int32_t>(code.size()));
          ShowCompilerBox(FormatBoxText(resources::CommandParameterNotFoundFormat, ScriptBytesForBox(name).c_str()),
                          platform::MbOk);
        }
        code.push_back(pending);
        pending = -1;
      }
      if (c == '{' || c == '}') {
        code.push_back(NewKeyword(std::string_view(&text[i], 1), -1));
        ++i;
        continue;
      }
      if (IsDelimiter(static_cast<uint8_t>(c))) {
        ++i;
        continue;
      }
      const size_t end = WordEnd(text, i);
      const std::string_view word = text.substr(i, end - i);
      lastWord = word;
      i = end;
      if (source::IsFlagTableName(word)) {
        pending = NewFlagName(word);
      } else if (source::IsStringTableName(word) || source::IsNamedStringName(word)) {
        pending = NewStringVariable(word);
      } else if (IsCommandWord(word)) {
        pending = CommandRecord(word);
      } else {
        code.push_back(KeywordRecord(word));
      }
    }
    // A word still pending at the end of the text is dropped.
  }

  void ShowCommandNotFound(std::string_view from) {
    // As "%128.128s": at most 128 bytes, padded on the left to 128.
    std::string after(from.substr(0, 128));
    if (after.size() < 128) after.insert(0, 128 - after.size(), ' ');
    ShowCompilerBox(FormatBoxText(resources::CommandNotFoundFormat, ScriptBytesForBox(lastWord).c_str(),
                                  ScriptBytesForBox(after).c_str()),
                    platform::MbOk);
  }

  // The end of the right-hand side of an assignment whose "=" lies just before `start`.
  size_t RightHandSideEnd(size_t start) {
    bool operandExpected = true;
    size_t j = start;
    while (j < text.size()) {
      const char c = text[j];
      if (c == ' ') {
        ++j;
        continue;
      }
      if (c == ',' || c == ':' || c == ';' || c == '{' || c == '}') break;
      if (c == '"') {
        j = LiteralEnd(text, j);
        operandExpected = false;
        continue;
      }
      if (IsDigit(static_cast<uint8_t>(c))) {
        j = WordEnd(text, j);
        operandExpected = false;
        continue;
      }
      if (std::strchr("%*+-/<=>^", c) != nullptr) {
        ++j;
        operandExpected = true;
        continue;
      }
      if (c == '(') {
        j = GroupEnd(text, j, '(', ')');
        operandExpected = false;
        continue;
      }
      if (c == '[') {
        j = GroupEnd(text, j, '[', ']');
        continue;
      }
      if (IsDelimiter(static_cast<uint8_t>(c))) break;
      const size_t end = WordEnd(text, j);
      if (!operandExpected || !IsNameWord(text.substr(j, end - j))) break;
      j = end;
      operandExpected = false;
    }
    return j;
  }

  // --- Argument lists and expressions -----------------------------------------------------------------

  // `group` is the text of a parenthesised group, parentheses included.
  ArgumentList CompileArguments(std::string_view group) {
    ArgumentList list;
    size_t start = 0;
    while (start < group.size() && group[start] == ' ') ++start;
    std::string_view inside = group.substr(start);
    if (!inside.empty() && inside[0] == '(') {
      inside.remove_prefix(1);
      size_t end = inside.size();
      while (end > 0 && inside[end - 1] == ' ') --end;
      if (end > 0 && inside[end - 1] == ')') inside = inside.substr(0, end - 1);
    }
    std::vector<std::string_view> pieces;
    int64_t depth = 0;
    size_t pieceStart = 0;
    size_t k = 0;
    while (k < inside.size()) {
      const char c = inside[k];
      if (c == '"') {
        k = LiteralEnd(inside, k);
        continue;
      }
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        --depth;
      } else if (c == ',' && depth == 0) {
        pieces.push_back(inside.substr(pieceStart, k - pieceStart));
        pieceStart = k + 1;
      }
      k += CharLength(inside, k);
    }
    const std::string_view last = inside.substr(pieceStart < inside.size() ? pieceStart : inside.size());
    if (last.find_first_not_of(' ') != std::string_view::npos) pieces.push_back(last);

    for (std::string_view piece : pieces) {
      Expression value = CompileExpression(piece);
      // "R = (x)" at the very end: x itself is the argument.
      size_t position = 0;
      if (FindLastInstruction(value.code, value.result, position) && position + 4 == value.code.size() &&
          value.code[position + 1] == EqualsRecord() && value.code[position + 2] == 1) {
        const int32_t single = value.code[position + 3];
        value.code.resize(position);
        value.result = single;
      }
      Append(list.code, value.code);
      list.results.push_back(value.result);
    }
    return list;
  }

  // The "=" command record, or -1 while there is none yet.
  int32_t EqualsRecord() const {
    const auto found = commandRecords.find("=");
    return found == commandRecords.end() ? -1 : found->second;
  }

  std::vector<std::string> Tokenize(std::string_view expression) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < expression.size()) {
      const char c = expression[i];
      if (c == ' ' || c == ':' || c == ';') {
        ++i;
        continue;
      }
      size_t end = 0;
      if (c == '"') {
        end = LiteralEnd(expression, i);
      } else if (c == '(') {
        end = GroupEnd(expression, i, '(', ')');
      } else if (c == '[') {
        end = GroupEnd(expression, i, '[', ']');
      } else if (std::strchr("+-<>=*/)^%", c) != nullptr) {
        end = i + 1;
      } else if (!IsDelimiter(static_cast<uint8_t>(c))) {
        end = WordEnd(expression, i);
      } else {
        break;  // "?", "|", "&", "!" and the like cut the expression short
      }
      tokens.emplace_back(expression.substr(i, end - i));
      i = end;
    }
    return tokens;
  }

  // A sign directly before a number that follows an operator belongs to the number. Left to right: a
  // sign token followed by "+" or "-" and a token that begins with a digit joins the last two.
  static void JoinSigns(std::vector<std::string>& tokens) {
    if (tokens.size() == 2) {
      if (IsPlusOrMinus(tokens[0]) && StartsWithDigit(tokens[1])) {
        tokens[0] += tokens[1];
        tokens.pop_back();
      }
      return;
    }
    std::vector<std::string> joined;
    joined.reserve(tokens.size());
    for (std::string& token : tokens) {
      const size_t count = joined.size();
      if (count >= 2 && IsSignToken(joined[count - 2]) && IsPlusOrMinus(joined[count - 1]) &&
          StartsWithDigit(token)) {
        joined[count - 1] += token;
        continue;
      }
      joined.push_back(std::move(token));
    }
    tokens = std::move(joined);
  }

  Expression CompileExpression(std::string_view expression) {
    if (depth >= MaxSourceNesting) {
      tooDeep = true;
      return Expression{{}, NewIntConstant(0)};
    }
    ++depth;
    Expression compiled = CompileExpressionAt(expression);
    --depth;
    return compiled;
  }

  Expression CompileExpressionAt(std::string_view expression) {
    std::vector<std::string> tokens = Tokenize(expression);
    JoinSigns(tokens);
    if (tokens.size() == 1) {
      if (tokens[0][0] == '(') return CompileExpression(GroupInside(tokens[0], ')'));
      return Expression{{}, Operand(tokens[0])};
    }
    Expression compiled;
    std::vector<int32_t> operands;
    bool firstIsCall = false;
    for (size_t t = 0; t < tokens.size() && !tooDeep; ++t) {
      const std::string& token = tokens[t];
      const bool nextIsBracket = t + 1 < tokens.size() && tokens[t + 1][0] == '[';
      const bool nextIsGroup = t + 1 < tokens.size() && tokens[t + 1][0] == '(';
      if (nextIsBracket) {
        Expression index = CompileExpression(GroupInside(tokens[t + 1], ']'));
        int32_t indexRecord = index.result;
        if (!index.code.empty()) {
          size_t position = 0;
          if (FindLastInstruction(index.code, index.result, position)) {
            indexRecord = NewIntConstant(0);
            index.code[position] = indexRecord;
          }
          Append(compiled.code, index.code);
        }
        const int32_t element = source::IsFlagTableName(token) ? NewFlagName(token) : NewStringVariable(token);
        MakeElement(element, indexRecord);
        operands.push_back(element);
        ++t;
        continue;
      }
      if (token != "=" && nextIsGroup && IsCommandWord(token)) {
        const ArgumentList arguments = CompileArguments(tokens[t + 1]);
        const int32_t target = NewLocal();
        Append(compiled.code, arguments.code);
        EmitAssignment(compiled.code, target, {});
        EmitCall(compiled.code, CommandRecord(token), arguments.results);
        if (t == 0) firstIsCall = true;
        operands.push_back(target);
        ++t;
        continue;
      }
      if (token == "=") {
        operands.push_back(KeywordRecord("="));
        continue;
      }
      if (token[0] == '(') {
        const ArgumentList arguments = CompileArguments(token);
        Append(compiled.code, arguments.code);
        if (arguments.results.size() == 1) {
          operands.push_back(arguments.results[0]);
        } else {
          const int32_t constant = NewIntConstant(0);
          EmitAssignment(compiled.code, constant, {});
          operands.push_back(constant);
        }
        continue;
      }
      operands.push_back(Operand(token));
    }
    if (firstIsCall && operands.size() == 1) {
      compiled.result = operands[0];
      return compiled;
    }
    const int32_t result = NewLocal();
    EmitAssignment(compiled.code, result, operands);
    compiled.result = result;
    return compiled;
  }

  int32_t Operand(std::string_view token) {
    if (token[0] == '"') {
      const size_t close = token.find('"', 1);
      return NewStringLiteral(token.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    if (StartsWithDigit(token) || ((token[0] == '+' || token[0] == '-') && StartsWithDigit(token.substr(1)))) {
      return NewIntConstant(ParseScriptNumber(token));
    }
    if (IsCommandWord(token)) return CommandRecord(token);
    if (source::IsFlagTableName(token)) return NewFlagName(token);
    if (source::IsStringTableName(token) || source::IsNamedStringName(token)) return NewStringVariable(token);
    return KeywordRecord(token);
  }

  // --- Brace and label pass ---------------------------------------------------------------------------

  void ResolveBracesAndLabels() {
    std::vector<size_t> starts;
    for (size_t position = 0; position < code.size(); position += InstructionLength(code, position)) {
      starts.push_back(position);
    }
    // Each "{" holds the position of its matching "}" (or of the "{" of an "else" alternative right after
    // it); each "}" holds the position of its "{".
    std::vector<size_t> open;
    for (size_t s = 0; s < starts.size(); ++s) {
      const int32_t word = code[starts[s]];
      if (IsKeyword(word, "{")) {
        open.push_back(s);
      } else if (IsKeyword(word, "}") && !open.empty()) {
        const size_t p = starts[open.back()];
        open.pop_back();
        const size_t q = starts[s];
        const bool elseFollows = s + 2 < starts.size() && IsKeyword(code[starts[s + 1]], "else") &&
                                 IsKeyword(code[starts[s + 2]], "{") && q + 2 < code.size();
        SetRecordValue(code[p], static_cast<int32_t>(elseFollows ? q + 2 : q));
        SetRecordValue(word, static_cast<int32_t>(p));
      }
    }
    // A "{" without its "}" keeps no target; the interpreter then finds no block there.
    for (size_t unmatched = 0; unmatched < open.size(); ++unmatched) {
      ShowCompilerBox(resources::BraceMismatchText, platform::MbOk);
    }
    for (size_t s = 0; s < starts.size(); ++s) {
      const size_t position = starts[s];
      const int32_t word = code[position];
      if (word < 0 || static_cast<size_t>(word) >= records.size()) continue;
      const CodeRecord& record = records[word];
      if (record.type == CodeRecordType::Keyword) {
        const std::string_view label = RecordText(word);
        if (label == "{" || label == "}" || label == "else") continue;
        if (RecordValue(word) < 0) {
          SetRecordValue(word, static_cast<int32_t>(position));
        } else {
          ShowCompilerBox(FormatBoxText(resources::LabelRepetitionFormat, ScriptBytesForBox(label).c_str()),
                          platform::MbOk);
        }
        continue;
      }
      if (record.type == CodeRecordType::Command && RecordText(word) == "if") {
        const bool blockFollows = s + 1 < starts.size() && IsKeyword(code[starts[s + 1]], "{");
        if (!blockFollows) ShowCompilerBox(resources::BraceMismatchText, platform::MbOk);
      }
    }
  }

  void CheckLabelArguments() {
    for (size_t position = 0; position < code.size(); position += InstructionLength(code, position)) {
      const int32_t word = code[position];
      if (word < 0 || static_cast<size_t>(word) >= records.size()) continue;
      if (records[word].type != CodeRecordType::Command) continue;
      const size_t length = InstructionLength(code, position);
      const std::string_view command = RecordText(word);
      const bool namesOtherScript = command == "ScriptJump" || command == "ScriptCall";
      for (size_t k = 2; k < length; ++k) {
        const int32_t argument = code[position + k];
        if (argument < 0 || static_cast<size_t>(argument) >= records.size()) continue;
        if (records[argument].type != CodeRecordType::Keyword) continue;
        if (namesOtherScript && k == 3) continue;
        const std::string_view label = RecordText(argument);
        static constexpr std::string_view exempt[] = {"{", "}", "else", "%", "-", "+", "/", "*", "=", ">", "<"};
        bool isExempt = false;
        for (std::string_view e : exempt) isExempt = isExempt || label == e;
        if (isExempt || RecordValue(argument) >= 0) continue;
        ShowCompilerBox(FormatBoxText(resources::LabelNotFoundFormat, ScriptBytesForBox(label).c_str()),
                        platform::MbOk);
      }
    }
  }

  std::string_view text;
  std::unordered_map<std::string, int32_t> commandRecords;
  std::unordered_map<std::string, int32_t> keywordRecords;
  std::unordered_map<std::string, bool> commandNames;
  std::string lastWord;
  int depth = 0;
  bool tooDeep = false;
};

}  // namespace

bool IsCommandName(std::string_view word) { return FindCommand(word) != EndOfTableIndex; }

bool CompileScriptSource(std::string_view text, CompiledScript& out) {
  const size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  if (!RunSourceChecks(text)) return false;
  const std::string normalised = NormaliseSource(text);
  Compiler compiler(normalised);
  if (!compiler.Run()) return false;
  return BuildCompiledScript(compiler.code, compiler.records, compiler.pool, compiler.localCount, out);
}

}  // namespace script
