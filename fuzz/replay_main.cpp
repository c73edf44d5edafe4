// Replays a fuzz target's seed corpus: every file under the folders (or the files) named on the
// command line is fed once to LLVMFuzzerTestOneInput. Used by `make test`, where libFuzzer is absent.
//
// The replay runs under a memory ceiling, as libFuzzer's own runs do: a watcher thread reads the process's
// resident size every few milliseconds and ends the replay, naming the input, once it passes the limit.
// The limit is 1024 MB unless "-rss_limit_mb=N" is given (0 turns it off). In sanitizer builds a single
// allocation larger than "-malloc_limit_mb=N" (by default the same limit) ends it too, even when its pages
// are never touched. Other "-" options are ignored, so a libFuzzer command line replays as it is.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Present in sanitizer builds only: every allocation is reported to the hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                          void (*freeHook)(const volatile void*))
    __attribute__((weak));

namespace {

constexpr int64_t DefaultRssLimitMb = 1024;

// The input being replayed, for the watcher's report.
std::atomic<const char*> currentInput{"(none)"};

// Resident bytes of this process; 0 when they cannot be read.
int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t totalPages = 0, residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return 0;
  return residentPages * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

// Ends the process when the resident size passes the limit; runs until the process ends.
void WatchMemory(int64_t limitMb) {
  const int64_t limit = limitMb * 1024 * 1024;
  for (;;) {
    const int64_t resident = ResidentBytes();
    if (resident > limit) {
      std::fprintf(stderr, "replay: resident memory of %lld MB passed the limit of %lld MB while running %s\n",
                   static_cast<long long>(resident >> 20), static_cast<long long>(limitMb), currentInput.load());
      std::fflush(stderr);
      std::_Exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::atomic<uint64_t> mallocLimitBytes{0};

void CheckAllocation(const volatile void*, size_t size) {
  const uint64_t limit = mallocLimitBytes.load(std::memory_order_relaxed);
  if (limit == 0 || size <= limit) return;
  std::fprintf(stderr, "replay: one allocation of %llu MB passed the limit of %llu MB while running %s\n",
               static_cast<unsigned long long>(size >> 20), static_cast<unsigned long long>(limit >> 20),
               currentInput.load());
  std::fflush(stderr);
  std::_Exit(1);
}

void IgnoreFree(const volatile void*) {}

int RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string name = path.string();
  currentInput.store(name.c_str());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  currentInput.store("(none)");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t rssLimitMb = DefaultRssLimitMb;
  int64_t mallocLimitMb = -1;  // the RSS limit unless given
  std::vector<std::filesystem::path> roots;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    constexpr std::string_view rssOption = "-rss_limit_mb=";
    constexpr std::string_view mallocOption = "-malloc_limit_mb=";
    if (argument.starts_with(rssOption)) {
      rssLimitMb = std::atoll(argv[i] + rssOption.size());
    } else if (argument.starts_with(mallocOption)) {
      mallocLimitMb = std::atoll(argv[i] + mallocOption.size());
    } else if (!argument.starts_with("-")) {
      roots.emplace_back(argument);
    }
  }
  if (mallocLimitMb < 0) mallocLimitMb = rssLimitMb;
  if (rssLimitMb > 0) std::thread(WatchMemory, rssLimitMb).detach();
  if (mallocLimitMb > 0 && __sanitizer_install_malloc_and_free_hooks != nullptr) {
    mallocLimitBytes.store(static_cast<uint64_t>(mallocLimitMb) << 20);
    __sanitizer_install_malloc_and_free_hooks(CheckAllocation, IgnoreFree);
  }

  int count = 0;
  for (const std::filesystem::path& root : roots) {
    if (std::filesystem::is_directory(root)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) count += RunFile(entry.path());
    } else if (std::filesystem::is_regular_file(root)) {
      count += RunFile(root);
    }
  }
  std::printf("replayed %d inputs under a memory ceiling of %lld MB\n", count, static_cast<long long>(rssLimitMb));
  return 0;
}
