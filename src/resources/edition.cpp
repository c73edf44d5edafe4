/*
 * Keeps the selected edition in one process-wide atomic and answers the per-edition questions from
 * it: the archive list, the font character set and which of two texts to show. SelectEdition also
 * hands the code page and the save-dialog texts to the platform layer, so these follow each
 * selection.
 */
#include "resources/edition.h"

#include <atomic>

#include "platform/codepage.h"
#include "platform/file_dialog.h"

namespace resources {
namespace {

// Atomic so that readers on any thread see a whole value; Japanese until SelectEdition runs.
std::atomic<Edition> currentEdition{Edition::Japanese};

constexpr std::string_view japaneseArchives[] = {"data01.mvc", "data02.mvc", "data03.mvc", "data04.mvc",
                                                 "data05.mvc"};
// In search order, the two tamzo archives come first and last, around three of the Japanese
// edition's archives.
constexpr std::string_view chineseArchives[] = {"tamzo1.mvc", "data01.mvc", "data02.mvc", "data03.mvc",
                                                "tamzo2.mvc"};

constexpr platform::SaveFileDialogTexts japaneseFileDialog{"ファイル名:", "キャンセル",
                                                           " は既に存在します。\n上書きしますか?"};
constexpr platform::SaveFileDialogTexts chineseFileDialog{"文件名:", "取消", " 已存在。\n要替换它吗?"};

}  // namespace

void SelectEdition(Edition edition) {
  currentEdition = edition;
  const bool chinese = edition == Edition::Chinese;
  platform::SelectCodePage(chinese ? platform::CodePage::Gb2312 : platform::CodePage::ShiftJis);
  platform::SetSaveFileDialogTexts(chinese ? &chineseFileDialog : &japaneseFileDialog);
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
