// The bundled demo game for the end-to-end tests: built into a folder by demo/build.py, its pictures read
// back from its archive, and the automation that brings a run to its title.
#pragma once

#include "graphics/decoded_image.h"
#include "support/temp_folder.h"

namespace testsupport {

// Builds the demo game into the folder; false when demo/build.py fails.
[[nodiscard]] bool BuildDemoGame(const TempFolder& folder);
// Builds the demo game into the folder; a failed build fails the test.
void BuildDemo(const TempFolder& demo);
// A picture of the demo's archive, as our decoder reads it (empty, with a failure, when missing).
graphics::DecodedImage ArchivedPicture(const TempFolder& demo, const char* name);

// The demo opens with a movie that a click skips, then its title waits for the player: the automation up
// to that wait. The bounds are generous: before the title waits, its MIDI music loads the General MIDI
// soundfont, which takes seconds in a sanitizer build on a busy machine.
inline constexpr const char* ReachTitle = "wait-input 60000\nclick 320 240\nwait-input 60000\n";

}  // namespace testsupport
