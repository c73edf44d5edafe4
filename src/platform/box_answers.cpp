/*
 * Maps a message box's button set to its answers and their names, and writes the one-line report
 * of a box to standard error. FormatBoxLine builds the line with AppendEscaped and AnswerName, and
 * ReportBox prints it.
 */
#include "platform/box_answers.h"

#include <cstdio>

#include "platform/message_box.h"

namespace platform {
namespace {

// Line breaks ("\r\n", "\n" or a lone "\r") become the two characters "\n".
void AppendEscaped(std::string& out, std::string_view text) {
  // A CR LF pair counts as one break, so "a", CR, LF, "b" gives a\nb with a single escaped break,
  // not two.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (text[i] == '\n') {
      out += "\\n";
    } else {
      out += text[i];
    }
  }
}

}  // namespace

std::vector<int> BoxAnswers(unsigned buttonSet) {
  switch (buttonSet) {
    case MbOkCancel: return {IdOk, IdCancel};
    case MbAbortRetryIgnore: return {IdAbort, IdRetry, IdIgnore};
    case MbYesNoCancel: return {IdYes, IdNo, IdCancel};
    case MbYesNo: return {IdYes, IdNo};
    case MbRetryCancel: return {IdRetry, IdCancel};
    default: return {IdOk};
  }
}

int CancelLikeAnswer(unsigned buttonSet) {
  switch (buttonSet) {
    case MbOkCancel:
    case MbYesNoCancel:
    case MbRetryCancel: return IdCancel;
    case MbAbortRetryIgnore: return IdIgnore;
    case MbYesNo: return IdNo;
    default: return IdOk;
  }
}

std::string_view AnswerName(int answer) {
  switch (answer) {
    case IdOk: return "OK";
    case IdCancel: return "Cancel";
    case IdAbort: return "Abort";
    case IdRetry: return "Retry";
    case IdIgnore: return "Ignore";
    case IdYes: return "Yes";
    case IdNo: return "No";
    // An answer that is none of these prints as "?" rather than failing.
    default: return "?";
  }
}

std::string FormatBoxLine(std::string_view captionUtf8, std::string_view textUtf8, int answer) {
  std::string line = "box: ";
  AppendEscaped(line, captionUtf8);
  line += " | ";
  AppendEscaped(line, textUtf8);
  line += " | ";
  line += AnswerName(answer);
  line += '\n';
  return line;
}

void ReportBox(std::string_view captionUtf8, std::string_view textUtf8, int answer) {
  const std::string line = FormatBoxLine(captionUtf8, textUtf8, answer);
  // The line is built whole before this one fwrite and the flush, so it reaches stderr at once and
  // in a single write.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
