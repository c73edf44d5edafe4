#include "script/source_checks.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/message_box.h"
#include "resources/script_texts.h"
#include "script/compiler_box.h"
#include "script/source_one_pass.h"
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
      if (!source::StartsWithTableName(text.substr(wordStart, i - wordStart))) {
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

}  // namespace script
