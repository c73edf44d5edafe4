// Reading records back out of a file image in memory, for formats whose records address their data by
// absolute offset (save files): every field and text is bounded by the image, a record header is copied at
// the smaller of its stored and known sizes, and the bytes copied out are counted.
//
// The count matters because records only point at their data: a hostile image can point a thousand
// records at the same megabyte. Each region of a genuine image is copied out once, so a reader that takes
// more bytes than the image holds is reading a hostile image; Take refuses from then on and the reader
// gives up, with its memory bounded by the size of its input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/byte_fields.h"

namespace platform {

class RecordImage {
 public:
  // Borrows the bytes for the life of the reader.
  explicit RecordImage(std::span<const uint8_t> image) : bytes(image) {}

  std::span<const uint8_t> Bytes() const { return bytes; }
  uint64_t Size() const { return bytes.size(); }
  // True when [offset, offset + length) lies inside the image.
  bool Inside(uint64_t offset, uint64_t length) const { return RangeInside(offset, length, bytes.size()); }

  // A record header that begins with its own 32-bit size: the first min(stored size, sizeof(T)) bytes go
  // into `record`, the rest of it is zero; they count as copied out. False when the size field or those
  // bytes lie outside, or the count passes the image.
  template <typename T>
  [[nodiscard]] bool ReadHeader(uint64_t offset, T& record, uint32_t* storedSize = nullptr) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) >= 4);
    if (!Inside(offset, 4)) return false;
    const uint32_t stored = ReadU32(bytes.data() + offset);
    const uint32_t taken = stored < sizeof(T) ? stored : static_cast<uint32_t>(sizeof(T));
    if (!Inside(offset, taken) || !Take(taken)) return false;
    record = T{};
    std::memcpy(&record, bytes.data() + offset, taken);
    if (storedSize != nullptr) *storedSize = stored;
    return true;
  }

  // Counts `count` bytes as copied out. False, and from then on always false, once the total passes the
  // size of the image.
  [[nodiscard]] bool Take(uint64_t count) {
    if (overTaken || count > bytes.size() - taken) {
      overTaken = true;
      return false;
    }
    taken += count;
    return true;
  }

  // A text stored with its terminating zero: the bytes at offset up to the first zero within `length`
  // (all of them when there is none, so the text is forced to end there). False when the bytes lie
  // outside or the count passes the image.
  [[nodiscard]] bool Text(uint64_t offset, uint64_t length, std::string& out) {
    std::string_view view;
    if (!TextView(offset, length, view, false)) return false;
    out.assign(view);
    return true;
  }
  // The same as a view into the image, valid as long as its bytes.
  [[nodiscard]] bool TextView(uint64_t offset, uint64_t length, std::string_view& out) {
    return TextView(offset, length, out, false);
  }

  // A text whose length was not stored: the bytes at offset up to its terminating zero, or up to the end
  // of the image when it has none. False when the offset lies outside or the count passes the image.
  [[nodiscard]] bool TextToZero(uint64_t offset, std::string& out) {
    if (offset >= bytes.size()) return false;
    std::string_view view;
    if (!TextView(offset, bytes.size() - offset, view, true)) return false;
    out.assign(view);
    return true;
  }

  // A copy of `count` plain records of type T stored one after another at offset. False when they lie
  // outside or the count passes the image.
  template <typename T>
  [[nodiscard]] bool Array(uint64_t offset, uint64_t count, std::vector<T>& out) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (count > bytes.size() / sizeof(T)) return false;
    const uint64_t length = count * sizeof(T);
    if (!Inside(offset, length) || !Take(length)) return false;
    out.resize(count);
    if (length > 0) std::memcpy(out.data(), bytes.data() + offset, length);
    return true;
  }

 private:
  // The text at offset within length; counts the whole length, or only the text and its zero.
  bool TextView(uint64_t offset, uint64_t length, std::string_view& out, bool countToZero) {
    if (!Inside(offset, length)) return false;
    const auto* begin = reinterpret_cast<const char*>(bytes.data() + offset);
    const void* zero = std::memchr(begin, 0, length);
    const uint64_t textLength = zero != nullptr ? static_cast<uint64_t>(static_cast<const char*>(zero) - begin) : length;
    if (!Take(countToZero ? std::min(textLength + 1, length) : length)) return false;
    out = std::string_view(begin, textLength);
    return true;
  }

  std::span<const uint8_t> bytes;
  uint64_t taken = 0;       // bytes copied out so far, at most the image's size
  bool overTaken = false;   // a reader asked for more than the image holds
};

}  // namespace platform
