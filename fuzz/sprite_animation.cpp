// Plays arbitrary frame tables: the input's first byte picks an animation mode and a tick length, the rest
// is a graphic's frame table. Every character is played as a sprite through many ticks and drawn, so that
// jumps, switches, cell rectangles and durations from a file are checked against the list and the picture.
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/layer_manager.h"
#include "graphics/surface.h"

namespace {

void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// An ".mvg" of a 16 × 16 picture (a 32-bit BMP) with the given frame table.
std::vector<uint8_t> ContainerWith(const uint8_t* table, size_t tableSize) {
  std::vector<uint8_t> bmp(54 + 16 * 16 * 4, 0x5A);
  std::memset(bmp.data(), 0, 54);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutLe32(bmp, 2, static_cast<uint32_t>(bmp.size()));
  PutLe32(bmp, 10, 54);
  PutLe32(bmp, 14, 40);
  PutLe32(bmp, 18, 16);
  PutLe32(bmp, 22, 16);
  bmp[26] = 1;
  bmp[28] = 32;
  std::vector<uint8_t> mvg(64, 0);
  mvg[0] = 'M';
  mvg[1] = 'V';
  mvg[2] = 'G';
  PutLe32(mvg, 8, 64);
  PutLe32(mvg, 0x28, 64);
  PutLe32(mvg, 0x2C, static_cast<uint32_t>(bmp.size()));
  PutLe32(mvg, 0x38, static_cast<uint32_t>(64 + bmp.size()));
  PutLe32(mvg, 0x3C, static_cast<uint32_t>(tableSize));
  mvg.insert(mvg.end(), bmp.begin(), bmp.end());
  mvg.insert(mvg.end(), table, table + tableSize);
  return mvg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 64 * 1024) return 0;
  static const int32_t modes[] = {0, 2, 3, 4, 5, 6, 7, 102, 103, 104, 105, 106, 107, 9};
  int32_t mode = modes[data[0] % (sizeof modes / sizeof modes[0])];
  uint32_t tick = 1u + (data[0] >> 4) * 23u;
  graphics::Surface picture;
  if (!picture.LoadFromMemory(ContainerWith(data + 1, size - 1))) return 0;
  graphics::GraphicLayerManager manager;
  graphics::GraphicLayer* layer = manager.CreateLayer(0);
  layer->visible = 1;
  int32_t characters = picture.FrameTable().CharacterCount();
  for (int32_t n = 0; n < characters && n < 64; ++n) {
    auto sprite = std::make_unique<graphics::Sprite>();
    if (!sprite->SetFromCharacter(&picture, n, n, n, mode, 1)) continue;
    (void)layer->AttachSprite(std::move(sprite));
  }
  graphics::Surface target;
  if (!target.Create(32, 32)) return 0;
  for (int i = 0; i < 50; ++i) {
    (void)manager.Tick(i == 25 ? UINT32_MAX : tick);
    (void)manager.ComposeAll(&target, graphics::WholePicture);
  }
  return 0;
}
