// Hand-built save file images for the reader tests: the sections laid out as the writer lays them out, and
// fields that a test overwrites to make a file damaged or hostile.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/image_maker.h"

namespace savetest {

// Positions of the pairs in the header.
constexpr size_t CommentPair = 16, ScenePair = 24, ImagePair = 32, HistoryPair = 40, ThumbnailPair = 48,
                 SelectPointPair = 56, TitlePair = 64;

// A flat 24-bit BMP of the size.
inline std::vector<uint8_t> FlatBmp(int32_t width, int32_t height, uint32_t colour) {
  return MakeBmp(width, height, [colour](int, int) { return colour; });
}

struct SaveFileParts {
  std::string comment = "comment";
  std::optional<std::string> sceneIndex;
  std::string title = "title";
  std::vector<uint8_t> thumbnail = FlatBmp(80, 60, 0x336699);
  std::vector<uint8_t> stateImage = std::vector<uint8_t>(332, 0);
  std::vector<uint8_t> history;
  std::vector<uint8_t> selectPoint;
  uint32_t headerSize = 72;
};

inline void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t value) { PutLe32(file, at, value); }

inline std::vector<uint8_t> BuildSaveFileImage(const SaveFileParts& parts) {
  std::vector<uint8_t> file(72, 0);
  std::memcpy(file.data(), "Morv  \0\0", 8);
  PutU32(file, 8, parts.headerSize);
  auto add = [&](size_t pair, const std::vector<uint8_t>& bytes) {
    PutU32(file, pair, static_cast<uint32_t>(file.size()));
    PutU32(file, pair + 4, static_cast<uint32_t>(bytes.size()));
    file.insert(file.end(), bytes.begin(), bytes.end());
  };
  auto text = [](const std::string& s) {
    std::vector<uint8_t> bytes(s.begin(), s.end());
    bytes.push_back(0);
    return bytes;
  };
  add(CommentPair, text(parts.comment));
  if (parts.sceneIndex) add(ScenePair, text(*parts.sceneIndex));
  add(TitlePair, text(parts.title));
  add(ThumbnailPair, parts.thumbnail);
  add(ImagePair, parts.stateImage);
  add(HistoryPair, parts.history);
  if (!parts.selectPoint.empty()) add(SelectPointPair, parts.selectPoint);
  return file;
}

}  // namespace savetest
