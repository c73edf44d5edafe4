// The buttons of a message box's flag, its answers and the line every box leaves on standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The answers of the button set (flags & MbButtonMask), in the order the buttons stand; an unknown set is
// OK alone.
std::vector<int> BoxAnswers(unsigned buttonSet);
// The answer that neither retries nor ends the program: OK for OK alone, Cancel for OK/Cancel,
// Yes/No/Cancel and Retry/Cancel, Ignore for Abort/Retry/Ignore, No for Yes/No. Also the answer of
// Escape and of the close button.
int CancelLikeAnswer(unsigned buttonSet);
// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes" or "No".
std::string_view AnswerName(int answer);
// "box: CAPTION | TEXT | ANSWER\n" with line breaks written as "\n".
std::string FormatBoxLine(std::string_view captionUtf8, std::string_view textUtf8, int answer);
// Writes the line to standard error in one piece.
void ReportBox(std::string_view captionUtf8, std::string_view textUtf8, int answer);

}  // namespace platform
