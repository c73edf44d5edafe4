// An open dialog's controls as the player works them: clicks, Tab order, arrows in a run of radio
// buttons, Space, Return, Escape and the close button, with the messages the procedure receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/message_box.h"

namespace platform {
namespace {

constexpr int RadioA = 101;
constexpr int RadioB = 102;
constexpr int RadioC = 103;
constexpr int CheckX = 201;
constexpr int Apply = 301;
// CheckY comes after Apply in the template even though its id follows CheckX's; Tab goes by
// template order, not by id.
constexpr int CheckY = 202;

// Template order: OK (default), Cancel, a group box, three radio buttons, a check box, a push button,
// another check box.
DialogTemplate TestTemplate() {
  using Kind = DialogControlKind;
  DialogTemplate dialog;
  dialog.captionUtf8 = "test";
  dialog.width = 200;
  dialog.height = 120;
  // The three radio buttons in a row form the one run that arrows and clicks treat as a group; the
  // group box has NoControlId and can be neither pressed nor reached by Tab.
  dialog.controls = {
      {IdOk, Kind::DefaultPushButton, 10, 100, 50, 14, "OK"},
      {IdCancel, Kind::PushButton, 70, 100, 50, 14, "Cancel"},
      {NoControlId, Kind::GroupBox, 5, 5, 190, 50, "Group"},
      {RadioA, Kind::AutoRadioButton, 10, 15, 80, 10, "A"},
      {RadioB, Kind::AutoRadioButton, 10, 27, 80, 10, "B"},
      {RadioC, Kind::AutoRadioButton, 10, 39, 80, 10, "C"},
      {CheckX, Kind::AutoCheckBox, 10, 60, 80, 10, "X"},
      {Apply, Kind::PushButton, 130, 100, 50, 14, "Apply"},
      {CheckY, Kind::AutoCheckBox, 10, 75, 80, 10, "Y"},
  };
  return dialog;
}

// One message as the procedure received it.
struct Seen {
  uint32_t message;
  WParam wParam;
  LParam lParam;
};

// Records every message; ends the dialog on OK and Cancel; answers WmClose only when asked to.
struct Recorder {
  std::vector<Seen> seen;
  bool handleClose = false;
};

intptr_t RecordingDialogProc(DialogHandle dialog, uint32_t message, WParam wParam, LParam lParam) {
  // User data is read first; on WmInitDialog it has not been stored yet, so the Recorder comes
  // from lParam instead.
  auto* recorder = static_cast<Recorder*>(GetDialogUserData(dialog));
  if (message == WmInitDialog) {
    recorder = reinterpret_cast<Recorder*>(lParam);
    SetDialogUserData(dialog, recorder);
    // Ticking RadioB here is why Tab enters the radio run at RadioB.
    CheckDlgButton(dialog, RadioB, BstChecked);
  }
  recorder->seen.push_back(Seen{message, wParam, lParam});
  // The low 16 bits of wParam hold the control id, and the high bits hold the notification.
  if (message == WmCommand && ((wParam & 0xFFFF) == IdOk || (wParam & 0xFFFF) == IdCancel)) {
    // The result is the id times ten, so OK ends with 10 and Cancel with 20, as the tests check.
    EndDialog(dialog, static_cast<intptr_t>(wParam & 0xFFFF) * 10);
    return 1;
  }
  if (message == WmClose && recorder->handleClose) {
    // 77 tells a close the procedure handled apart from Cancel's 20.
    EndDialog(dialog, 77);
    return 1;
  }
  // Returning 0 leaves the message to the default handling; for WmClose that sends Cancel.
  return 0;
}

class DialogControlsTest : public ::testing::Test {
 protected:
  // The body runs after both members are built, so StartDialog can pass the recorder's address;
  // the procedure gets it with WmInitDialog.
  DialogControlsTest() : dialog(TestTemplate(), RecordingDialogProc) {
    StartDialog(dialog, reinterpret_cast<LParam>(&recorder));
  }

  // The ids of the WmCommand messages seen so far; each is a button click.
  std::vector<int> Commands() const {
    std::vector<int> ids;
    for (const Seen& seen : recorder.seen) {
      if (seen.message != WmCommand) continue;
      // Every command must be a BnClicked notification in the high 16 bits.
      EXPECT_EQ(seen.wParam >> 16, BnClicked);
      ids.push_back(static_cast<int>(seen.wParam & 0xFFFF));
    }
    return ids;
  }
  // focus indexes dialog.controls, which keep template order; -2 stands for no focus at all.
  int FocusId() const { return dialog.focus < 0 ? -2 : dialog.controls[static_cast<size_t>(dialog.focus)].control.id; }
  bool Checked(int id) { return IsDlgButtonChecked(&dialog, id) == BstChecked; }
  void Click(int id) {
    size_t index = 0;
    // Maps an id to its index in the controls and fails for the group box or an unknown id.
    ASSERT_TRUE(FindPressableControl(dialog, id, index)) << id;
    EXPECT_TRUE(ClickDialogControl(dialog, index));
  }
  void Keys(std::initializer_list<uint8_t> keys, bool shift = false) {
    // Each key goes in as a separate key-down, with the same shift state for all of them.
    for (uint8_t key : keys) DialogKeyDown(dialog, key, shift);
  }

  Recorder recorder;
  Dialog dialog;
};

TEST_F(DialogControlsTest, StartsWithInitDialogAndTheFocusOnTheFirstStop) {
  ASSERT_FALSE(recorder.seen.empty());
  EXPECT_EQ(recorder.seen[0].message, WmInitDialog);
  EXPECT_EQ(recorder.seen[0].lParam, reinterpret_cast<LParam>(&recorder));
  // OK is the first tab stop in template order.
  EXPECT_EQ(FocusId(), IdOk);
  // Index 0 is OK, the template's DefaultPushButton.
  EXPECT_TRUE(IsShownAsDefault(dialog, 0));
  EXPECT_FALSE(dialog.ended);
}

TEST_F(DialogControlsTest, ClicksTickRadioButtonsInTheirRunAndToggleCheckBoxes) {
  Click(RadioC);
  EXPECT_TRUE(Checked(RadioC));
  EXPECT_FALSE(Checked(RadioB)) << "the run's other buttons are unticked";
  EXPECT_FALSE(Checked(RadioA));
  Click(CheckX);
  EXPECT_TRUE(Checked(CheckX));
  Click(CheckX);
  EXPECT_FALSE(Checked(CheckX));
  Click(Apply);
  // Every click sends one command, including both clicks on the check box.
  EXPECT_EQ(Commands(), (std::vector<int>{RadioC, CheckX, CheckX, Apply}));
  // Clicking a control also moves the focus to it.
  EXPECT_EQ(FocusId(), Apply);
  EXPECT_FALSE(dialog.ended);

  size_t index = 0;
  EXPECT_FALSE(FindPressableControl(dialog, NoControlId, index)) << "the group box cannot be pressed";
  EXPECT_FALSE(FindPressableControl(dialog, 999, index));
  // Index 2 is the group box, which a click cannot press.
  EXPECT_FALSE(ClickDialogControl(dialog, 2)) << "the group box's index";
  EXPECT_FALSE(CheckDlgButton(&dialog, Apply, BstChecked)) << "a push button has no check";
  EXPECT_FALSE(CheckDlgButton(&dialog, 999, BstChecked));
}

TEST_F(DialogControlsTest, TabVisitsTheStopsInTemplateOrderAndTheRadioRunAtItsTickedButton) {
  std::vector<int> visited;
  for (int i = 0; i < 7; ++i) {
    Keys({0x09});
    visited.push_back(FocusId());
  }
  // From OK, Tab visits Cancel, then the run at its ticked RadioB, then CheckX, Apply and CheckY,
  // and wraps to OK; the group box and the unticked radio buttons are skipped.
  EXPECT_EQ(visited, (std::vector<int>{IdCancel, RadioB, CheckX, Apply, CheckY, IdOk, IdCancel}));
  // Shift steps back from Cancel to OK.
  Keys({0x09}, true);
  EXPECT_EQ(FocusId(), IdOk);
  Keys({0x09}, true);
  EXPECT_EQ(FocusId(), CheckY) << "Shift+Tab goes round backwards";
  EXPECT_TRUE(Commands().empty()) << "moving the focus sends nothing";
}

TEST_F(DialogControlsTest, ArrowsMoveThroughTheRadioRunTickingAsTheyGo) {
  Keys({0x09, 0x09});
  ASSERT_EQ(FocusId(), RadioB);
  // An arrow moves to the next button in the run and ticks it, and each move sends a click.
  Keys({0x28});  // Down
  EXPECT_EQ(FocusId(), RadioC);
  EXPECT_TRUE(Checked(RadioC));
  Keys({0x27});  // Right: round to the first
  EXPECT_EQ(FocusId(), RadioA);
  EXPECT_TRUE(Checked(RadioA));
  EXPECT_FALSE(Checked(RadioC));
  // Up from A wraps to C, and Left goes from C to B; with the moves before, the commands read C,
  // A, C, B.
  Keys({0x26, 0x25});  // Up, Left
  EXPECT_EQ(FocusId(), RadioB);
  EXPECT_EQ(Commands(), (std::vector<int>{RadioC, RadioA, RadioC, RadioB}));

  Keys({0x09});
  ASSERT_EQ(FocusId(), CheckX);
  Keys({0x28});
  EXPECT_EQ(FocusId(), CheckX) << "arrows do nothing outside a run of radio buttons";
}

TEST_F(DialogControlsTest, SpacePressesTheFocusedControl) {
  Keys({0x09, 0x09, 0x09});
  ASSERT_EQ(FocusId(), CheckX);
  Keys({0x20});
  EXPECT_TRUE(Checked(CheckX));
  // One more Tab reaches Apply, and Space sends its command.
  Keys({0x09, 0x20});
  EXPECT_EQ(Commands(), (std::vector<int>{CheckX, Apply}));
}

TEST_F(DialogControlsTest, ReturnPressesTheFocusedPushButtonElseTheDefaultOne) {
  Keys({0x09, 0x09, 0x09, 0x09});
  ASSERT_EQ(FocusId(), Apply);
  // Index 7 is Apply; while a push button has the focus it is drawn as the default, and OK is not.
  EXPECT_TRUE(IsShownAsDefault(dialog, 7)) << "the focused push button looks like the default";
  EXPECT_FALSE(IsShownAsDefault(dialog, 0));
  // Return presses the focused Apply, which does not end the dialog.
  Keys({0x0D});
  EXPECT_EQ(Commands(), (std::vector<int>{Apply}));
  EXPECT_FALSE(dialog.ended);

  Keys({0x09});
  ASSERT_EQ(FocusId(), CheckY);
  EXPECT_TRUE(IsShownAsDefault(dialog, 0)) << "back to the template's default";
  // CheckY is not a push button, so Return presses OK, whose command ends the dialog with 10.
  Keys({0x0D});
  EXPECT_EQ(Commands(), (std::vector<int>{Apply, IdOk}));
  EXPECT_TRUE(dialog.ended);
  EXPECT_EQ(dialog.result, 10);
}

TEST_F(DialogControlsTest, EscapeSendsCancel) {
  // Escape sends Cancel, and the procedure ends the dialog with 20.
  Keys({0x1B});
  EXPECT_EQ(Commands(), (std::vector<int>{IdCancel}));
  EXPECT_EQ(dialog.result, 20);
}

TEST_F(DialogControlsTest, TheCloseButtonSendsCloseAndCancelWhenTheProcedureLeavesIt) {
  // The procedure leaves WmClose unhandled here, so the default sends Cancel after it; this is why
  // WmClose is the second-to-last message seen.
  CloseDialog(dialog);
  ASSERT_GE(recorder.seen.size(), 2u);
  EXPECT_EQ(recorder.seen[recorder.seen.size() - 2].message, WmClose);
  EXPECT_EQ(Commands(), (std::vector<int>{IdCancel}));
  EXPECT_EQ(dialog.result, 20);

  Recorder handling;
  handling.handleClose = true;
  // A second dialog with its own Recorder, whose handleClose makes the procedure end the dialog
  // itself with 77.
  Dialog other(TestTemplate(), RecordingDialogProc);
  StartDialog(other, reinterpret_cast<LParam>(&handling));
  CloseDialog(other);
  EXPECT_EQ(other.result, 77);
  EXPECT_EQ(handling.seen.back().message, WmClose) << "no Cancel after a handled close";
}

}  // namespace
}  // namespace platform
