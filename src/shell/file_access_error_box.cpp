/*
 * Shows the "File Access Error" box after a failed file access, with the file name, the last error
 * code in hexadecimal and its text, and turns the player's answer into a result. An Abort ends the
 * process at once.
 */
#include "shell/file_access_error_box.h"

#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace shell {

int FileAccessErrorBox(std::string_view fileName, FileAccess access) {
  // Read before the text is built and the box is shown, so that the code reported is the one left
  // by the failed access.
  const int errorCode = platform::LastErrorCode();
  char code[16];
  std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(errorCode));
  const std::string text = "filename:" + platform::ToUtf8(fileName) + "\nerrorcode:" + code +
                           "\n\nerrorcomment:" + platform::ErrorText(errorCode) + "\n";
  // A writer gets only Retry or Cancel. Any answer other than Retry counts as Cancel; for a reader
  // it counts as Ignore.
  if (access == FileAccess::Writer) {
    const int answer =
        platform::MessageBox(nullptr, text, "File Access Error", platform::MbRetryCancel | platform::MbIconWarning);
    return answer == platform::IdRetry ? platform::IdRetry : platform::IdCancel;
  }
  const int answer =
      platform::MessageBox(nullptr, text, "File Access Error", platform::MbAbortRetryIgnore | platform::MbIconWarning);
  if (answer == platform::IdAbort) platform::ExitProcessNow(FileAccessAbortExitCode);
  return answer == platform::IdRetry ? platform::IdRetry : platform::IdIgnore;
}

}  // namespace shell
