// Fresh memory made ready for writing: what the memory holds stays as it is, the whole pages of the range
// become resident where the system can do it, and a range without a whole page is left alone.
#include "platform/memory_reuse.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// Fresh anonymous pages, unmapped when the test ends.
class FreshPages {
 public:
  explicit FreshPages(size_t count) : bytes(count * PageSize()) {
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    memory = mapped == MAP_FAILED ? nullptr : static_cast<uint8_t*>(mapped);
  }
  ~FreshPages() {
    if (memory != nullptr) munmap(memory, bytes);
  }
  FreshPages(const FreshPages&) = delete;
  FreshPages& operator=(const FreshPages&) = delete;

  // How many of the pages are resident.
  size_t Resident() const {
    std::vector<unsigned char> flags(bytes / PageSize());
    if (mincore(memory, bytes, flags.data()) != 0) return 0;
    size_t count = 0;
    for (const unsigned char flag : flags) count += flag & 1;
    return count;
  }

  uint8_t* memory = nullptr;
  size_t bytes = 0;
};

TEST(PrepareForWriting, KeepsWhatTheMemoryHolds) {
  const size_t page = PageSize();
  FreshPages pages(6);
  ASSERT_NE(pages.memory, nullptr);
  for (size_t k = 0; k < pages.bytes; ++k) pages.memory[k] = static_cast<uint8_t>(k * 7 + 3);
  // A range that begins and ends inside pages.
  (void)platform::PrepareForWriting(pages.memory + 100, 4 * page + 50);
  for (size_t k = 0; k < pages.bytes; ++k) {
    ASSERT_EQ(pages.memory[k], static_cast<uint8_t>(k * 7 + 3)) << k;
  }
}

TEST(PrepareForWriting, MakesTheWholePagesOfTheRangeResident) {
  const size_t page = PageSize();
  FreshPages pages(8);
  ASSERT_NE(pages.memory, nullptr);
  ASSERT_EQ(pages.Resident(), 0u);
  // The first and the last page are only partly in the range.
  if (!platform::PrepareForWriting(pages.memory + page / 2, 7 * page)) {
    GTEST_SKIP() << "this system cannot fault pages in ahead of writing";
  }
  EXPECT_EQ(pages.Resident(), 6u);
  for (size_t k = 0; k < pages.bytes; ++k) ASSERT_EQ(pages.memory[k], 0) << k;
}

TEST(PrepareForWriting, LeavesARangeWithoutAWholePage) {
  const size_t page = PageSize();
  FreshPages pages(2);
  ASSERT_NE(pages.memory, nullptr);
  EXPECT_FALSE(platform::PrepareForWriting(pages.memory + 1, page));
  EXPECT_FALSE(platform::PrepareForWriting(pages.memory, 0));
  EXPECT_EQ(pages.Resident(), 0u);
}

}  // namespace
