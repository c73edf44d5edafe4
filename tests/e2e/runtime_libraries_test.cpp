// The libraries of the movie decoder, the MIDI synthesiser, the CD reader and the accelerated renderer as
// the running program has them: none is mapped after a start, and a game's first movie, MIDI piece, CD
// track or accelerated frame maps only its own (the program's memory map is read while it waits for the
// player). A library that cannot be opened (an empty file of its name found first on LD_LIBRARY_PATH) is
// met as a failed device: the movie's error box, a silent piece or track, the accelerated renderer's box,
// and the game goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime_library_names.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/media_maker.h"
#include "support/sound_maker.h"
#include "support/temp_folder.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::TempFolder;

// The libraries watched, by the start of their file names in the memory map.
constexpr const char* AvCodec = "libavcodec.so";
constexpr const char* FluidSynth = "libfluidsynth.so";
constexpr const char* Egl = "libEGL.so";
constexpr const char* Gles = "libGLESv2.so";
constexpr const char* Cdio = "libcdio.so";
constexpr const char* Watched[] = {AvCodec, FluidSynth, Egl, Gles, Cdio};

// The watched libraries that the process maps.
std::set<std::string> MappedLibraries(int process) {
  std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
  std::set<std::string> mapped;
  std::string line;
  while (std::getline(maps, line)) {
    const size_t slash = line.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string name = line.substr(slash + 1);
    for (const char* library : Watched)
      if (name.rfind(library, 0) == 0) mapped.insert(library);
  }
  return mapped;
}

std::string Names(const std::set<std::string>& libraries) {
  std::string text;
  for (const std::string& library : libraries) text += (text.empty() ? "" : ", ") + library;
  return "{" + text + "}";
}

// A game that has a movie, a MIDI piece and a disc at hand: the movie half a second of red with a tone, the
// piece two notes, the disc two tracks of tones.
class GameWithMedia : public testing::Test {
 protected:
  void SetUp() override {
    game.Write("system.mvg", MakeMvg({.colour = MakeBmp({.values = {0}})}));
    game.Write("a.mid", testsupport::MakeMidiFile(2, 300, 100, 69, 79));
    ASSERT_TRUE(testsupport::MakeMovie(game.File("clip.mpg"), {{0xFF0000, 500}}, 32, 24, 1000.0));
    cue = testsupport::WriteCdImage(disc, "Disc",
                                    {testsupport::CdTrackTone{441.0, 2}, testsupport::CdTrackTone{882.0, 2}});
  }
  TempFolder game;
  TempFolder disc;
  std::string cue;
};

struct UseCase {
  const char* name;
  std::string script;  // what the game uses before it waits
  bool accelerated;    // the render mode "System.dat" chooses
  std::set<std::string> mapped;
};

const UseCase useCases[] = {
    {"AnEmptyScript", "", false, {}},
    {"AMovie", "MoviePlay(\"clip.mpg\")\r\n", false, {AvCodec}},
    {"AMidiPiece", "MIDIPlay(\"a.mid\")\r\nWait(200)\r\n", false, {FluidSynth}},
    {"ACdTrack", "CD(1)\r\nWait(200)\r\n", false, {Cdio}},
    {"TheAcceleratedMode", "", true, {Egl, Gles}},
};

void PrintTo(const UseCase& use, std::ostream* out) { *out << use.name; }

class LibrariesMapped : public GameWithMedia, public testing::WithParamInterface<UseCase> {};

TEST_P(LibrariesMapped, AreOnlyThoseOfWhatTheGameUsed) {
  const UseCase& use = GetParam();
  if (use.accelerated) ASSERT_TRUE(testsupport::ChooseRenderMode(game, 1));
  // The missing picture's box tells the automation that the game waits; the map is read in its long wait.
  game.Write("start.mvs", use.script + "GraphicLoadHide(-100, \"waiting.bmp\")\r\nWait(600000)\r\n");
  std::set<std::string> mapped;
  bool read = false;
  testsupport::GameRunOptions options;
  options.automation = "wait-input 60000\nsnapshot " + game.File("waiting.png") + "\n";
  options.environment = {{"MORV_CD", cue}};
  // The MIDI synthesizer's library is opened by the MIDI thread, which may not have done so yet when the
  // script waits: the map is read again until it shows what is expected, or for at most 30 s.
  std::chrono::steady_clock::time_point waiting;
  options.killWhenProcess = [&](int process) {
    if (!game.Exists("waiting.png")) return false;
    if (!read) waiting = std::chrono::steady_clock::now();
    mapped = MappedLibraries(process);
    read = true;
    return mapped == use.mapped || std::chrono::steady_clock::now() - waiting > std::chrono::seconds(30);
  };
  const testsupport::GameRunResult run = testsupport::RunGame(game.path(), options);
  ASSERT_TRUE(read) << run.errorOutput;
  EXPECT_TRUE(run.HasBoxStartingWith("File Access Error | filename:waiting.bmp")) << run.errorOutput;
  EXPECT_EQ(mapped, use.mapped) << "mapped " << Names(mapped) << ", expected " << Names(use.mapped);
}

INSTANTIATE_TEST_SUITE_P(Uses, LibrariesMapped, testing::ValuesIn(useCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnopenableCase {
  const char* name;
  const char* library;  // the soname that cannot be opened
  std::string script;   // uses the device twice, then sets GlobalFlag[5]
  bool accelerated;
  const char* report;   // the program's one line about the library, from its start
  const char* box;      // what the game shows each time; nothing when null
};

const UnopenableCase unopenableCases[] = {
    {"TheMovieDecoder", platform::AvCodecLibrary,
     "ScriptSkipMode(1)\r\nMoviePlay(\"clip.mpg\")\r\nMoviePlay(\"clip.mpg\")\r\nGlobalFlag[5] = 7\r\n", false,
     "movie: unavailable: ", "Error | DirectShow VideoDecoderError | OK"},
    {"TheMidiSynthesiser", platform::FluidSynthLibrary,
     "MIDIPlay(\"a.mid\")\r\nWait(700)\r\nMIDIPlay(\"a.mid\")\r\nWait(700)\r\nGlobalFlag[5] = 7\r\n", false,
     "MIDI: unavailable: ", nullptr},
    {"TheCdReader", platform::CdioLibrary, "CD(1)\r\nWait(700)\r\nCD(2)\r\nWait(700)\r\nGlobalFlag[5] = 7\r\n", false,
     "CD: unavailable: ", nullptr},
    {"TheOpenGlEsLibrary", platform::GlesLibrary, "GlobalFlag[5] = 7\r\n", true, "OpenGL ES: unavailable: ",
     "Direct3D DeviceCreateError | PixelShader Not Found\\n\\nThe graphic mode is made the ordinary mode. | OK"},
};

void PrintTo(const UnopenableCase& k, std::ostream* out) { *out << k.name; }

class UnopenableLibrary : public GameWithMedia, public testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableLibrary, IsAFailedDeviceSaidOnceAndTheGameGoesOn) {
  const UnopenableCase& k = GetParam();
  if (k.accelerated) ASSERT_TRUE(testsupport::ChooseRenderMode(game, 1));
  TempFolder libraries;
  libraries.Write(k.library, std::string());
  TempFolder capture;
  game.Write("start.mvs", k.script);
  testsupport::GameRunOptions options;
  options.environment = {{"LD_LIBRARY_PATH", libraries.path().string()},
                         {"MORV_CD", cue},
                         {"SDL_AUDIODRIVER", "disk"},
                         {"SDL_DISKAUDIOFILE", capture.File("out.raw")}};
  const testsupport::GameRunResult run = testsupport::RunGame(game.path(), options);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 5), 7) << "the script went on";
  const std::string& text = run.errorOutput;
  const size_t report = text.find(k.report);
  ASSERT_NE(report, std::string::npos) << text;
  EXPECT_NE(text.find(k.library, report), std::string::npos) << "the report names the library: " << text;
  EXPECT_EQ(text.find(k.report, report + 1), std::string::npos) << "said once: " << text;
  if (k.box != nullptr) EXPECT_TRUE(run.HasBox(k.box)) << text;
  const std::vector<int16_t> samples = testsupport::ReadCapture(capture.File("out.raw"));
  EXPECT_FALSE(samples.empty()) << "the sound device played";
  EXPECT_EQ(testsupport::LastFrameAbove(samples, 50), -1) << "nothing is heard";
}

INSTANTIATE_TEST_SUITE_P(Libraries, UnopenableLibrary, testing::ValuesIn(unopenableCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
