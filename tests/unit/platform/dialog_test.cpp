// Running a dialog: headless it takes the automation's presses and commands and closes once nobody is
// left to answer; it serves other threads meanwhile, counts for "wait-input", runs on the UI thread when
// another thread asks; and its drawn window (SDL's dummy driver) turns clicks, keys and the close button
// into the dialog's input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/automation_runner.h"
#include "platform/automation_script.h"
#include "platform/dialog.h"
#include "platform/dialog_controls.h"
#include "platform/dialog_layout.h"
#include "platform/dialog_window.h"
#include "platform/message_box.h"
#include "window_test_fixture.h"

namespace platform {
namespace {

using testing_support::UiTest;

constexpr int Check = 201;
constexpr int Apply = 301;

DialogTemplate SmallTemplate() {
  using Kind = DialogControlKind;
  DialogTemplate dialog;
  dialog.captionUtf8 = "small";
  dialog.width = 160;
  dialog.height = 80;
  // The indexes are 0 OK, 1 Cancel, 2 the check box and 3 Apply; Click(2) and Click(3) below rely
  // on them.
  dialog.controls = {
      {IdOk, Kind::DefaultPushButton, 10, 60, 40, 14, "OK"},
      {IdCancel, Kind::PushButton, 60, 60, 40, 14, "Cancel"},
      {Check, Kind::AutoCheckBox, 10, 10, 100, 10, "Check"},
      {Apply, Kind::PushButton, 110, 60, 40, 14, "Apply"},
  };
  return dialog;
}

// The commands a dialog received, and whether the check box was ticked when it ended.
struct Outcome {
  std::vector<int> commands;
  int closes = 0;
  bool checkedAtEnd = false;
  // Atomic because the sender thread polls it while the dialog runs on the UI thread.
  std::atomic<bool> open{false};  // between WmInitDialog and the end
};

intptr_t OutcomeDialogProc(DialogHandle dialog, uint32_t message, WParam wParam, LParam lParam) {
  // User data is stored from lParam before it is first read, so the same pointer serves every
  // later message.
  if (message == WmInitDialog) SetDialogUserData(dialog, reinterpret_cast<void*>(lParam));
  auto* outcome = static_cast<Outcome*>(GetDialogUserData(dialog));
  if (message == WmInitDialog) outcome->open = true;
  if (message == WmClose) ++outcome->closes;
  if (message != WmCommand) return 0;
  const int id = static_cast<int>(wParam & 0xFFFF);
  outcome->commands.push_back(id);
  if (id == IdOk || id == IdCancel) {
    // The tick is read before EndDialog, while the controls still hold their state.
    outcome->checkedAtEnd = IsDlgButtonChecked(dialog, Check) == BstChecked;
    outcome->open = false;
    // OK ends with 100 and Cancel with 200; any other command is only recorded.
    EndDialog(dialog, id == IdOk ? 100 : 200);
  }
  return 1;
}

class DialogRunTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  }
  void TearDown() override {
    // Stopping the script here keeps a script that is still running from feeding the next test.
    StopAutomation();
    UiTest::TearDown();
  }
  static void Start(const std::string& script) {
    std::vector<AutomationCommand> commands;
    AutomationParseError error;
    // A script that does not parse fails the test and shows the parser's reason.
    ASSERT_TRUE(ParseAutomationScript(script, commands, error)) << error.reason;
    StartAutomation(std::move(commands));
  }
  intptr_t Run(Outcome& outcome) {
    // Has no owner; the Outcome's address reaches the procedure as WmInitDialog's lParam.
    return DialogBoxParam(SmallTemplate(), nullptr, OutcomeDialogProc, reinterpret_cast<LParam>(&outcome));
  }
};

TEST_F(DialogRunTest, TheAutomationPressesControlsAsClicksWould) {
  // Each line presses the control with that id: the check box, then Apply, then OK (id 1), which
  // ends the dialog with 100.
  Start("dialog 201\ndialog 301\ndialog 1\n");
  Outcome outcome;
  EXPECT_EQ(Run(outcome), 100);
  EXPECT_EQ(outcome.commands, (std::vector<int>{Check, Apply, IdOk}));
  EXPECT_TRUE(outcome.checkedAtEnd);
}

TEST_F(DialogRunTest, WaitInputCountsTheOpenDialogAgainAfterEachPress) {
  // Each "wait-input" would time out (and end the process) if the dialog did not count.
  Start("wait-input 5000\ndialog 201\nwait-input 5000\ndialog 201\nwait-input 5000\ndialog 2\n");
  Outcome outcome;
  EXPECT_EQ(Run(outcome), 200);
  EXPECT_FALSE(outcome.checkedAtEnd);
}

TEST_F(DialogRunTest, MenuAnswersSendTheirCommandAndZeroCloses) {
  // "menu 301" sends Apply; "menu 0" closes the dialog, giving one WmClose and then Cancel from
  // the default handling.
  Start("menu 301\nmenu 0\n");
  Outcome outcome;
  EXPECT_EQ(Run(outcome), 200);
  EXPECT_EQ(outcome.commands, (std::vector<int>{Apply, IdCancel}));
  EXPECT_EQ(outcome.closes, 1);
}

TEST_F(DialogRunTest, WithoutADisplayOrAnythingLeftToAnswerItClosesAsByItsCloseButton) {
  Outcome outcome;
  // With no script, the dialog closes itself as the close button would: one WmClose, then Cancel,
  // then 200.
  EXPECT_EQ(Run(outcome), 200);
  EXPECT_EQ(outcome.closes, 1);
  EXPECT_EQ(outcome.commands, (std::vector<int>{IdCancel}));

  Start("wait 30\n");  // still running when the dialog opens: it waits for the script to end
  Outcome waited;
  EXPECT_EQ(Run(waited), 200);
  EXPECT_EQ(waited.closes, 1);
}

TEST_F(DialogRunTest, AnotherThreadsDialogRunsOnTheUiThreadWhichServesMessagesMeanwhile) {
  const WindowHandle window = MakeWindow();
  // The 200 ms wait keeps the dialog open while the sender's message arrives; then OK ends it.
  Start("wait-input\nwait 200\ndialog 1\n");
  std::atomic<intptr_t> result{0};
  LResult answered = 0;
  bool openWhenAnswered = false;
  Outcome outcome;
  // The dialog is asked for off the UI thread; PostQuitMessage after it returns ends RunLoop on
  // the main thread.
  std::thread asker([&] {
    result = Run(outcome);
    PostQuitMessage(0);
  });
  std::thread sender([&] {
    while (!outcome.open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    answered = SendMessage(window, WmApp + 1, 4, 2);
    // Still open when the answer comes back, so the UI thread served the message during the
    // dialog.
    openWhenAnswered = outcome.open;
  });
  RunLoop();
  asker.join();
  sender.join();
  EXPECT_EQ(result, 100);
  EXPECT_EQ(answered, 42);
  EXPECT_TRUE(openWhenAnswered);
  ASSERT_FALSE(Only({WmApp + 1}).empty());
  EXPECT_TRUE(Only({WmApp + 1})[0].onUiThread);
}

TEST_F(DialogRunTest, PressingAControlTheDialogLacksEndsTheRunWithAnError) {
  EXPECT_EXIT(
      {
        Start("dialog 201\ndialog 999\n");
        Outcome outcome;
        Run(outcome);
      },
      ::testing::ExitedWithCode(3), "automation: error at line 2: the dialog has no control 999 to press\n");
}

// Pushes SDL events straight into the window, as SDL would deliver them.
class DialogWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The dialog is started first, so WmInitDialog has stored the Outcome before the window wraps
    // the dialog.
    StartDialog(dialog, reinterpret_cast<LParam>(&outcome));
    window = std::make_unique<DialogWindow>(dialog);
    ASSERT_TRUE(window->Open(SmallTemplate(), nullptr));
    ASSERT_TRUE(font.Open(CurrentCodePage(), DialogFontPixels));
    // The test lays out its own copy, so Click can aim at the rectangles of the controls.
    layout = LayOutDialog(font, SmallTemplate());
  }
  // dx moves only the release, so press and release can land on different spots.
  void Click(size_t index, int dx = 0) {
    const Rect& rect = layout.controls[index];
    for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = (rect.left + rect.right) / 2 + (type == SDL_MOUSEBUTTONUP ? dx : 0);
      event.button.y = (rect.top + rect.bottom) / 2;
      window->Handle(event);
    }
  }
  void Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    window->Handle(event);
  }

  Outcome outcome;
  void TearDown() override {
    window.reset();  // before SDL stops
    UiTest::TearDown();
  }

  Dialog dialog{SmallTemplate(), OutcomeDialogProc};
  std::unique_ptr<DialogWindow> window;
  UiFont font;
  DialogLayout layout;
};

TEST_F(DialogWindowTest, ClicksKeysAndTheCloseButtonReachTheDialog) {
  Click(2);
  EXPECT_EQ(IsDlgButtonChecked(&dialog, Check), BstChecked);
  // The release lands 1000 pixels right of Apply's centre, off the button, so no command is sent.
  Click(3, 1000);
  EXPECT_EQ(outcome.commands, (std::vector<int>{Check})) << "released away from the button: no click";
  // The click left the focus on the check box; Tab moves it to Apply and Space presses it.
  Key(SDLK_TAB);
  Key(SDLK_SPACE);
  EXPECT_EQ(outcome.commands, (std::vector<int>{Check, Apply})) << "Tab from the check box reaches Apply";
  window->PaintIfChanged();

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // The window's close event becomes WmClose; the procedure leaves it, so Cancel follows and the
  // result is 200.
  window->Handle(close);
  EXPECT_EQ(outcome.closes, 1);
  EXPECT_TRUE(dialog.ended);
  EXPECT_EQ(dialog.result, 200);
}

TEST_F(DialogWindowTest, DrawsEachControlInsideTheDialogAndShowsItsCheck) {
  // Each call returns one pixel per layout position, so the two pictures can be compared pixel by
  // pixel.
  const std::vector<uint32_t> unticked = DrawDialog(font, layout, dialog, -1);
  ASSERT_TRUE(CheckDlgButton(&dialog, Check, BstChecked));
  const std::vector<uint32_t> ticked = DrawDialog(font, layout, dialog, -1);
  ASSERT_EQ(unticked.size(), static_cast<size_t>(layout.width) * layout.height);
  const Rect& box = layout.controls[2];
  int differing = 0;
  // Counts the changed pixels in a strip 13 pixels wide at the check box's left edge.
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.left + 13; ++x)
      differing += ticked[static_cast<size_t>(y) * layout.width + x] != unticked[static_cast<size_t>(y) * layout.width + x];
  EXPECT_GT(differing, 5) << "the tick is drawn in the box";
  // Every control's rectangle lies inside the drawn dialog.
  for (const Rect& rect : layout.controls) {
    EXPECT_GE(rect.left, 0);
    EXPECT_LE(rect.right, layout.width);
    EXPECT_LE(rect.bottom, layout.height);
  }
  // The check box's centre maps to its index 2, and the corner at 0,0 has no control, so -1 comes
  // back.
  EXPECT_EQ(DialogControlAt(layout, dialog, (box.left + box.right) / 2, (box.top + box.bottom) / 2), 2);
  EXPECT_EQ(DialogControlAt(layout, dialog, 0, 0), -1);
}

}  // namespace
}  // namespace platform
