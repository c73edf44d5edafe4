// Running the real program headless on a fixture game folder, as the end-to-end tests do.
#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace testsupport {

struct GameRunOptions {
  // Automation script text; none when empty. Its wait-input and wait-frames limits are multiplied by the
  // tests' time factor (support/automation_limits.h).
  std::string automation;
  std::vector<std::string> arguments;
  bool chineseEdition = false;     // run morv-gb instead of morv
  // The run is killed and reported as a timeout after this, multiplied by the tests' time factor
  // (support/time_scale.h).
  int timeoutMs = 60000;
  // Further environment of the run, set after the headless defaults (so SDL_AUDIODRIVER may be replaced,
  // for example by "disk" with SDL_DISKAUDIOFILE to capture what the program plays).
  std::vector<std::pair<std::string, std::string>> environment;
  // A memory ceiling in MB, 0 for none: the run is killed and reported as over the limit once its resident
  // size passes it; in builds without sanitizers (which reserve vast address ranges for their shadow
  // memory) the program's address space is also limited to it with setrlimit before it starts.
  int memoryLimitMb = 0;
  // Asked about once a millisecond while the program runs: once it answers true, the program is killed
  // (GameRunResult::killed). For a test that must end a run at a moment it finds from what the program
  // does, such as a file appearing, rather than at a fixed time.
  std::function<bool()> killWhen;
  // The same, asked with the program's process id, for a test that reads what the system shows of the
  // running program (/proc/PROCESS/maps, say).
  std::function<bool(int process)> killWhenProcess;
  // The signal that killWhen or killWhenProcess sends. SIGKILL ends the run there; another (SIGTERM, as a
  // logout sends) is the program's to handle: the run goes on until the program ends (or the timeout) and
  // its exit status is kept.
  int killSignal = SIGKILL;
  // Standard error is a pipe whose reader has gone (`morv 2>&1 | tee log` with the terminal then closed):
  // every line the program writes there fails. GameRunResult::errorOutput stays empty.
  bool errorReaderGone = false;
};

struct GameRunResult {
  int exitCode = -1;      // the process's exit status; -1 when a signal ended it or it timed out
  bool timedOut = false;
  bool killed = false;    // ended by GameRunOptions::killWhen or killWhenProcess (sent its killSignal)
  int endSignal = 0;      // the signal that ended the process (11 for a segmentation fault); 0 when it exited
  bool overMemoryLimit = false;  // killed for passing memoryLimitMb
  int64_t peakMemoryKb = 0;      // the program's largest resident size
  std::string errorOutput;  // everything the program wrote to standard error
  // The "box: CAPTION | TEXT | ANSWER" lines, without the "box: " prefix, in order.
  std::vector<std::string> Boxes() const;
  // True when a box line equals the text, or begins with the prefix.
  bool HasBox(std::string_view box) const;
  bool HasBoxStartingWith(std::string_view prefix) const;
};

// Runs the program with the folder as its working directory, headless (SDL dummy drivers).
GameRunResult RunGame(const std::filesystem::path& folder, const GameRunOptions& options = {});

// Makes the run show its windows on the X server at `display` (":N") instead of headless. The display's own
// libraries keep a few allocations until the end, so leaks are not reported there (every headless run
// checks them).
void ShowOnDisplay(GameRunOptions& options, const std::string& display);

// Writes the script (source text, CR LF lines) as "start.mvs" with an end mark after it: a short wait, then
// a picture that is missing, whose box is the wait at which the picture shown is taken ("shot.png" in the
// folder). The run ends by itself soon after.
GameRunResult RunToSnapshot(const TempFolder& game, const std::string& script);

// The renderer a game folder's "System.dat" chooses ("SYSTEM CONFIG"'s render mode: 0 software, 1
// accelerated): a first run with an empty "start.mvs" writes the file, which is then patched. Write the
// game's own "start.mvs" afterwards. False when the run or the file fails.
[[nodiscard]] bool ChooseRenderMode(const TempFolder& game, uint32_t renderMode);

// The renderers a picture test runs in, and the suffix of the accelerated cases' names.
enum class Renderer { Software, Accelerated };
inline const char* RendererSuffix(Renderer renderer) { return renderer == Renderer::Accelerated ? "_Accelerated" : ""; }

// Little-endian 32-bit value at an offset of a byte image (0 when outside).
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset);
// GlobalFlag[index] as a "System.dat" image stores it (the flag area follows the 104-byte header).
int32_t GlobalFlagIn(const std::vector<uint8_t>& systemData, int index);

}  // namespace testsupport
