// Running a fixture game under the held game clock and taking its picture at exact times, as the tests
// of animations, transitions and particles do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace testsupport {

// Runs the game (its "start.mvs" waits for the player before the lines under test): once it waits, the
// clock is held, the automation lines of `beforeClick` run (such as "seed 7"), a click lets the script go
// on and "clock step 0" lets it run up to its first wait on the clock. Then for each step the held clock
// moves that many ms and the picture is taken. Returns each picture's pixels (0xRRGGBB, rows top-down);
// a missing or unreadable picture is a test failure and gives no pixels. The run must end with status 0.
std::vector<std::vector<uint32_t>> RunHeldClockSteps(const TempFolder& game, const std::vector<uint32_t>& steps,
                                                     const std::string& beforeClick = "");

}  // namespace testsupport
