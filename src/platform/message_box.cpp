#include "platform/message_box.h"

#include <string>

#include "platform/automation_runner.h"
#include "platform/box_answers.h"
#include "platform/box_window.h"
#include "platform/platform.h"
#include "platform/session_end.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// Without a display: the script's prepared answer, else the one that neither retries nor ends the program.
int AnswerWithoutDisplay(unsigned buttonSet) {
  int answer = 0;
  if (!TakePreparedBoxAnswer(buttonSet, answer)) answer = CancelLikeAnswer(buttonSet);
  MarkAnsweredByAutomation();
  return answer;
}

// On the UI thread (or on the calling thread when the platform never started).
int ShowBox(WindowHandle owner, std::string_view textUtf8, std::string_view captionUtf8, unsigned buttonSet,
            unsigned flags) {
  int answer = 0;
  if (TakePreparedBoxAnswer(buttonSet, answer)) {
    MarkAnsweredByAutomation();
    return answer;
  }
  if (RunBoxWindow(owner, textUtf8, captionUtf8, buttonSet, flags, answer)) return answer;
  return AnswerWithoutDisplay(buttonSet);
}

// The box shown for the player: on the UI thread, or by it while the calling thread waits.
int AskThePlayer(WindowHandle owner, std::string_view textUtf8, std::string_view captionUtf8, unsigned buttonSet,
                 unsigned flags) {
  if (IsUiThread() || !Ui().sdlStarted.load()) return ShowBox(owner, textUtf8, captionUtf8, buttonSet, flags);
  // Once the UI loop has ended nobody can show it.
  const std::string text(textUtf8);
  const std::string caption(captionUtf8);
  LResult result = 0;
  if (!SendTaskToUi([&] { return static_cast<LResult>(ShowBox(owner, text, caption, buttonSet, flags)); }, result))
    return AnswerWithoutDisplay(buttonSet);
  return static_cast<int>(result);
}

}  // namespace

int MessageBox(WindowHandle owner, std::string_view textUtf8, std::string_view captionUtf8, unsigned flags) {
  unsigned buttonSet = flags & MbButtonMask;
  if (buttonSet > MbRetryCancel) buttonSet = MbOk;
  // Without a display, and with an answer the script has prepared, the box has its answer as it opens.
  int answer = 0;
  bool answered = TakePreparedBoxAnswer(buttonSet, answer);
  // Nobody answers while the session ends: the box is not shown.
  if (!answered && (IsHeadless() || SessionEnding())) {
    answer = CancelLikeAnswer(buttonSet);
    answered = true;
  }
  {
    BoxInputWaitScope wait(answered);
    if (!answered) answer = AskThePlayer(owner, textUtf8, captionUtf8, buttonSet, flags);
    ReportBox(captionUtf8, textUtf8, answer);
  }
  return answer;
}

}  // namespace platform
