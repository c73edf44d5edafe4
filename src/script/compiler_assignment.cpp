// Assignments. Most right-hand sides are numbers, literals, signs and table elements indexed by digits,
// without calls or groups: their short form is compiled straight from the text into the records and code
// that RightHandSide, CompileTokens and the assignment make of them. CompileAssignment takes the short form
// where it applies (unless the compiler runs on its general path alone) and the general path otherwise.
#include <string_view>

#include "script/compiler_parser.h"

namespace script::compiler {

// "=" at `at`: the right-hand side after it, assigned to the pending word when that is a variable (and
// compiled to nothing otherwise). Returns where the statements go on.
size_t Compiler::CompileAssignment(size_t at, int32_t pending) {
  const bool assigns = pending >= 0 && records[pending].type != CodeRecordType::Command &&
                       records[pending].type != CodeRecordType::Keyword;
  if (assigns && shortForms) {
    size_t end = 0;
    if (CompileSimpleAssignment(at + 1, pending, end)) return end;
  }
  // The right-hand side is split into tokens while its end is found.
  const size_t firstToken = tokens.size();
  const size_t end = RightHandSide(at + 1);
  if (assigns) {
    ++depth;
    const Expression value = CompileTokens(firstToken);
    --depth;
    size_t position = 0;
    if (FindLastInstruction(value.start, value.result, position)) {
      NoteReplaced(code[position]);
      NoteInstruction(pending);
      code[position] = pending;
    } else {
      EmitAssignment(pending, {value.result});
    }
  }
  tokens.resize(firstToken);
  return end;
}

// Compiles `pending = right-hand side` where the right-hand side starts at `start`, when it is simple;
// `end` receives its end. False, with nothing emitted, when it is not.
[[gnu::always_inline]] inline bool Compiler::CompileSimpleAssignment(size_t start, int32_t pending, size_t& end) {
  size_t count = 0;
  size_t generic = 0;  // tokens as the general path counts them: an element is a word and a group
  bool joins = false;
  if (!ScanSimpleRightHandSide(start, end, count, generic, joins) || generic == 0) return false;
  if (generic == 2 && count == 2 && IsPlusOrMinusToken(simple[0]) && simple[1].kind == SimpleKind::Number) {
    // A sign and a number alone are one number.
    simple[1].sign = simple[0].text[0];
    simple[0] = simple[1];
    count = 1;
    generic = 1;
  } else if (joins && generic > 2) {
    JoinSimpleSigns(count);
  }
  if (generic == 1) {
    // One operand and no code: pending = (operand).
    const int32_t operand = SimpleOperand(simple[0]);
    const int32_t equals = EqualsCommand();
    int32_t* const to = CodeRoom(4);
    to[0] = pending;
    to[1] = equals;
    to[2] = 1;
    to[3] = operand;
    return true;
  }
  // R = (operands) with `pending` written over R: R is made and left unused.
  const size_t head = codeSize;
  (void)CodeRoom(3 + count);
  code[head] = pending;
  code[head + 2] = static_cast<int32_t>(count);  // code[head + 1]: "=", made after R
  for (size_t t = 0; t < count; ++t) {
    const SimpleToken& token = simple[t];
    int32_t operand = 0;
    if (token.kind == SimpleKind::Element) {
      operand = SimpleElement(token);
    } else if (token.kind == SimpleKind::Sign && token.text[0] == '=') {
      operand = KeywordRecord("=");
    } else {
      operand = SimpleOperand(token);
    }
    code[head + 3 + t] = operand;
  }
  (void)NewLocal();
  code[head + 1] = EqualsCommand();
  return true;
}

// A sign directly before a number that follows another sign joins the number, as JoinSigns joins it.
inline void Compiler::JoinSimpleSigns(size_t& count) {
  size_t joined = 0;
  for (size_t t = 0; t < count; ++t) {
    if (joined >= 2 && simple[t].kind == SimpleKind::Number && IsPlusOrMinusToken(simple[joined - 1]) &&
        simple[joined - 2].kind == SimpleKind::Sign) {
      simple[t].sign = simple[joined - 1].text[0];
      simple[joined - 1] = simple[t];
      continue;
    }
    simple[joined++] = simple[t];
  }
  count = joined;
}

bool Compiler::IsPlusOrMinusToken(const SimpleToken& token) {
  return token.kind == SimpleKind::Sign && (token.text[0] == '+' || token.text[0] == '-');
}

// The right-hand side from `start`, read as RightHandSide reads it, into `simple`: false when a group,
// a call or more than MaxSimpleTokens tokens make it not simple. `generic` receives the number of tokens
// RightHandSide would make, `joins` whether a sign may join a number.
[[gnu::always_inline]] inline bool Compiler::ScanSimpleRightHandSide(size_t start, size_t& end, size_t& count, size_t& generic, bool& joins) {
  const char* const bytes = text.data();
  const size_t size = text.size();
  bool operandExpected = true;
  bool signAfterSign = false;  // the last token is "+" or "-" after a sign: a number would join it
  size_t j = start;
  count = 0;
  generic = 0;
  while (true) {
    if (j < size && bytes[j] == ' ') ++j;  // normalised text has no two blanks in a row
    if (j >= size) break;
    const TextByte kind = textBytes[static_cast<uint8_t>(bytes[j])];
    if (count == MaxSimpleTokens) return false;
    SimpleToken& token = simple[count];
    token.text = bytes + j;
    token.sign = 0;
    if (kind == TextByte::Sign || kind == TextByte::Equals) {
      const char c = bytes[j];
      signAfterSign = (c == '+' || c == '-') && count > 0 && simple[count - 1].kind == SimpleKind::Sign;
      token.kind = SimpleKind::Sign;
      token.size = 1;
      ++count;
      ++generic;
      ++j;
      operandExpected = true;
      continue;
    }
    if (!operandExpected && (kind == TextByte::Word || kind == TextByte::Lead)) {
      // A word after an operand ends the right-hand side; the statements go on with it.
      const TableName name = TableNameAt(bytes + j);
      knownWordStart = j;
      knownWordEnd = name != TableName::None ? j + TableNameLength(name) : classes.WordEnd(text, j);
      knownWordName = name;
      end = j;
      return true;
    }
    size_t tokenEnd = 0;
    switch (kind) {
      case TextByte::Digit: {
        size_t digitsEnd = 0;
        token.decimal = ReadDecimal(bytes, j, size, digitsEnd, token.value);
        // What follows the digits in the same word is read and ignored.
        const bool wordGoesOn = digitsEnd < size && IsWordByte(textBytes[static_cast<uint8_t>(bytes[digitsEnd])]);
        tokenEnd = wordGoesOn ? classes.WordEnd(text, digitsEnd) : digitsEnd;
        token.kind = SimpleKind::Number;
        joins = joins || signAfterSign;
        break;
      }
      case TextByte::Quote: {
        // The end as LiteralEnd finds it. The literal's text runs to the first '"' byte after the opening
        // one: the closing quote, unless a '"' is the second byte of a double-byte character.
        size_t k = j + 1;
        bool pairedQuote = false;
        while (k < size) {
          const auto byte = static_cast<uint8_t>(bytes[k]);
          if (byte == '"') break;
          if (classes.IsLeadByte(byte) && k + 1 < size) {
            pairedQuote = pairedQuote || bytes[k + 1] == '"';
            k += 2;
          } else {
            ++k;
          }
        }
        tokenEnd = k < size ? k + 1 : size;
        token.literalSize = pairedQuote ? std::string_view::npos : k - j - 1;
        token.kind = SimpleKind::Literal;
        break;
      }
      case TextByte::Word:
      case TextByte::Lead: {
        const TableName name = TableNameAt(bytes + j);
        tokenEnd = name != TableName::None ? j + TableNameLength(name) : classes.WordEnd(text, j);
        const std::string_view word(bytes + j, tokenEnd - j);
        const bool table = name != TableName::None || source::IsFlagTableName(word) || source::IsStringTableName(word);
        if (!table && !IsNamedString(word)) {
          if (IsCommandWord(word)) return false;  // a call, or a command name as operand
          knownWordStart = j;  // the statements go on with this word
          knownWordEnd = tokenEnd;
          knownWordName = name;
          end = j;
          return true;
        }
        token.kind = SimpleKind::Word;
        if (tokenEnd < size && bytes[tokenEnd] == '[') {
          size_t digitsEnd = 0;
          token.decimal = ReadDecimal(bytes, tokenEnd + 1, size, digitsEnd, token.value);
          if (!table || digitsEnd == tokenEnd + 1 || digitsEnd >= size || bytes[digitsEnd] != ']') return false;
          token.kind = SimpleKind::Element;
          token.indexSize = static_cast<uint32_t>(digitsEnd - tokenEnd - 1);
          token.size = static_cast<uint32_t>(tokenEnd - j);
          ++generic;
          tokenEnd = digitsEnd + 1;
        }
        break;
      }
      case TextByte::OpenParen:
      case TextByte::OpenBracket:
        return false;
      default:  // , : ; { } and the delimiters that start no operand end the right-hand side
        end = j;
        return true;
    }
    if (token.kind != SimpleKind::Element) token.size = static_cast<uint32_t>(tokenEnd - j);
    signAfterSign = false;
    operandExpected = false;
    ++count;
    ++generic;
    j = tokenEnd;
  }
  end = j;
  return true;
}

// A token's operand record, as Operand makes it: plain numbers, literals and signs inline, the rest
// through OtherSimpleOperand.
inline int32_t Compiler::SimpleOperand(const SimpleToken& token) {
  switch (token.kind) {
    case SimpleKind::Number:
      if (token.sign == 0 && token.decimal) return NewIntConstant(token.value);
      break;
    case SimpleKind::Literal:
      if (token.literalSize != std::string_view::npos) {
        return NewStringLiteral(std::string_view(token.text + 1, token.literalSize));
      }
      break;
    case SimpleKind::Sign:
      return SignOperand(token.text);
    default:
      break;
  }
  return OtherSimpleOperand(token);
}

// Operand for the sign at `at` (one byte): a command when the sign names one, else its keyword. Of the
// keywords a simple right-hand side makes, only "^" may name a label (see NoteCall).
inline int32_t Compiler::SignOperand(const char* at) {
  const auto c = static_cast<uint8_t>(*at);
  const std::string_view sign(at, 1);
  if (signIsCommand[c]) return CommandRecord(sign);
  const int32_t keyword = KeywordRecord(sign);
  if (c == '^' && records[keyword].type == CodeRecordType::Keyword) checkLabels = true;
  return keyword;
}

[[gnu::noinline]] int32_t Compiler::OtherSimpleOperand(const SimpleToken& token) {
  const std::string_view text(token.text, token.size);
  switch (token.kind) {
    case SimpleKind::Number:
      if (token.sign != 0) {
        joinedText.assign(1, token.sign);
        joinedText.append(text);
        return NewIntConstant(ParseScriptNumber(joinedText));
      }
      return NewIntConstant(token.decimal ? token.value : NumberValue(text));
    case SimpleKind::Literal: {
      // The literal's own bytes are short and in the cache: found byte by byte instead of by a call.
      size_t close = 1;
      while (close < text.size() && text[close] != '"') ++close;
      return NewStringLiteral(text.substr(1, close - 1));
    }
    default:
      return Operand(Token{text});
  }
}

inline int32_t Compiler::SimpleElement(const SimpleToken& token) {
  const std::string_view name(token.text, token.size);
  return NewElement(name, token.decimal ? token.value
                                        : NumberValue(std::string_view(token.text + token.size + 1, token.indexSize)));
}

}  // namespace script::compiler
