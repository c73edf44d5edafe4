// The automation script a test hands the program, with its limits scaled (support/time_scale.h): every
// `wait-input` and `wait-frames` line waits up to its limit times the factor, a missing limit being the
// program's default of 10000 ms. Everything else stays as written, `wait MS` and `clock step MS` too (the
// time they let pass is what the test is about), and so do the line numbers, which the program's
// "automation: timeout at line N" and "automation: error at line N" refer to.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// The script with each wait-input and wait-frames limit multiplied by the factor (rounded up, at most the
// largest limit the program accepts). The lines are read as the program reads them, with its own parser:
// blank lines, "#" comments, blanks around the words, CR LF ends, hexadecimal numbers. A script the program
// would refuse is returned unchanged, so that the program reports the same error at the same line.
std::string ScaleAutomationLimits(std::string_view script, double factor);

}  // namespace testsupport
