// The demo's title music as the running program plays it: it starts, plays on without a hole of silence,
// and the soundfont's samples it needs, not the whole soundfont's, are in memory.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime_library_names.h"
#include "support/demo_game.h"
#include "support/game_run.h"
#include "support/process_status.h"
#include "support/sound_maker.h"
#include "support/temp_folder.h"

namespace {

constexpr long Rate = 44100;

// The sanitizer the program runs under, whose shadow memory and allocator add to its resident size.
enum class Sanitizer { None, Address, Thread };
constexpr Sanitizer BuiltWith() {
#if defined(__SANITIZE_THREAD__)
  return Sanitizer::Thread;
#elif defined(__SANITIZE_ADDRESS__)
  return Sanitizer::Address;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
  return Sanitizer::Thread;
#elif __has_feature(address_sanitizer)
  return Sanitizer::Address;
#endif
#endif
  return Sanitizer::None;
}

struct TitleRun {
  testsupport::GameRunResult run;
  long musicAt = -1;  // the frame where the music is first heard; -1 when it is not
  long peakKb = -1;   // the process's peak resident size when the run ended
  std::vector<int16_t> samples;
};

// Runs the demo up to its title and on for four seconds of its music (of the title, when no music is heard
// as FluidSynth's library cannot be opened), and reads the process's peak resident size just before the
// run ends. The title is shown once the snapshot after its wait for the player exists; the music is the
// first sound from then on.
TitleRun RunTitle(const testsupport::TempFolder& demo, bool withMusic) {
  testsupport::TempFolder capture;
  testsupport::TempFolder libraries;
  libraries.Write(platform::FluidSynthLibrary, std::string());
  testsupport::GameRunOptions options{
      .automation = std::string(testsupport::ReachTitle) + "snapshot " + demo.File("title.png") + "\n",
      .environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture.File("out.raw")}}};
  if (!withMusic) options.environment.emplace_back("LD_LIBRARY_PATH", libraries.path().string());
  testsupport::GrowingCapture heard(capture.File("out.raw"));
  TitleRun result;
  long titleAt = -1;
  options.killSignal = SIGTERM;
  options.killWhenProcess = [&](int process) {
    if (titleAt < 0 && !demo.Exists("title.png")) return false;
    const long frames = static_cast<long>(heard.Update().size() / 2);
    if (titleAt < 0) titleAt = frames;
    if (withMusic && result.musicAt < 0) result.musicAt = heard.FirstFrameAbove(300, static_cast<size_t>(titleAt));
    const long from = withMusic ? result.musicAt : titleAt;
    if (from < 0 || frames < from + 4 * Rate) return false;
    result.peakKb = testsupport::ProcessStatusKb(process, "VmHWM");
    return true;
  };
  result.run = testsupport::RunGame(demo.path(), options);
  result.samples = testsupport::ReadCapture(capture.File("out.raw"));
  std::filesystem::remove(demo.File("title.png"));
  return result;
}

TEST(DemoMusic, TheTitleMusicPlaysWithoutAHoleAndWithoutTheWholeSoundfontInMemory) {
  testsupport::TempFolder demo;
  ASSERT_TRUE(testsupport::BuildDemoGame(demo));
  const TitleRun music = RunTitle(demo, true);
  ASSERT_EQ(music.run.exitCode, 0) << music.run.errorOutput;
  ASSERT_GE(music.musicAt, 0) << "the title's music";
  ASSERT_GT(music.peakKb, 0);

  // Four seconds of the music, 10 ms at a time: none is silent (its quietest moments keep some hundredths
  // of full scale).
  int quietest = 32767;
  long quietestAt = -1;
  for (long at = music.musicAt; at + Rate / 100 <= music.musicAt + 4 * Rate; at += Rate / 100) {
    const int peak =
        testsupport::PeakInFrames(music.samples, static_cast<size_t>(at), static_cast<size_t>(at + Rate / 100));
    if (peak < quietest) {
      quietest = peak;
      quietestAt = at;
    }
  }
  EXPECT_GT(quietest, 100) << "a hole of silence " << (quietestAt - music.musicAt) * 1000 / Rate
                           << " ms into the music";

  // What the music adds to the title's peak resident size, against the title without it (FluidSynth's
  // library unopenable): the whole soundfont's samples are 141 MB; the soundfont's list of presets, the
  // music's own presets and those every channel holds after a reset some 35 MB. Sanitizers add memory of
  // their own, more the more the program allocates: the address sanitizer some 50 MB with the music's
  // presets, 170 MB with the whole soundfont; the thread sanitizer's shadow memory is a multiple of all
  // the program touches, which leaves nothing to compare.
  if (BuiltWith() == Sanitizer::Thread) return;
  const TitleRun silent = RunTitle(demo, false);
  ASSERT_EQ(silent.run.exitCode, 0) << silent.run.errorOutput;
  ASSERT_GT(silent.peakKb, 0);
  EXPECT_LE(music.peakKb - silent.peakKb, (BuiltWith() == Sanitizer::Address ? 100 : 60) * 1024)
      << "peak resident size " << music.peakKb << " KB with the music, " << silent.peakKb << " KB without";
}

}  // namespace
