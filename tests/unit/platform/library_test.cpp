// Loading a shared library by its exact path.
#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/library.h"
#include "support/temp_folder.h"

namespace {

// Path of a loaded shared library whose file name starts with prefix, or "" when none is loaded.
std::string LoadedLibraryPath(const std::string& prefix) {
  struct Search {
    std::string prefix;
    std::string found;
  } search{prefix, ""};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        const std::string name = std::filesystem::path(path).filename().string();
        if (name.rfind(s->prefix, 0) == 0 && path.find('/') != std::string::npos) {
          s->found = path;
          return 1;
        }
        return 0;
      },
      &search);
  return search.found;
}

class LibraryTest : public testing::Test {
 protected:
  testsupport::WorkingTempFolder folder;  // the working directory while the test runs
};

TEST_F(LibraryTest, LoadsTheLibraryAtTheGivenPath) {
  const std::string zlib = LoadedLibraryPath("libz.so");
  if (zlib.empty()) GTEST_SKIP() << "no zlib loaded to copy";
  std::filesystem::copy_file(zlib, "Plugin.so");
  for (const std::string& path : {std::string("./Plugin.so"), (folder.path() / "Plugin.so").string()}) {
    platform::LibraryHandle library = platform::LoadLibrary(path);
    ASSERT_NE(library, nullptr) << path;
    EXPECT_NE(platform::GetProcAddress(library, "zlibVersion"), nullptr);
    EXPECT_EQ(platform::GetProcAddress(library, "NoSuchExport"), nullptr);
    platform::FreeLibrary(library);
  }
}

TEST_F(LibraryTest, BareNamesAreNeverSearchedFor) {
  // The system would find these on its library path; here they mean files in the current folder.
  for (const char* name : {"libc.so.6", "libm.so.6", "libz.so.1"}) EXPECT_EQ(platform::LoadLibrary(name), nullptr) << name;
  const std::string zlib = LoadedLibraryPath("libz.so");
  if (zlib.empty()) return;
  std::filesystem::copy_file(zlib, "local.so");
  platform::LibraryHandle library = platform::LoadLibrary("local.so");
  EXPECT_NE(library, nullptr);
  platform::FreeLibrary(library);
}

TEST_F(LibraryTest, UnloadableFilesGiveNull) {
  folder.Write("Deda2zov.so", "not a library");
  const std::string cases[] = {"./Deda2zov.so", "./missing.so", "", std::string("./a\0b", 5)};
  for (const std::string& path : cases) EXPECT_EQ(platform::LoadLibrary(path), nullptr) << path;
  EXPECT_EQ(platform::GetProcAddress(nullptr, "anything"), nullptr);
  platform::FreeLibrary(nullptr);
}

}  // namespace
