// Saving and loading the game state: the state image of a scene with 50 layers and 500 sprites (with the
// variables, a few sounds and two frames of script) written into a save file's bytes and to disk, then read
// from disk and loaded back into the game, against plain file I/O writing and reading the same bytes.
//
// Each benchmark runs ten times, interleaved with the other in a random order, and the median processor
// time counts. It ends with the line "ratio save_load X.XX" (our time over plain file I/O's).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "ratio_reporter.h"
#include "script/script_compiler.h"
#include "script/script_context.h"
#include "support/image_maker.h"

namespace {

constexpr int Repetitions = 10;
constexpr int LayerCount = 50;
constexpr int SpritesPerLayer = 10;
constexpr size_t SlotHeaderBytes = 72;  // the state image follows the slot file's sections

std::string saveFile;

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && done == bytes.size();
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bytes.resize(static_cast<size_t>(::lseek(fd, 0, SEEK_END)));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done == bytes.size();
}

// A picture of 128 × 64 whose frame table has one looping character of four 32 × 32 cells.
std::vector<uint8_t> Picture(uint32_t tint) {
  BmpPicture colour;
  colour.width = 128;
  colour.height = 64;
  for (int i = 0; i < 128 * 64; ++i) colour.values.push_back(tint ^ static_cast<uint32_t>(i * 2654435761u));
  std::vector<FrameRecord> frames = {{0, 0, 32, 32, 80, 0, 0, 0}, {32, 0, 32, 32, 80, 0, 0, 0},
                                     {64, 0, 32, 32, 80, 0, 0, 0}, {96, 0, 32, 32, 80, 0, 0, 0}};
  return MakeMvg({.colour = MakeBmp(colour), .frameTable = FrameTableBytes(frames)});
}

// The scene: 50 visible layers with their pictures, 10 animated sprites on each, the variables of a game
// in progress, three sounds and two frames.
struct Game {
  Game() {
    context.layerManager = &manager;
    for (int n = 0; n < LayerCount; ++n) {
      graphics::GraphicLayer* layer = manager.CreateLayer(n);
      (void)layer->LoadGraphic("picture" + std::to_string(n % 5) + ".mvg");
      layer->MoveTo(n * 7, n * 5);
      layer->visible = 1;
      for (int k = 0; k < SpritesPerLayer; ++k) {
        auto sprite = std::make_unique<graphics::Sprite>();
        (void)sprite->SetFromCharacter(layer, 0, k * 40, k * 12, 2, 1);
        sprite->kind = graphics::SpriteKind::Image;
        sprite->id = k;
        (void)layer->AttachSprite(std::move(sprite));
      }
    }
    (void)context.SelectTextLayer(10);
    for (int i = 0; i < 2000; ++i) context.Flag[static_cast<size_t>(i * 31)] = i;
    for (int i = 0; i < 300; ++i) context.String.Set(i * 17, "a line of the story that a script kept " + std::to_string(i));
    for (int number : {1, 2, 40}) context.soundManager->CreateSound(number)->SetName("sound" + std::to_string(number) + ".ogg");
    std::string source;
    for (int i = 0; i < 400; ++i) source += "Flag[" + std::to_string(i) + "] = " + std::to_string(i) + " + 1\r\nWait(1)\r\n";
    for (const char* name : {"start.mvs", "scene.mvs"}) {
      script::CompiledScript script;
      (void)script::CompileScriptSource(source, script);
      script::ScriptFrame* frame = context.PushFrame();
      frame->Adopt(name, std::move(script), nullptr, 0);
      frame->pc = 20;
    }
  }
  ~Game() {
    graphics::EngineLockHold hold(graphics::engineLock);
    manager.DeleteAllLayers();
  }

  script::ScriptContext context;
  graphics::GraphicLayerManager manager;
};

Game* game = nullptr;
std::vector<uint8_t> savedBytes;  // one save of the scene, for the peer

void OurSaveLoad(benchmark::State& state) {
  std::vector<uint8_t> file;
  std::vector<uint8_t> read;
  std::string error;
  for (auto _ : state) {
    file.assign(SlotHeaderBytes, 0);
    if (!game->context.WriteStateImage(file) || !WriteBytes(saveFile, file) || !ReadBytes(saveFile, read) ||
        !game->context.ReadStateImage(read, SlotHeaderBytes, error)) {
      state.SkipWithError(("the state did not save and load: " + error).c_str());
      return;
    }
  }
  state.counters["file_KiB"] = static_cast<double>(file.size()) / 1024;
}

void PlainFileIo(benchmark::State& state) {
  std::vector<uint8_t> read;
  for (auto _ : state) {
    if (!WriteBytes(saveFile, savedBytes) || !ReadBytes(saveFile, read)) {
      state.SkipWithError("the bytes did not go through the file");
      return;
    }
    benchmark::DoNotOptimize(read.data());
    benchmark::ClobberMemory();
  }
  state.counters["file_KiB"] = static_cast<double>(savedBytes.size()) / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("morv_bench_save_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  for (int i = 0; i < 5; ++i) {
    std::vector<uint8_t> picture = Picture(0x203040u * static_cast<uint32_t>(i + 1));
    if (!WriteBytes("picture" + std::to_string(i) + ".mvg", picture)) return 1;
  }
  saveFile = (folder / "savedata.001").string();
  auto scene = std::make_unique<Game>();
  game = scene.get();
  savedBytes.assign(SlotHeaderBytes, 0);
  if (!game->context.WriteStateImage(savedBytes)) return 1;

  benchmark::RegisterBenchmark("ours/save_load", OurSaveLoad)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(Repetitions);
  benchmark::RegisterBenchmark("plain_io/save_load", PlainFileIo)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(Repetitions);
  bench::RatioReporter reporter(bench::RatioReporter::Measure::MedianProcessorTime);
  bench::RunInterleaved(argc, argv, reporter);
  reporter.PrintRatio("save_load", "plain_io");
  benchmark::Shutdown();

  scene.reset();
  std::filesystem::current_path(folder.parent_path());
  std::filesystem::remove_all(folder);
  return 0;
}
