#include "platform/message_box.h"

#include <string>

#include "platform/automation_runner.h"
#include "platform/box_answers.h"
#include "platform/box_window.h"
#include "platform/platform.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// Without a display: the script's prepared answer, else the one that neither retries nor ends the program.
int AnswerWithoutDisplay(unsigned buttonSet) {
  int answer = 0;
  if (TakePreparedBoxAnswer(buttonSet, answer)) return answer;
  return CancelLikeAnswer(buttonSet);
}

// On the UI thread (or on the calling thread when the platform never started).
int ShowBox(WindowHandle owner, std::string_view textUtf8, std::string_view captionUtf8, unsigned buttonSet,
            unsigned flags) {
  int answer = 0;
  if (TakePreparedBoxAnswer(buttonSet, answer)) return answer;
  if (RunBoxWindow(owner, textUtf8, captionUtf8, buttonSet, flags, answer)) return answer;
  return AnswerWithoutDisplay(buttonSet);
}

}  // namespace

int MessageBox(WindowHandle owner, std::string_view textUtf8, std::string_view captionUtf8, unsigned flags) {
  unsigned buttonSet = flags & MbButtonMask;
  if (buttonSet > MbRetryCancel) buttonSet = MbOk;
  BoxInputWaitScope wait;
  int answer = 0;
  if (IsHeadless()) {
    answer = AnswerWithoutDisplay(buttonSet);
  } else if (IsUiThread() || !Ui().sdlStarted.load()) {
    answer = ShowBox(owner, textUtf8, captionUtf8, buttonSet, flags);
  } else {
    // Shown by the UI thread while this thread waits; once the UI loop has ended nobody can show it.
    const std::string text(textUtf8);
    const std::string caption(captionUtf8);
    LResult result = 0;
    if (SendTaskToUi([&] { return static_cast<LResult>(ShowBox(owner, text, caption, buttonSet, flags)); }, result)) {
      answer = static_cast<int>(result);
    } else {
      answer = AnswerWithoutDisplay(buttonSet);
    }
  }
  ReportBox(captionUtf8, textUtf8, answer);
  return answer;
}

}  // namespace platform
