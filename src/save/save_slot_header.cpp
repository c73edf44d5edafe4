/*
 * Converts between the SaveSlotHeader struct and its 72-byte little-endian image, and checks
 * sections against a file before their bytes are handed out. The fixed fields take bytes 0 to 15,
 * and the Pairs table places the seven pairs, so encoding and decoding use the same positions.
 * Decoding copies at most the stored header size into a zeroed buffer, so a short stored size
 * leaves the later pairs zero. SectionBytes and SectionText are what readers use on the decoded
 * pairs.
 */
#include "save/save_slot_header.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_fields.h"

namespace save {
namespace {

using platform::ReadU16;
using platform::ReadU32;
using platform::WriteU16;
using platform::WriteU32;

// The pairs in header order, with where each sits.
struct PairField {
  // Byte position of the pair's offset; its length follows 4 bytes later.
  size_t at;
  SaveSection SaveSlotHeader::*section;
};
// Pairs sit 8 bytes apart from 16 to 64, each holding the offset and then the length.
constexpr PairField Pairs[] = {
    {16, &SaveSlotHeader::comment},   {24, &SaveSlotHeader::sceneIndex}, {32, &SaveSlotHeader::stateImage},
    {40, &SaveSlotHeader::history},   {48, &SaveSlotHeader::thumbnail},  {56, &SaveSlotHeader::selectPoint},
    {64, &SaveSlotHeader::title},
};

}  // namespace

std::array<uint8_t, SaveSlotHeaderSize> EncodeSaveSlotHeader(const SaveSlotHeader& header) {
  std::array<uint8_t, SaveSlotHeaderSize> bytes{};
  std::memcpy(bytes.data(), header.signature.data(), 4);
  std::memcpy(bytes.data() + 4, header.blanks.data(), 2);
  WriteU16(bytes.data() + 6, header.zero);
  WriteU32(bytes.data() + 8, header.headerSize);
  WriteU32(bytes.data() + 12, header.reserved);
  for (const PairField& pair : Pairs) PatchSectionPair(bytes, pair.at, header.*pair.section);
  return bytes;
}

SaveSlotHeader DecodeSaveSlotHeader(std::span<const uint8_t> file) { return DecodeSaveSlotHeader(file, file.size()); }

SaveSlotHeader DecodeSaveSlotHeader(std::span<const uint8_t> firstBytes, uint64_t fileSize) {
  std::array<uint8_t, SaveSlotHeaderSize> bytes{};
  // A header is taken only when the file is longer than 72 bytes and 72 bytes are at hand;
  // otherwise every field decodes as zero, signature and headerSize included.
  if (fileSize > SaveSlotHeaderSize && firstBytes.size() >= SaveSlotHeaderSize) {
    const uint32_t storedSize = ReadU32(firstBytes.data() + 8);
    // A stored size of 40 copies 40 bytes, so the pairs from 40 on (history onward) read 0; a
    // stored size of 100 copies only 72.
    std::memcpy(bytes.data(), firstBytes.data(), std::min<size_t>(storedSize, SaveSlotHeaderSize));
  }
  SaveSlotHeader header;
  std::memcpy(header.signature.data(), bytes.data(), 4);
  std::memcpy(header.blanks.data(), bytes.data() + 4, 2);
  header.zero = ReadU16(bytes.data() + 6);
  header.headerSize = ReadU32(bytes.data() + 8);
  header.reserved = ReadU32(bytes.data() + 12);
  for (const PairField& pair : Pairs)
    header.*pair.section = {ReadU32(bytes.data() + pair.at), ReadU32(bytes.data() + pair.at + 4)};
  return header;
}

void PatchSectionPair(std::span<uint8_t, SaveSlotHeaderSize> header, size_t pairAt, SaveSection section) {
  WriteU32(header.data() + pairAt, section.offset);
  WriteU32(header.data() + pairAt + 4, section.length);
}

bool HasSaveSlotSignature(std::span<const uint8_t> file) {
  // Compares seven bytes: the four letters, the two blanks and the first byte of the 16-bit zero.
  return file.size() >= SaveSlotHeaderSize &&
         std::memcmp(file.data(), SaveSlotSignature.data(), SaveSlotSignature.size()) == 0;
}

bool SectionInside(SaveSection section, uint64_t fileSize) {
  // A zero length counts as absent even at an offset inside the file.
  return section.length != 0 && platform::RangeInside(section.offset, section.length, fileSize);
}

std::span<const uint8_t> SectionBytes(std::span<const uint8_t> file, SaveSection section) {
  if (!SectionInside(section, file.size())) return {};
  return file.subspan(section.offset, section.length);
}

std::string SectionText(std::span<const uint8_t> bytes, size_t maxBytes) {
  const size_t limit = std::min(bytes.size(), maxBytes);
  if (limit == 0) return {};
  const auto* begin = reinterpret_cast<const char*>(bytes.data());
  const auto* zero = static_cast<const char*>(std::memchr(begin, 0, limit));
  // Without a zero within the limit, all limit bytes are kept: "abc\0" with maxBytes 2 gives "ab".
  return std::string(begin, zero != nullptr ? static_cast<size_t>(zero - begin) : limit);
}

}  // namespace save
