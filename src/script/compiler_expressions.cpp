// Argument lists and expressions: each piece of an argument list and each expression compiled into code in
// place and the record that holds its value; nested groups, calls and table elements are compiled first.
#include <algorithm>
#include <string_view>

#include "script/compiler_parser.h"

namespace script::compiler {

namespace {

// "[digits]".
bool IsDigitsIndex(std::string_view group) {
  if (group.size() < 3 || group.back() != ']') return false;
  for (size_t k = 1; k + 1 < group.size(); ++k) {
    if (!IsDigit(static_cast<uint8_t>(group[k]))) return false;
  }
  return true;
}

}  // namespace

// `group` is the text of a parenthesised group, parentheses included. The code of the pieces is emitted
// in place; their result records are pushed onto `results`, and the range is returned. The caller pops
// the range when it has used it.
ResultRange Compiler::CompileArguments(std::string_view group) {
  size_t start = 0;
  while (start < group.size() && group[start] == ' ') ++start;
  std::string_view inside = group.substr(start);
  if (!inside.empty() && inside[0] == '(') {
    inside.remove_prefix(1);
    size_t end = inside.size();
    while (end > 0 && inside[end - 1] == ' ') --end;
    if (end > 0 && inside[end - 1] == ')') inside = inside.substr(0, end - 1);
  }
  // Split at commas outside literals and parentheses; the pieces go onto `pieces` for the time of the
  // call (nested lists push theirs above).
  const size_t firstPiece = pieces.size();
  int64_t depth = 0;
  size_t pieceStart = 0;
  size_t k = 0;
  while (k < inside.size()) {
    const char c = inside[k];
    if (c == '"') {
      k = classes.LiteralEnd(inside, k);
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
    k += classes.CharLength(inside, k);
  }
  const std::string_view last = inside.substr(pieceStart < inside.size() ? pieceStart : inside.size());
  if (last.find_first_not_of(' ') != std::string_view::npos) pieces.push_back(last);
  const size_t pieceEnd = pieces.size();

  // Nested lists push their results above these and pop them before they return.
  ResultRange range{results.size(), results.size()};
  for (size_t p = firstPiece; p < pieceEnd; ++p) {
    Expression value = CompileExpression(pieces[p]);
    // "R = (x)" at the very end: x itself is the argument.
    size_t position = 0;
    if (FindLastInstruction(value.start, value.result, position) && position + 4 == codeSize &&
        code[position + 1] == EqualsRecord() && code[position + 2] == 1) {
      const int32_t single = code[position + 3];
      codeSize = position;
      value.result = single;
    }
    results.push_back(value.result);
  }
  pieces.resize(firstPiece);
  range.end = results.size();
  return range;
}

Expression Compiler::CompileExpression(std::string_view expression) {
  if (depth >= MaxSourceNesting) {
    tooDeep = true;
    return Expression{codeSize, NewIntConstant(0)};
  }
  // Digits alone (an element index, most often) are one number operand and no code, as the tokens
  // below would find them.
  if (shortForms && !expression.empty() &&
      std::all_of(expression.begin(), expression.end(), [](char c) { return IsDigit(static_cast<uint8_t>(c)); })) {
    return Expression{codeSize, NewIntConstant(NumberValue(expression))};
  }
  ++depth;
  const Expression compiled = CompileTokens(Tokenize(expression));
  --depth;
  return compiled;
}

// Compiles the expression whose tokens lie on `tokens` from `first` to the end, and pops them.
Expression Compiler::CompileTokens(size_t first) {
  JoinSigns(first);
  const size_t count = tokens.size() - first;
  if (count == 1) {
    const Token token = tokens[first];
    tokens.resize(first);
    if (token.First() == '(') return CompileExpression(GroupInside(token.text, ')'));
    return Expression{codeSize, Operand(token)};
  }
  Expression compiled{codeSize, -1};
  if (shortForms && count >= 2 && depth < MaxSourceNesting && AreSimpleTokens(first)) {
    CompileSimpleTokens(first, compiled);
    return compiled;
  }
  const size_t operandStart = operands.size();
  bool firstIsCall = false;
  for (size_t t = 0; t < count && !tooDeep; ++t) {
    // Nested expressions push their tokens above these and pop them again; copy what is needed.
    const Token token = tokens[first + t];
    const bool hasNext = t + 1 < count;
    const Token next = hasNext ? tokens[first + t + 1] : Token{};
    const bool nextIsBracket = hasNext && next.First() == '[';
    const bool nextIsGroup = hasNext && next.First() == '(';
    if (nextIsBracket) {
      const Expression index = CompileExpression(GroupInside(next.text, ']'));
      int32_t indexRecord = index.result;
      if (codeSize > index.start) {
        size_t position = 0;
        if (FindLastInstruction(index.start, index.result, position)) {
          indexRecord = NewIntConstant(0);
          NoteReplaced(code[position]);
          code[position] = indexRecord;
        }
      }
      const int32_t element = TokenIsFlagTable(token) ? NewFlagName(TokenText(token)) : NewStringVariable(TokenText(token));
      MakeElement(element, indexRecord);
      operands.push_back(element);
      ++t;
      continue;
    }
    if (!token.Is("=") && nextIsGroup && token.sign == 0 && IsCommandWord(token.text)) {
      const ResultRange arguments = CompileArguments(next.text);
      const int32_t target = NewLocal();
      // The argument code is in place already; "T = ()" and the call follow it.
      EmitAssignment(target, {});
      EmitCall(CommandRecord(token.text), arguments);
      results.resize(arguments.start);
      if (t == 0) firstIsCall = true;
      operands.push_back(target);
      ++t;
      continue;
    }
    if (token.Is("=")) {
      operands.push_back(KeywordRecord("="));
      continue;
    }
    if (token.First() == '(') {
      const ResultRange arguments = CompileArguments(token.text);
      if (arguments.size() == 1) {
        operands.push_back(results[arguments.start]);
      } else {
        const int32_t constant = NewIntConstant(0);
        EmitAssignment(constant, {});
        operands.push_back(constant);
      }
      results.resize(arguments.start);
      continue;
    }
    operands.push_back(Operand(token));
  }
  tokens.resize(first);
  if (firstIsCall && operands.size() - operandStart == 1) {
    compiled.result = operands[operandStart];
    operands.resize(operandStart);
    return compiled;
  }
  const int32_t result = NewLocal();
  // The operands go onto the result stack for the emit.
  const ResultRange range{results.size(), results.size() + (operands.size() - operandStart)};
  results.insert(results.end(), operands.begin() + static_cast<ptrdiff_t>(operandStart), operands.end());
  operands.resize(operandStart);
  EmitAssignment(result, range);
  results.resize(range.start);
  compiled.result = result;
  return compiled;
}

// Whether the tokens from `first` on hold no group and no call: operands and signs, and table elements
// whose index is digits alone. Most expressions are of this kind.
bool Compiler::AreSimpleTokens(size_t first) const {
  const size_t end = tokens.size();
  for (size_t t = first; t < end; ++t) {
    const char c = tokens[t].First();
    if (c == '(' || c == '[') return false;
    if (t + 1 < end && tokens[t + 1].First() == '[') {
      if (tokens[t].sign != 0 || c == '"' || !IsDigitsIndex(tokens[t + 1].text)) return false;
      ++t;
    }
  }
  return true;
}

// CompileTokens for tokens that AreSimpleTokens: the operands in order, then R = (operands), with the
// code written in place.
void Compiler::CompileSimpleTokens(size_t first, Expression& compiled) {
  const size_t head = compiled.start;
  (void)CodeRoom(3);  // [R, "=", count] once R exists
  const size_t end = tokens.size();
  for (size_t t = first; t < end; ++t) {
    const Token& token = tokens[t];
    if (t + 1 < end && tokens[t + 1].First() == '[') {
      const std::string_view index = tokens[t + 1].text;
      EmitWord(NewElement(token.text, NumberValue(index.substr(1, index.size() - 2))));
      ++t;
      continue;
    }
    EmitWord(token.Is("=") ? KeywordRecord("=") : Operand(token));
  }
  tokens.resize(first);
  const size_t count = codeSize - head - 3;
  const int32_t result = NewLocal();
  code[head] = result;
  code[head + 1] = EqualsCommand();
  code[head + 2] = static_cast<int32_t>(count);
  NoteInstruction(result);
  NoteCall(code[head + 1], code.data() + head + 3, count);
  compiled.result = result;
}

int32_t Compiler::Operand(const Token& token) {
  if (token.sign != 0) return NewIntConstant(ParseScriptNumber(TokenText(token)));
  const std::string_view text = token.text;
  if (text[0] == '"') {
    const size_t close = text.find('"', 1);
    return NewStringLiteral(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  }
  if (StartsWithDigit(text) || ((text[0] == '+' || text[0] == '-') && StartsWithDigit(text.substr(1)))) {
    return NewIntConstant(NumberValue(text));
  }
  if (IsCommandWord(text)) return CommandRecord(text);
  if (text.size() == 1) return KeywordRecord(text);  // an operator sign: no table or string name is one byte
  if (source::IsFlagTableName(text)) return NewFlagName(text);
  if (source::IsStringTableName(text) || IsNamedString(text)) return NewStringVariable(text);
  return KeywordRecord(text);
}

}  // namespace script::compiler
