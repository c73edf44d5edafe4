// Movies and MIDI against the programs a user would reach for. Movie: decoding and presenting 10 s of a
// 640×480 MPEG-1 movie (every picture handed to the window's presenter as the decoder made it, as a
// playing movie does; a window's renderer converts it where it draws it) against the ffmpeg program
// decoding the same file to nothing, its decoder on one thread as ours is; also, without a peer, the same
// with every picture converted to our pixels on the decoding thread (what a snapshot of each would cost);
// each side's time is the median time of the whole movie less the median time of its first picture
// alone, so that opening the file (and the peer's process start) does not count. MIDI: rendering a 10 s
// General MIDI piece (the soundfont loaded anew each time) against FluidSynth's own file renderer, at the
// same rate with the same soundfont, as many frames as it writes (the peer at its default output gain: a
// gain costs the same work at any value; ours also passes its output through its peak limiter). Each side
// is timed by the processor time it takes, user and system, of every thread (the peers' as children of
// this process), so that other work on the machine disturbs the comparison little. Each side runs several
// times, interleaved at random with the other, and medians are compared: prints "ratio movie_decode
// X.XX", "ratio movie_decode_to_pixels X.XX" (reported without a goal) and "ratio midi_render X.XX" (our
// time over the peer's) at the end. Before them, without a peer, the demo's title music as MIDIPlay starts
// it in a fresh process (the synthesizer not yet loaded), the mix taken by hand: "midi_title_first_note_s
// X.XX", the time from the call until its first note is heard (the time the call took, the synthesizer
// made ready and the piece's presets read, plus the frames of the piece before its first sound), and
// "midi_title_peak_mib X.X", the process's peak resident size once the piece has played through.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/midi.h"
#include "platform/movie.h"
#include "platform/present.h"
#include "platform/present_store.h"
#include "ratio_reporter.h"
#include "support/process_status.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path made = std::filesystem::temp_directory_path() / "morv-bench-media";
    std::filesystem::create_directories(made);
    return made;
  }();
  return folder;
}

std::string MoviePath() { return (Folder() / "movie.mpg").string(); }
std::string MidiPath() { return (Folder() / "piece.mid").string(); }

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Runs of each side, one iteration each, interleaved at random with the other side's; the median counts,
// as the machines are shared and one slow run would move a mean.
constexpr int MovieRuns = 15;
constexpr int MidiRuns = 5;

// Processor seconds, user and system, of this process's threads (RUSAGE_SELF) or of its waited-for
// children (RUSAGE_CHILDREN).
double ProcessorSeconds(int who) {
  rusage usage{};
  (void)getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the work once and reports the processor time it took as the iteration's time.
template <typename Work>
void TimeProcessor(benchmark::State& state, int who, Work work) {
  const double before = ProcessorSeconds(who);
  work();
  state.SetIterationTime(ProcessorSeconds(who) - before);
}

// The frames FluidSynth's renderer wrote for the piece, which ours renders as many of.
uint32_t midiFrames = 0;

void PutVariable(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  int count = 0;
  bytes[count++] = value & 0x7F;
  while ((value >>= 7) != 0) bytes[count++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
  while (count > 0) out.push_back(bytes[--count]);
}

// 10 s at 120 bpm: four instruments on four channels play a chord of half a second, twenty times.
std::vector<uint8_t> MakePiece() {
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  const int programs[4] = {0, 48, 32, 73};
  for (int channel = 0; channel < 4; ++channel) {
    track.insert(track.end(), {0x00, static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(programs[channel])});
  }
  for (int beat = 0; beat < 20; ++beat) {
    const int root = 48 + (beat * 5) % 12;
    for (int channel = 0; channel < 4; ++channel) {
      PutVariable(track, 0);
      track.insert(track.end(), {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(root + channel * 4), 90});
    }
    for (int channel = 0; channel < 4; ++channel) {
      PutVariable(track, channel == 0 ? 480 : 0);
      track.insert(track.end(), {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(root + channel * 4), 0});
    }
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const auto size = static_cast<uint32_t>(track.size());
  for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<uint8_t>(size >> shift));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// Ours, each picture handed to the presenter as the decoder made it, as a movie plays; with toPixels, also
// converted to our pixels on this thread, as it is for a snapshot or where a menu is drawn over it.
// With firstPictureOnly, only as far as the first picture.
void OurMovie(benchmark::State& state, bool toPixels, bool firstPictureOnly) {
  std::vector<int16_t> sound;
  for (auto _ : state) {
    bool opened = true;
    TimeProcessor(state, RUSAGE_SELF, [&] {
      std::unique_ptr<platform::MovieDecoder> decoder;
      opened = opened && platform::MovieDecoder::OpenFile(MoviePath(), decoder);
      if (!opened) return;
      decoder->SetPictureSize(640, 480);
      int64_t timeMs = 0;
      while (decoder->Next(timeMs, sound) != platform::MovieDecoder::Item::End) {
        sound.clear();
        std::shared_ptr<platform::Frame> frame = decoder->TakeFrame();
        if (frame == nullptr) continue;
        if (toPixels) (void)platform::FramePixels(*frame);
        platform::PresentMadeFrame(nullptr, std::move(frame));
        if (firstPictureOnly) break;
      }
    });
    if (!opened) {
      state.SkipWithError("the movie cannot be opened");
      return;
    }
  }
}

void FfmpegMovie(benchmark::State& state, bool firstPictureOnly) {
  for (auto _ : state) {
    bool ran = true;
    TimeProcessor(state, RUSAGE_CHILDREN, [&] {
      ran = ran && Run("ffmpeg -nostdin -loglevel error -threads 1 -i " + MoviePath() + " -map 0:v" +
                       (firstPictureOnly ? " -frames:v 1" : "") + " -f null -");
    });
    if (!ran) state.SkipWithError("ffmpeg failed");
  }
}

void OurMidi(benchmark::State& state) {
  std::vector<uint8_t> piece = MakePiece();
  std::vector<int16_t> out;
  for (auto _ : state) {
    bool rendered = false;
    TimeProcessor(state, RUSAGE_SELF, [&] { rendered = platform::RenderMidiFile(piece, midiFrames, out); });
    if (!rendered) state.SkipWithError("no soundfont");
  }
}

std::string RawPath() { return (Folder() / "piece.raw").string(); }

bool RunFluidsynth() {
  return Run("fluidsynth -q -ni -r 44100 -F " + RawPath() + " " + platform::MidiSoundFontPath() + " " + MidiPath() +
             " > /dev/null 2>&1");
}

void FluidsynthMidi(benchmark::State& state) {
  for (auto _ : state) {
    bool ran = false;
    TimeProcessor(state, RUSAGE_CHILDREN, [&] { ran = RunFluidsynth(); });
    if (!ran) state.SkipWithError("fluidsynth failed");
  }
}

// The demo's title music, made by its generator (demo/music.py beside this program's build folder); empty
// when it cannot be made.
std::vector<uint8_t> TitleMusic() {
  std::error_code error;
  const std::filesystem::path demo =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path().parent_path() / "demo";
  const std::string path = (Folder() / "title.mid").string();
  if (!Run("python3 -c 'import sys; sys.path.insert(0, \"" + demo.string() +
           "\"); import music; sys.stdout.buffer.write(music.title_music())' > " + path))
    return {};
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// In a child process, whose synthesizer is not loaded yet: starts the piece, mixes it by hand for 25 s
// (through its end) and writes the time to its first note in seconds and the peak resident size in MiB
// to the pipe.
void PlayTitleMusic(const std::vector<uint8_t>& piece, int pipe) {
  double result[2] = {-1, -1};
  std::unique_ptr<platform::MidiPlayback> playback;
  if (platform::OpenAudioDevice(platform::AudioOutput::Manual)) {
    const auto before = std::chrono::steady_clock::now();
    if (platform::MidiPlayback::Start(piece, nullptr, playback)) {
      const double started = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
      constexpr uint32_t Period = 441;
      std::vector<int16_t> mixed(Period * 2);
      for (uint32_t frame = 0; frame < platform::MixRate * 25; frame += Period) {
        (void)platform::RenderAudio(mixed.data(), Period);
        for (uint32_t i = 0; result[0] < 0 && i < Period; ++i)
          if (std::abs(mixed[2 * i]) > 300 || std::abs(mixed[2 * i + 1]) > 300)
            result[0] = started + static_cast<double>(frame + i) / platform::MixRate;
      }
      result[1] = static_cast<double>(testsupport::ProcessStatusKb("self", "VmHWM")) / 1024;
    }
  }
  (void)!write(pipe, result, sizeof result);
}

// The title music's figures, from a child process; false when they cannot be had.
bool MeasureTitleMusic(double& firstNoteSeconds, double& peakMib) {
  const std::vector<uint8_t> piece = TitleMusic();
  int pipes[2];
  if (piece.empty() || pipe(pipes) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    PlayTitleMusic(piece, pipes[1]);
    _exit(0);
  }
  close(pipes[1]);
  double result[2] = {-1, -1};
  const bool read = child > 0 && ::read(pipes[0], result, sizeof result) == sizeof result;
  close(pipes[0]);
  if (child > 0) (void)waitpid(child, nullptr, 0);
  firstNoteSeconds = result[0];
  peakMib = result[1];
  return read && firstNoteSeconds >= 0 && peakMib > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!Run("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=s=640x480:r=25:d=10 -c:v mpeg1video -q:v 4 " +
           MoviePath())) {
    std::fprintf(stderr, "the ffmpeg program is needed to make the movie\n");
    return 1;
  }
  {
    std::vector<uint8_t> piece = MakePiece();
    std::ofstream(MidiPath(), std::ios::binary).write(reinterpret_cast<const char*>(piece.data()),
                                                     static_cast<std::streamsize>(piece.size()));
  }
  std::error_code error;
  if (!RunFluidsynth() || (midiFrames = static_cast<uint32_t>(std::filesystem::file_size(RawPath(), error) / 4)) == 0) {
    std::fprintf(stderr, "the fluidsynth program is needed to render the piece\n");
    return 1;
  }
  double firstNoteSeconds = 0, peakMib = 0;
  const bool titleMeasured = MeasureTitleMusic(firstNoteSeconds, peakMib);
  const auto measured = [](benchmark::internal::Benchmark* benchmark, int runs) {
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(runs);
  };
  measured(benchmark::RegisterBenchmark("ours/movie_decode", OurMovie, false, false), MovieRuns);
  measured(benchmark::RegisterBenchmark("ours/movie_decode_first", OurMovie, false, true), MovieRuns);
  measured(benchmark::RegisterBenchmark("ours/movie_decode_to_pixels", OurMovie, true, false), MovieRuns);
  measured(benchmark::RegisterBenchmark("ffmpeg/movie_decode", FfmpegMovie, false), MovieRuns);
  measured(benchmark::RegisterBenchmark("ffmpeg/movie_decode_first", FfmpegMovie, true), MovieRuns);
  measured(benchmark::RegisterBenchmark("ours/midi_render", OurMidi), MidiRuns);
  measured(benchmark::RegisterBenchmark("fluidsynth/midi_render", FluidsynthMidi), MidiRuns);
  bench::RatioReporter reporter(bench::RatioReporter::Measure::MedianManualTime);
  bench::RunInterleaved(argc, argv, reporter);
  // Each side's movie without its first picture.
  const auto movie = [&reporter](const std::string& whole, const std::string& first) {
    const double wholeTime = reporter.TimeOf(whole);
    const double firstTime = reporter.TimeOf(first);
    return wholeTime < 0 || firstTime < 0 ? -1.0 : wholeTime - firstTime;
  };
  const double peer = movie("ffmpeg/movie_decode", "ffmpeg/movie_decode_first");
  for (const char* name : {"movie_decode", "movie_decode_to_pixels"}) {
    const double ours = movie(std::string("ours/") + name, "ours/movie_decode_first");
    if (ours >= 0 && peer > 0) std::printf("ratio %s %.2f\n", name, ours / peer);
  }
  if (titleMeasured) {
    std::printf("midi_title_first_note_s %.2f\n", firstNoteSeconds);
    std::printf("midi_title_peak_mib %.1f\n", peakMib);
  } else {
    std::printf("midi_title: no figures, the demo's title music could not be made or played\n");
  }
  reporter.PrintRatio("midi_render", "fluidsynth");
  benchmark::Shutdown();
  return 0;
}
