/*
 * Reads the fixed header of an MVG container and checks that each of its three blocks lies inside
 * the data.
 */
#include "graphics/mvg_container.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/byte_fields.h"

namespace graphics {
namespace {

bool BlockInside(const MvgBlock& block, size_t size) {
  // A block of size 0 passes, whatever its offset.
  return block.size == 0 || platform::RangeInside(block.offset, block.size, size);
}

}  // namespace

bool ReadMvgHeader(std::span<const uint8_t> data, MvgHeader& header) {
  header = {};
  if (data.size() < 3 || std::memcmp(data.data(), "MVG", 3) != 0) return false;
  std::array<uint8_t, MvgHeaderBytes> bytes{};
  uint32_t declared = data.size() >= 12 ? platform::ReadU32(data.data() + 8) : 0;
  // The declared header size limits the copy: with a declared size of 40, every byte from 40 on
  // stays 0, so all three blocks read as absent.
  size_t taken = std::min<size_t>({declared, MvgHeaderBytes, data.size()});
  std::memcpy(bytes.data(), data.data(), taken);
  header.version = platform::ReadU16(bytes.data() + 6);
  header.headerSize = declared;
  header.colour = {platform::ReadU32(bytes.data() + 0x28), platform::ReadU32(bytes.data() + 0x2C)};
  header.alpha = {platform::ReadU32(bytes.data() + 0x30), platform::ReadU32(bytes.data() + 0x34)};
  header.frameTable = {platform::ReadU32(bytes.data() + 0x38), platform::ReadU32(bytes.data() + 0x3C)};
  return BlockInside(header.colour, data.size()) && BlockInside(header.alpha, data.size()) &&
         BlockInside(header.frameTable, data.size());
}

}  // namespace graphics
