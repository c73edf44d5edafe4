#include "script/source_checks.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/message_box.h"
#include "resources/script_texts.h"
#include "script/compiler_box.h"
#include "script/source_one_pass.h"
#include "script/source_text.h"

namespace script {

namespace {

// Reads source text a character at a time as the six checks read it: a comment, from "//" outside a
// literal to its line feed, is passed over; a double quote opens or closes a literal; a lead byte takes the
// next byte with it, so the second byte of a double-byte character is never taken for a quote, a slash or a
// line feed; line feeds are counted. Each check looks at the characters it is handed and whether they lie
// in a literal.
class SourceScanner {
 public:
  // Whether a line feed inside a literal ends it (check 6 reads literals so) or belongs to it.
  enum class LineFeed { InLiteral, EndsLiteral };

  explicit SourceScanner(std::string_view text, LineFeed lineFeed = LineFeed::InLiteral)
      : text(text), lineFeedEndsLiteral(lineFeed == LineFeed::EndsLiteral) {}

  // Moves to the next character outside comments; false at the end of the text.
  bool Next() {
    if (length != 0) {
      // What the character just read changes for the next one.
      const char c = text[at];
      if (c == '"') {
        inLiteral = !inLiteral;
      } else if (c == '\n') {
        ++line;
        if (lineFeedEndsLiteral) inLiteral = false;
      }
      at += length;
    }
    if (!inLiteral && at + 1 < text.size() && text[at] == '/' && text[at + 1] == '/') {
      const size_t feed = text.find('\n', at);
      at = feed == std::string_view::npos ? text.size() : feed;
    }
    if (at >= text.size()) {
      length = 0;
      return false;
    }
    length = classes.CharLength(text, at);
    return true;
  }

  char Byte() const { return text[at]; }  // the character's first byte
  size_t At() const { return at; }
  size_t Length() const { return length; }  // 1 or 2 bytes
  // Whether the character lies in a literal; an opening quote does not, a closing one does.
  bool InLiteral() const { return inLiteral; }
  // The character's line: the line feeds before it.
  int32_t Line() const { return line; }

 private:
  const source::ByteClasses& classes = source::CurrentClasses();
  std::string_view text;
  bool lineFeedEndsLiteral;
  bool inLiteral = false;
  size_t at = 0;
  size_t length = 0;  // 0 before the first character and at the end
  int32_t line = 0;
};

// Checks 2 and 4: a pair of characters counted everywhere except in comments. The box shows the final
// count and the last line that started with the count at 0.
bool CheckPairBalance(std::string_view text, char open, char close, const char* format) {
  int32_t count = 0;
  int32_t balancedLine = 0;
  size_t balancedStart = 0;
  SourceScanner scan(text);
  while (scan.Next()) {
    const char c = scan.Byte();
    if (c == open) {
      ++count;
    } else if (c == close) {
      --count;
    } else if (c == '\n' && count == 0) {
      balancedLine = scan.Line() + 1;
      balancedStart = scan.At() + 1;
    }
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
bool IsBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool CheckQuotes(std::string_view text) {
  bool failed = false;
  SourceScanner scan(text);
  while (scan.Next()) {
    if (scan.Byte() != '\n' || !scan.InLiteral()) continue;
    failed = true;
    const std::string lineText = ScriptBytesForBox(LineTextFrom(text, scan.At() + 1));
    const int answer = ShowCompilerBox(
        FormatBoxText(resources::QuotationErrorFormat, scan.Line() + 1, lineText.c_str()), platform::MbRetryCancel);
    if (answer != platform::IdRetry) break;
  }
  return !failed;
}

bool CheckParentheses(std::string_view text) {
  return CheckPairBalance(text, '(', ')', resources::ParenthesisErrorFormat);
}

bool CheckBraces(std::string_view text) { return CheckPairBalance(text, '{', '}', resources::BraceErrorFormat); }

bool CheckBrackets(std::string_view text) {
  const source::ByteClasses& classes = source::CurrentClasses();
  int32_t count = 0;
  int32_t balancedLine = 0;
  size_t balancedStart = 0;
  size_t wordStart = 0;  // where the word before a "[" began
  bool failed = false;
  SourceScanner scan(text);
  while (scan.Next()) {
    const char c = scan.Byte();
    const size_t i = scan.At();
    if (c == '\n' && count == 0) {
      balancedLine = scan.Line() + 1;
      balancedStart = i + 1;
    }
    if (scan.InLiteral()) {
      if (c == '"') wordStart = i + 1;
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
    }
    const uint8_t byte = static_cast<uint8_t>(c);
    if (scan.Length() == 1 && (classes.IsDelimiter(byte) || IsBlankOrLineEnd(c))) wordStart = i + 1;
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
  bool failed = false;
  SourceScanner scan(text);
  while (scan.Next()) {
    const char c = scan.Byte();
    if (scan.InLiteral() || !IsCalculationSign(c)) continue;
    // The next character after blanks, line ends and comments.
    SourceScanner ahead = scan;
    bool more = ahead.Next();
    while (more && IsBlankOrLineEnd(ahead.Byte())) more = ahead.Next();
    if (!more || !IsForbiddenSecondSign(ahead.Byte())) continue;
    failed = true;
    const int answer = ShowCompilerBox(FormatBoxText(resources::CalculationErrorFormat, scan.Line(), c, ahead.Byte()),
                                       platform::MbRetryCancel);
    if (answer != platform::IdRetry) break;
  }
  return !failed;
}

bool CheckFullWidthSpaces(std::string_view text) {
  bool failed = false;
  size_t lineStart = 0;
  SourceScanner scan(text, SourceScanner::LineFeed::EndsLiteral);
  while (scan.Next()) {
    const size_t i = scan.At();
    if (scan.Byte() == '\n') lineStart = i + 1;
    if (scan.InLiteral() || static_cast<uint8_t>(text[i]) != 0x81) continue;
    if (i + 1 >= text.size() || static_cast<uint8_t>(text[i + 1]) != 0x40) continue;
    failed = true;
    std::string_view lineText = LineTextFrom(text, lineStart);
    lineText = lineText.substr(0, lineText.find('\n'));
    const int answer = ShowCompilerBox(
        FormatBoxText(resources::FullWidthSpaceErrorFormat, scan.Line(), ScriptBytesForBox(lineText).c_str()),
        platform::MbRetryCancel);
    if (answer != platform::IdRetry) break;
  }
  return !failed;
}

namespace {

bool RunEachCheck(std::string_view text) {
  return CheckQuotes(text) && CheckParentheses(text) && CheckBrackets(text) && CheckBraces(text) &&
         CheckCalculationSigns(text) && CheckFullWidthSpaces(text);
}

}  // namespace

bool RunSourceChecks(std::string_view text) { return PassesEveryCheck(text) || RunEachCheck(text); }

bool CheckAndNormaliseSource(std::string_view text, SourcePass pass, char* normal, size_t& normalSize,
                             SourceCounts& counts) {
  if (pass == SourcePass::Fused && CheckAndNormalise(text, normal, normalSize, counts)) return true;
  if (!RunEachCheck(text)) return false;
  const std::string normalised = NormaliseSource(text);
  normalSize = normalised.size();
  std::memcpy(normal, normalised.data(), normalSize);
  counts = CountSource(normalised);
  return true;
}

}  // namespace script
