// A fresh temporary folder made the working directory for one test, and helpers for whole files in it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Makes a fresh folder under /tmp and switches the working directory into it, then on destruction
// switches back and deletes the folder and its contents. The static helpers check, read and write
// whole files by path, so relative paths land inside that folder. Copying is deleted so only one
// object restores and deletes it.
class TempWorkFolder {
 public:
  TempWorkFolder() {
    // Boxes (file errors, folder questions) answer themselves instead of waiting for a player.
    setenv("MORV_HEADLESS_BOXES", "1", 1);
    char pattern[] = "/tmp/morv-sysrec-XXXXXX";
    // On failure the test is marked failed and continues; folder stays empty, so the destructor
    // does nothing.
    if (mkdtemp(pattern) == nullptr) {
      ADD_FAILURE() << "mkdtemp failed";
      return;
    }
    folder = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  ~TempWorkFolder() {
    if (folder.empty()) return;
    // Leaves the folder before deleting it.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::filesystem::remove_all(folder, ignored);
  }
  TempWorkFolder(const TempWorkFolder&) = delete;
  TempWorkFolder& operator=(const TempWorkFolder&) = delete;

  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  // A missing file gives an empty vector.
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path target(path);
    // Missing parent folders are created first.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  static void Write(const std::string& path, const std::string& text) {
    Write(path, std::vector<uint8_t>(text.begin(), text.end()));
  }

 private:
  std::filesystem::path folder;
  std::filesystem::path previous;
};
