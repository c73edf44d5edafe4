/*
 * Builds the file-access error text, shows it in a message box and maps the player's answer to the
 * few results callers handle. FileAccessErrorBox takes the wording from the calling thread's last
 * error and passes it to FileErrorBox.
 */
#include "core/file_access_error_box.h"

#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace core {

int FileErrorBox(std::string_view fileName, FileAccess access, const FileErrorBoxText& wording) {
  char code[16];
  // Printed as unsigned hexadecimal, so a negative code such as -1 shows as ffffffff.
  std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(wording.errorCode));
  std::string text = "filename:" + platform::ToUtf8(fileName) + "\nerrorcode:" + code + "\n\nerrorcomment:";
  text.append(wording.comment);
  if (wording.finalLineBreak) text += "\n";
  if (access == FileAccess::Writer) {
    const int answer =
        platform::MessageBox(nullptr, text, "File Access Error", platform::MbRetryCancel | wording.icon);
    // Any answer but Retry, a closed box included, becomes IdCancel.
    return answer == platform::IdRetry ? platform::IdRetry : platform::IdCancel;
  }
  const int answer =
      platform::MessageBox(nullptr, text, "File Access Error", platform::MbAbortRetryIgnore | wording.icon);
  if (answer == platform::IdAbort) platform::ExitProcessNow(FileAccessAbortExitCode);
  // Any answer but Abort or Retry, a closed box included, becomes IdIgnore.
  return answer == platform::IdRetry ? platform::IdRetry : platform::IdIgnore;
}

int FileAccessErrorBox(std::string_view fileName, FileAccess access) {
  const int errorCode = platform::LastErrorCode();
  const std::string comment = platform::ErrorText(errorCode);
  return FileErrorBox(fileName, access, {errorCode, comment, true, platform::MbIconWarning});
}

}  // namespace core
