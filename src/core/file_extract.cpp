#include "core/file_extract.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/fetch_file.h"
#include "core/ui_messages.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"

namespace core {
namespace {

constexpr std::string_view SaveDialogTitle = "ファイル出力先の選択";
// Paths of this many UTF-16 units or more are refused from the dialog, as the system the games were made
// for refuses them.
constexpr size_t MaxDialogPathUnits = 256;

size_t Utf16Units(std::string_view codePageText) {
  size_t units = 0;
  for (const char32_t c : platform::ToUtf32(codePageText)) units += c > 0xFFFF ? 2 : 1;
  return units;
}

// Asks the player for the file; true with path replaced by the chosen one.
bool AskForPath(std::string& path, platform::WindowHandle owner) {
  platform::SaveFileRequest request;
  request.owner = owner;
  request.fileName = path;
  request.titleUtf8 = std::string(SaveDialogTitle);
  request.flags = platform::OfnOverwritePrompt | platform::OfnNoChangeDir | platform::OfnHideReadOnly;
  bool chosen = false;
  if (request.owner != nullptr) {
    chosen = platform::SendMessage(request.owner, MsgSaveFileDialog, reinterpret_cast<platform::WParam>(&request),
                                   0) != 0;
  } else {
    chosen = platform::GetSaveFileName(request);
  }
  if (!chosen) return false;
  if (Utf16Units(request.fileName) >= MaxDialogPathUnits) return false;
  path = std::move(request.fileName);
  return true;
}

// Creates the file anew and writes all of data; removes what was written when anything fails.
bool WriteNewFile(const std::string& path, const std::vector<uint8_t>& data) {
  platform::File file;
  if (!file.Open(path, platform::File::Mode::Write)) return false;
  bool written = data.empty() || file.Write(data.data(), data.size());
  written = file.Close() && written;
  if (written) return true;
  // Only a file of our making is removed, never a device or other special file that was named.
  std::error_code error;
  if (std::filesystem::is_regular_file(platform::ResolvePath(path), error)) (void)platform::DeleteFile(path);
  return false;
}

}  // namespace

bool ExtractArchiveFile(std::string_view name, std::string_view destination, ExtractDialog dialog,
                        platform::WindowHandle dialogOwner) {
  std::vector<uint8_t> data;
  if (!FetchFile(name, data)) {
    const std::string text = "filename:" + platform::ToUtf8(name) + "\n";
    platform::MessageBox(nullptr, text, "ComponentFile Access Error", platform::MbOk | platform::MbIconWarning);
    return false;
  }
  std::string path(destination);
  if (dialog == ExtractDialog::Ask && !AskForPath(path, dialogOwner)) return false;
  return WriteNewFile(path, data);
}

}  // namespace core
