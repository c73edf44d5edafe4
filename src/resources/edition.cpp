#include "resources/edition.h"

#include <atomic>

#include "platform/codepage.h"

namespace resources {
namespace {

std::atomic<Edition> currentEdition{Edition::Japanese};

constexpr std::string_view japaneseArchives[] = {"data01.mvc", "data02.mvc", "data03.mvc", "data04.mvc",
                                                 "data05.mvc"};
constexpr std::string_view chineseArchives[] = {"tamzo1.mvc", "data01.mvc", "data02.mvc", "data03.mvc",
                                                "tamzo2.mvc"};

}  // namespace

void SelectEdition(Edition edition) {
  currentEdition = edition;
  platform::SelectCodePage(edition == Edition::Chinese ? platform::CodePage::Gb2312
                                                       : platform::CodePage::ShiftJis);
}

Edition CurrentEdition() { return currentEdition; }

std::span<const std::string_view> ArchiveNames() {
  if (currentEdition == Edition::Chinese) return chineseArchives;
  return japaneseArchives;
}

uint8_t FontCharSet() { return currentEdition == Edition::Chinese ? 134 : 128; }

std::string_view Pick(const EditionText& text) {
  return currentEdition == Edition::Chinese ? text.chinese : text.japanese;
}

}  // namespace resources
