// The 72-byte header at the start of every save slot file, and the sections it addresses.
//
// Layout (little-endian): "Morv", two blanks, a 16-bit 0, the header size 72, a reserved 0, then seven
// pairs {absolute file offset, length in bytes}: comment, scene index text, state image, history,
// thumbnail, embedded select-point save, window title. Texts are stored with their terminating zero and
// their length counts it.
//
// Reading: a file of 72 bytes or less has no header (every pair 0). Otherwise the header is the first
// min(stored header size, 72) bytes with the rest 0, so an older, shorter header leaves the later pairs
// empty. The signature is not required here. Every section is checked against the file before it is
// used: a pair that does not lie inside the file counts as absent.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace save {

constexpr size_t SaveSlotHeaderSize = 72;
// The first seven bytes that files written by this program begin with: "Morv", two blanks and a zero.
constexpr std::string_view SaveSlotSignature{"Morv  \0", 7};

// One section of the file: absolute offset and length in bytes.
struct SaveSection {
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct SaveSlotHeader {
  std::array<char, 4> signature{'M', 'o', 'r', 'v'};
  std::array<char, 2> blanks{' ', ' '};
  uint16_t zero = 0;
  uint32_t headerSize = SaveSlotHeaderSize;
  uint32_t reserved = 0;
  SaveSection comment;
  SaveSection sceneIndex;   // both 0 when no scene index text is stored
  SaveSection stateImage;
  SaveSection history;      // length 0 when the history is not stored
  SaveSection thumbnail;
  SaveSection selectPoint;  // both 0 when no select-point save is embedded
  SaveSection title;
};
static_assert(sizeof(SaveSlotHeader) == SaveSlotHeaderSize, "SaveSlotHeader mirrors the 72-byte file header");

// Byte positions of the pairs in the header, for code that patches one pair of a file in place.
constexpr size_t CommentPairAt = 16;
constexpr size_t ThumbnailPairAt = 48;

// The header's 72 bytes.
std::array<uint8_t, SaveSlotHeaderSize> EncodeSaveSlotHeader(const SaveSlotHeader& header);
// The header of a file image as the readers take it (see above): all pairs 0 for a file of 72 bytes or
// less. Never fails; the pairs are not checked here (SectionBytes does that).
SaveSlotHeader DecodeSaveSlotHeader(std::span<const uint8_t> file);
// The same from the file's first bytes (at least 72 of them when the file is longer than 72) and its size.
SaveSlotHeader DecodeSaveSlotHeader(std::span<const uint8_t> firstBytes, uint64_t fileSize);
// Writes one pair into a 72-byte header image.
void PatchSectionPair(std::span<uint8_t, SaveSlotHeaderSize> header, size_t pairAt, SaveSection section);

// True when the file begins with the header signature of this program's files and is at least 72 bytes long.
bool HasSaveSlotSignature(std::span<const uint8_t> file);

// True when the section is not empty and lies inside a file of that size.
bool SectionInside(SaveSection section, uint64_t fileSize);
// The bytes of a section when it lies inside the file and is not empty; an empty span otherwise.
std::span<const uint8_t> SectionBytes(std::span<const uint8_t> file, SaveSection section);
// The text of a stored text: its bytes up to the first zero (or the end of the section), at most
// maxBytes of them. Empty when the section is empty or outside the file.
std::string SectionText(std::span<const uint8_t> bytes, size_t maxBytes);

}  // namespace save
