// The one box that reports a file the program cannot open, after the caller's own attempts failed.
#pragma once

#include <string_view>

namespace core {

enum class FileAccess { Reader, Writer };

// Exit code of the process when the player chooses Abort in a reader's box.
constexpr int FileAccessAbortExitCode = 1;

// Shows "File Access Error" (no owner, warning icon) with the file name (code-page bytes), the calling
// thread's last error code in lower-case hexadecimal and its system text.
// Reader: Abort/Retry/Ignore. Abort ends the process at once with FileAccessAbortExitCode (nothing is
// written, no shutdown step runs); returns platform::IdRetry, or platform::IdIgnore for Ignore or a
// closed box. Writer: Retry/Cancel; returns platform::IdRetry or platform::IdCancel.
int FileAccessErrorBox(std::string_view fileName, FileAccess access);

// How the readers of scripts and pictures word the same box: their own error code and comment, the error
// icon, and no line break after the comment.
struct FileErrorBoxText {
  int errorCode = 0;
  std::string_view comment;  // UTF-8
  bool finalLineBreak = true;
  unsigned icon = 0;         // a platform::MbIcon* value
};
// The box of FileAccessErrorBox with the given wording; answers as FileAccessErrorBox does.
int FileErrorBox(std::string_view fileName, FileAccess access, const FileErrorBoxText& wording);

}  // namespace core
