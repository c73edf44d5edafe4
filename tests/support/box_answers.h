// Answers for the message boxes a test's code shows in-process, given as an automation script would give
// them ("box Retry\nbox Ignore\n"); boxes past the script answer themselves as headless boxes do.
#pragma once

#include <string_view>

namespace testsupport {

// Starts the automation with the script's answers; the test fails when the script does not parse.
void PrepareBoxAnswers(std::string_view script);

}  // namespace testsupport
