#include "script/source_checks.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/message_box.h"
#include "resources/script_texts.h"
#include "script/compiler_box.h"
#include "script/source_text.h"

namespace script {

namespace {

bool StartsComment(std::string_view text, size_t i) {
  return text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/';
}

// The index of the line feed that ends a comment starting at i (or the text's size).
size_t CommentEnd(std::string_view text, size_t i) {
  const size_t feed = text.find('\n', i);
  return feed == std::string_view::npos ? text.size() : feed;
}

// Checks 2 and 4: a pair of characters counted everywhere except in comments. The box shows the final
// count and the last line that started with the count at 0.
bool CheckPairBalance(std::string_view text, char open, char close, const char* format) {
  const source::ByteClasses classes;
  int32_t count = 0;
  int32_t line = 0;
  int32_t balancedLine = 0;
  size_t balancedStart = 0;
  bool inQuote = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (!inQuote && StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    if (c == '"') {
      inQuote = !inQuote;
    } else if (c == open) {
      ++count;
    } else if (c == close) {
      --count;
    } else if (c == '\n') {
      ++line;
      if (count == 0) {
        balancedLine = line;
        balancedStart = i + 1;
      }
    }
    i += classes.CharLength(text, i);
  }
  if (count == 0) return true;
  const std::string lineText = ScriptBytesForBox(LineTextFrom(text, balancedStart));
  ShowCompilerBox(FormatBoxText(format, count, balancedLine, lineText.c_str()), platform::MbOk);
  return false;
}

bool StartsWithTableName(std::string_view word) {
  for (std::string_view name : {"Flag", "GlobalFlag", "String", "GlobalString"}) {
    if (word.substr(0, name.size()) == name) return true;
  }
  return false;
}

bool IsForbiddenSecondSign(char c) {
  switch (c) {
    case '%': case '*': case '/': case '<': case '=': case '>':
      return true;
    default:
      return false;
  }
}
bool IsCalculationSign(char c) { return c == '+' || c == '-' || IsForbiddenSecondSign(c); }

// Check 5 at the calculation sign at `i`: true when the next character after blanks, tabs, line ends and
// comments is one of % * / < = >; `second` (optional) receives its index.
bool FollowedByForbiddenSign(std::string_view text, size_t i, size_t* second = nullptr) {
  size_t j = i + 1;
  while (j < text.size()) {
    const char next = text[j];
    if (next == ' ' || next == '\t' || next == '\r' || next == '\n') {
      ++j;
    } else if (StartsComment(text, j)) {
      j = CommentEnd(text, j);
    } else {
      break;
    }
  }
  if (second != nullptr) *second = j;
  return j < text.size() && IsForbiddenSecondSign(text[j]);
}

// True when the text passes all six checks, found in one pass over the bytes. Checks 1 to 5 share one
// quote state (a literal runs from a double quote outside comments to the next double quote); check 6 ends
// a literal also at a line feed, which only makes a difference where check 1 fails. Conservative: any sign
// of a fault gives false, and the checks themselves then run one by one with their boxes.
bool PassesEveryCheck(std::string_view text) {
  const source::ByteClasses classes;
  // Bytes that need a look of their own: outside literals every delimiter, tab, carriage return, line
  // feed and lead byte; inside a literal the quote, the line feed, the four counted brackets and lead bytes.
  std::array<bool, 256> outsideStop{};
  std::array<bool, 256> insideStop{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<uint8_t>(byte);
    outsideStop[b] = classes.IsDelimiter(b) || classes.IsLeadByte(b) || b == '\t' || b == '\r' || b == '\n';
    insideStop[b] = classes.IsLeadByte(b) || b == '"' || b == '\n' || b == '(' || b == ')' || b == '{' || b == '}';
  }
  const size_t size = text.size();
  int64_t parentheses = 0;
  int64_t braces = 0;
  int64_t brackets = 0;
  size_t wordStart = 0;  // start of the word before a "[" (check 3)
  bool inQuote = false;
  size_t i = 0;
  while (i < size) {
    if (inQuote) {
      while (i < size && !insideStop[static_cast<uint8_t>(text[i])]) ++i;
      if (i >= size) break;
      switch (text[i]) {
        case '"':
          inQuote = false;
          wordStart = i + 1;
          break;
        case '\n':
          return false;  // check 1
        case '(': ++parentheses; break;
        case ')': --parentheses; break;
        case '{': ++braces; break;
        case '}': --braces; break;
        default: break;  // a lead byte
      }
      i += classes.CharLength(text, i);
      continue;
    }
    while (i < size && !outsideStop[static_cast<uint8_t>(text[i])]) ++i;
    if (i >= size) break;
    const char c = text[i];
    if (classes.IsLeadByte(static_cast<uint8_t>(c))) {
      if (static_cast<uint8_t>(c) == 0x81 && i + 1 < size && static_cast<uint8_t>(text[i + 1]) == 0x40) {
        return false;  // check 6
      }
      i += classes.CharLength(text, i);
      continue;
    }
    if (StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    switch (c) {
      case '"': inQuote = true; break;
      case '(': ++parentheses; break;
      case ')': --parentheses; break;
      case '{': ++braces; break;
      case '}': --braces; break;
      case '[':
        if (!StartsWithTableName(text.substr(wordStart, i - wordStart))) return false;
        ++brackets;
        break;
      case ']': --brackets; break;
      case '%':
      case '*':
      case '+':
      case '-':
      case '/':
      case '<':
      case '=':
      case '>':
        if (FollowedByForbiddenSign(text, i)) return false;
        break;
      default:
        break;
    }
    // Every other byte that stops the skip is a one-byte delimiter, tab or line end: a word starts after it.
    wordStart = i + 1;
    ++i;
  }
  return parentheses == 0 && braces == 0 && brackets == 0;
}

}  // namespace

bool CheckQuotes(std::string_view text) {
  const source::ByteClasses classes;
  bool inQuote = false;
  bool failed = false;
  int32_t line = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (!inQuote && StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    if (c == '"') {
      inQuote = !inQuote;
    } else if (c == '\n') {
      ++line;
      if (inQuote) {
        failed = true;
        const std::string lineText = ScriptBytesForBox(LineTextFrom(text, i + 1));
        const int answer = ShowCompilerBox(
            FormatBoxText(resources::QuotationErrorFormat, line, lineText.c_str()), platform::MbRetryCancel);
        if (answer != platform::IdRetry) break;
      }
    }
    i += classes.CharLength(text, i);
  }
  return !failed;
}

bool CheckParentheses(std::string_view text) {
  return CheckPairBalance(text, '(', ')', resources::ParenthesisErrorFormat);
}

bool CheckBraces(std::string_view text) { return CheckPairBalance(text, '{', '}', resources::BraceErrorFormat); }

bool CheckBrackets(std::string_view text) {
  const source::ByteClasses classes;
  int32_t count = 0;
  int32_t line = 0;
  int32_t balancedLine = 0;
  size_t balancedStart = 0;
  size_t wordStart = 0;
  bool inQuote = false;
  bool failed = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (inQuote) {
      if (c == '"') {
        inQuote = false;
        wordStart = i + 1;
      } else if (c == '\n') {
        ++line;
        if (count == 0) {
          balancedLine = line;
          balancedStart = i + 1;
        }
      }
      i += classes.CharLength(text, i);
      continue;
    }
    if (StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    if (c == '[') {
      if (!StartsWithTableName(text.substr(wordStart, i - wordStart))) {
        failed = true;
        const std::string lineText = ScriptBytesForBox(LineTextFrom(text, balancedStart));
        ShowCompilerBox(
            FormatBoxText(resources::FlagDiscriminationErrorFormat, count, balancedLine, lineText.c_str()),
            platform::MbOk);
      }
      ++count;
    } else if (c == ']') {
      --count;
    } else if (c == '"') {
      inQuote = true;
    } else if (c == '\n') {
      ++line;
      if (count == 0) {
        balancedLine = line;
        balancedStart = i + 1;
      }
    }
    const size_t length = classes.CharLength(text, i);
    const uint8_t byte = static_cast<uint8_t>(c);
    if (length == 1 && (classes.IsDelimiter(byte) || c == '\t' || c == '\r' || c == '\n')) wordStart = i + 1;
    i += length;
  }
  if (count != 0) {
    const std::string lineText = ScriptBytesForBox(LineTextFrom(text, balancedStart));
    ShowCompilerBox(FormatBoxText(resources::BracketErrorFormat, count, balancedLine, lineText.c_str()),
                    platform::MbOk);
    return false;
  }
  return !failed;
}

bool CheckCalculationSigns(std::string_view text) {
  const source::ByteClasses classes;
  bool inQuote = false;
  bool failed = false;
  int32_t line = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (inQuote) {
      if (c == '"') inQuote = false;
      if (c == '\n') ++line;
      i += classes.CharLength(text, i);
      continue;
    }
    if (StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    if (c == '"') {
      inQuote = true;
    } else if (c == '\n') {
      ++line;
    } else if (IsCalculationSign(c)) {
      size_t j = 0;
      if (FollowedByForbiddenSign(text, i, &j)) {
        failed = true;
        const int answer = ShowCompilerBox(FormatBoxText(resources::CalculationErrorFormat, line, c, text[j]),
                                           platform::MbRetryCancel);
        if (answer != platform::IdRetry) break;
      }
    }
    i += classes.CharLength(text, i);
  }
  return !failed;
}

bool CheckFullWidthSpaces(std::string_view text) {
  const source::ByteClasses classes;
  bool inQuote = false;
  bool failed = false;
  int32_t line = 0;
  size_t lineStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
      inQuote = false;
      ++i;
      continue;
    }
    if (inQuote) {
      if (c == '"') inQuote = false;
      i += classes.CharLength(text, i);
      continue;
    }
    if (StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    if (c == '"') {
      inQuote = true;
    } else if (static_cast<uint8_t>(c) == 0x81 && i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) == 0x40) {
      failed = true;
      std::string_view lineText = LineTextFrom(text, lineStart);
      lineText = lineText.substr(0, lineText.find('\n'));
      const int answer = ShowCompilerBox(
          FormatBoxText(resources::FullWidthSpaceErrorFormat, line, ScriptBytesForBox(lineText).c_str()),
          platform::MbRetryCancel);
      if (answer != platform::IdRetry) break;
    }
    i += classes.CharLength(text, i);
  }
  return !failed;
}

bool RunSourceChecks(std::string_view text) {
  if (PassesEveryCheck(text)) return true;
  return CheckQuotes(text) && CheckParentheses(text) && CheckBrackets(text) && CheckBraces(text) &&
         CheckCalculationSigns(text) && CheckFullWidthSpaces(text);
}

std::string NormaliseSource(std::string_view text) {
  // One pass: comments go; outside literals tab, carriage return and line feed become blanks, and of a
  // run of blanks only one stays (the last; all are the same byte). Runs of other bytes are copied whole.
  const source::ByteClasses classes;
  std::array<bool, 256> outsideStop{};
  for (const char c : std::string_view(" \t\r\n\"/")) outsideStop[static_cast<uint8_t>(c)] = true;
  const size_t size = text.size();
  std::string normal(size, '\0');
  size_t out = 0;
  bool lastWasFreeBlank = false;  // the byte written last is a blank outside literals
  auto copy = [&](size_t from, size_t to) {
    if (to > from) {
      std::memcpy(normal.data() + out, text.data() + from, to - from);
      out += to - from;
      lastWasFreeBlank = false;
    }
  };
  size_t i = 0;
  while (i < size) {
    // Outside literals: copy up to the next blank, line end, quote or slash. A lead byte takes the next
    // byte with it, whatever that byte is.
    size_t j = i;
    while (j < size) {
      const auto b = static_cast<uint8_t>(text[j]);
      if (classes.IsLeadByte(b)) {
        j += classes.CharLength(text, j);
        continue;
      }
      if (outsideStop[b]) break;
      ++j;
    }
    copy(i, j);
    i = j;
    if (i >= size) break;
    const char c = text[i];
    if (c == '/') {
      if (StartsComment(text, i)) {
        i = CommentEnd(text, i);
      } else {
        copy(i, i + 1);
        ++i;
      }
      continue;
    }
    if (c != '"') {
      if (!lastWasFreeBlank) normal[out++] = ' ';
      lastWasFreeBlank = true;
      ++i;
      continue;
    }
    // A literal: copied whole with its quotes, up to the closing quote (or the end of the text).
    const size_t end = classes.LiteralEnd(text, i);
    copy(i, end);
    i = end;
  }
  normal.resize(out);
  return normal;
}

}  // namespace script
