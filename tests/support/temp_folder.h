// Scratch folders for tests: a fresh temporary folder, and one that is also the working directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A fresh, empty folder under the system's temporary directory; removed with its contents at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return root; }
  // The full name of a file below the folder.
  std::string File(std::string_view relativeName) const;
  // Writes a file (creating folders) below the folder.
  void Write(std::string_view relativeName, std::string_view bytes) const;
  void Write(std::string_view relativeName, const std::vector<uint8_t>& bytes) const;
  // Makes a folder (and the folders above it) below the folder.
  void MakeFolder(std::string_view relativeName) const;
  // A file's contents; empty when it cannot be read.
  std::vector<uint8_t> Read(std::string_view relativeName) const;
  std::string ReadText(std::string_view relativeName) const;
  bool Exists(std::string_view relativeName) const;

 private:
  std::filesystem::path root;
};

// Makes a folder the working directory for its lifetime; the previous one comes back at the end.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& folder);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous;
};

// A TempFolder that is the working directory for its lifetime (the previous one is restored before the
// folder is removed), so relative file names mean files in it.
class WorkingTempFolder : public TempFolder {
 public:
  WorkingTempFolder() : inside(path()) {}

 private:
  WorkingDirectory inside;
};

}  // namespace testsupport
