// Little-endian fields of file images: reading and writing them, appending plain records, and the range
// check that every reader of outside data makes before it touches a field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

// Reads; the caller has checked that the field lies inside the data.
inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline int16_t ReadI16(const uint8_t* p) { return static_cast<int16_t>(ReadU16(p)); }
inline int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }

inline void WriteU16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
inline void WriteU32(uint8_t* p, uint32_t value) {
  WriteU16(p, value);
  WriteU16(p + 2, value >> 16);
}

// Appends the bytes of a plain on-disk record (its layout is the file's, little-endian on this machine).
template <typename T>
void AppendBytes(std::vector<uint8_t>& bytes, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  const auto* begin = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), begin, begin + sizeof(T));
}

// Overwrites the bytes of a plain on-disk record at an offset of the image (a record written first as a
// placeholder and filled in once its data is known). The caller has checked that it lies inside.
template <typename T>
void OverwriteBytes(std::vector<uint8_t>& bytes, size_t offset, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Appends a text as files store them: its bytes up to its first zero, the terminating zero and
// `extraZeros` further zero bytes.
inline void AppendText(std::vector<uint8_t>& bytes, std::string_view text, size_t extraZeros = 0) {
  const size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.insert(bytes.end(), 1 + extraZeros, uint8_t{0});
}

// Appends a text as AppendText does and gives back where it went: its offset in the image and its length
// with the zero counted, the pair by which records address their texts. Positions are 32-bit; an image
// that grows past them is refused as a whole by its writer.
inline void AppendTextPair(std::vector<uint8_t>& bytes, std::string_view text, uint32_t& offset, uint32_t& length) {
  offset = static_cast<uint32_t>(bytes.size());
  AppendText(bytes, text);
  length = static_cast<uint32_t>(bytes.size()) - offset;
}

// True when [offset, offset + length) lies inside data of the given size, computed without overflow.
inline bool RangeInside(uint64_t offset, uint64_t length, uint64_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace platform
