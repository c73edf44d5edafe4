// The names in a folder, for tests that check a write left nothing else behind.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace testsupport {

// The names directly in the folder (files, folders and links alike), sorted.
inline std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace testsupport
