/*
 * Gives each test a fresh folder under the system temporary directory, deleted with its contents
 * when the TempFolder is destroyed, and reads and writes files by names relative to it.
 * WorkingDirectory switches the process's working directory for its own lifetime and then returns
 * to the one it found.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "morv-test-XXXXXX").string();
  // mkdtemp replaces the six X in place with a unique suffix and creates the folder, so pattern
  // then holds its real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  // The name the working directory would report for it, links resolved.
  root = fs::canonical(pattern);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // A test may have taken away the owner's rights to the folder; give them back so it can go.
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root, ignored);
}

std::string TempFolder::File(std::string_view relativeName) const {
  return (root / fs::path(std::string(relativeName))).string();
}

void TempFolder::Write(std::string_view relativeName, std::string_view bytes) const {
  const fs::path file = File(relativeName);
  // Creates missing parent folders first, so "a/b/c.txt" can be written into an empty folder.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::Write(std::string_view relativeName, const std::vector<uint8_t>& bytes) const {
  Write(relativeName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TempFolder::MakeFolder(std::string_view relativeName) const { fs::create_directories(File(relativeName)); }

std::vector<uint8_t> TempFolder::Read(std::string_view relativeName) const {
  std::ifstream in(File(relativeName), std::ios::binary);
  // A file that cannot be opened reads as empty rather than failing.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string TempFolder::ReadText(std::string_view relativeName) const {
  std::ifstream in(File(relativeName), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(std::string_view relativeName) const { return fs::exists(File(relativeName)); }

// The previous directory is recorded in the initialiser, before the change.
WorkingDirectory::WorkingDirectory(const fs::path& folder) : previous(fs::current_path()) { fs::current_path(folder); }

WorkingDirectory::~WorkingDirectory() {
  std::error_code ignored;
  // Errors are ignored so the destructor does not throw; if the old directory is gone, the current
  // one stays.
  fs::current_path(previous, ignored);
}

}  // namespace testsupport
