// Dialog 199 as each edition draws it: its face covers every control text, each text shows up inside
// its control, and the procedure starts from and ends with the choices it was given.
#include "shell/system_config_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation_runner.h"
#include "platform/automation_script.h"
#include "platform/dialog_controls.h"
#include "platform/dialog_layout.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "resources/edition.h"
#include "resources/system_config_dialog.h"

namespace {

using platform::DialogControlKind;

class SystemConfigEditions : public ::testing::TestWithParam<resources::Edition> {
 protected:
  void SetUp() override { resources::SelectEdition(GetParam()); }
  void TearDown() override { resources::SelectEdition(resources::Edition::Japanese); }
};

TEST_P(SystemConfigEditions, EveryControlTextIsCoveredAndDrawnInsideItsControl) {
  const platform::DialogTemplate dialogTemplate = resources::SystemConfigDialogTemplate();
  platform::UiFont font;
  ASSERT_TRUE(font.Open(platform::CurrentCodePage(), platform::DialogFontPixels));
  const platform::DialogLayout layout = platform::LayOutDialog(font, dialogTemplate);
  platform::Dialog dialog(dialogTemplate, &shell::SystemConfigDialogProc);
  const std::vector<uint32_t> pixels = platform::DrawDialog(font, layout, dialog, -1);
  for (size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
    const platform::DialogControl& control = dialogTemplate.controls[i];
    for (char32_t character : layout.texts[i])
      EXPECT_TRUE(font.Covers(character)) << control.textUtf8 << ": U+" << std::hex << static_cast<uint32_t>(character);
    // Dark text pixels where the control's text goes: a group box's on its top line, a button's inside
    // it, a check box's or radio button's after its mark.
    const platform::Rect& rect = layout.controls[i];
    const bool marked = control.kind == DialogControlKind::AutoCheckBox || control.kind == DialogControlKind::AutoRadioButton;
    const int bottom = control.kind == DialogControlKind::GroupBox ? rect.top + font.LineHeight() : rect.bottom;
    const int left = marked ? rect.left + platform::DialogMarkSize : rect.left;
    int dark = 0;
    for (int y = rect.top; y < bottom; ++y)
      for (int x = left; x < rect.right; ++x)
        dark += (pixels[static_cast<size_t>(y) * layout.width + x] & 0xFF) < 0x60;
    EXPECT_GT(dark, 20) << control.textUtf8;
  }
}

// Every control's text fits its control with the face the dialog draws in: the room the text takes,
// measured in that face (after the mark of a check box or radio button, inside the frame of a push button,
// after the indent on a group box's top line), is no wider than the control, every control lies inside the
// dialog, and nothing of a check box's or radio button's text is drawn past its control's right edge.
TEST_P(SystemConfigEditions, EveryControlTextFitsItsControl) {
  const platform::DialogTemplate dialogTemplate = resources::SystemConfigDialogTemplate();
  platform::UiFont font;
  ASSERT_TRUE(font.Open(platform::CurrentCodePage(), platform::DialogFontPixels));
  const platform::DialogLayout layout = platform::LayOutDialog(font, dialogTemplate);
  platform::Dialog dialog(dialogTemplate, &shell::SystemConfigDialogProc);
  dialog.focus = -1;  // no focus rectangle around a text
  const std::vector<uint32_t> pixels = platform::DrawDialog(font, layout, dialog, -1);
  for (size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
    const platform::DialogControl& control = dialogTemplate.controls[i];
    const platform::Rect& rect = layout.controls[i];
    const int text = font.TextWidth(layout.texts[i]);
    const bool marked = control.kind == DialogControlKind::AutoCheckBox || control.kind == DialogControlKind::AutoRadioButton;
    const int room = marked ? platform::DialogMarkSize + platform::DialogMarkGap + text
                     : control.kind == DialogControlKind::GroupBox ? platform::DialogGroupTextIndent + text
                                                                   : text + 2 * platform::DialogButtonFrame;
    EXPECT_LE(room, rect.right - rect.left) << control.textUtf8 << " is " << text << " pixels wide";
    EXPECT_GE(rect.left, 0) << control.textUtf8;
    EXPECT_LE(rect.right, layout.width) << control.textUtf8;
    EXPECT_LE(rect.bottom, layout.height) << control.textUtf8;
    if (!marked) continue;
    int beyond = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.right; x < layout.width; ++x)
        beyond += (pixels[static_cast<size_t>(y) * layout.width + x] & 0xFF) < 0x60;
    EXPECT_EQ(beyond, 0) << control.textUtf8 << ": text pixels right of the control";
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, SystemConfigEditions,
                         ::testing::Values(resources::Edition::Japanese, resources::Edition::Chinese),
                         [](const auto& info) {
                           return info.param == resources::Edition::Japanese ? "Japanese" : "Chinese";
                         });

// The procedure, run headless with the automation's presses.
struct Case {
  std::string name;
  shell::SystemConfigChoices start;
  std::string presses;  // automation lines
  intptr_t result;
  shell::SystemConfigChoices end;
};

class SystemConfigProcedure : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("MORV_AUTOMATION");
    ASSERT_TRUE(platform::InitPlatform());
  }
  void TearDown() override { platform::ShutdownPlatform(); }
};

TEST_P(SystemConfigProcedure, EditsTheChoicesItWasGiven) {
  const Case& test = GetParam();
  std::vector<platform::AutomationCommand> commands;
  platform::AutomationParseError error;
  ASSERT_TRUE(platform::ParseAutomationScript(test.presses, commands, error)) << error.reason;
  platform::StartAutomation(std::move(commands));
  shell::SystemConfigChoices choices = test.start;
  EXPECT_EQ(shell::ShowSystemConfigDialog(choices), test.result);
  EXPECT_EQ(choices.renderMode, test.end.renderMode);
  EXPECT_EQ(choices.keepDesktopResolution, test.end.keepDesktopResolution);
  EXPECT_EQ(choices.waitForVerticalSync, test.end.waitForVerticalSync);
  EXPECT_EQ(choices.fullScreen, test.end.fullScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SystemConfigProcedure,
    ::testing::Values(
        Case{"UntouchedOkKeepsEverything", {1, 1, 0, 1}, "dialog 1\n", 1, {1, 1, 0, 1}},
        Case{"OkTakesTheControls", {0, 0, 0, 0}, "dialog 1012\ndialog 1010\ndialog 1014\ndialog 1016\ndialog 1\n", 1,
             {1, 1, 1, 1}},
        Case{"DefaultsLeaveFullScreen", {1, 1, 1, 1}, "dialog 1015\ndialog 1\n", 1, {0, 0, 0, 1}},
        Case{"AnUnknownRenderModeSurvivesOk", {7, 0, 1, 0}, "dialog 1\n", 1, {7, 0, 1, 0}},
        Case{"ARadioButtonReplacesAnUnknownRenderMode", {7, 0, 0, 0}, "dialog 1012\ndialog 1\n", 1, {1, 0, 0, 0}},
        // Cancel and the close button end with 2 and leave the copies as they came.
        Case{"CancelAfterChanges", {0, 1, 0, 0}, "dialog 1012\ndialog 1010\ndialog 1016\ndialog 2\n", 2,
             {0, 1, 0, 0}},
        Case{"Close", {1, 0, 0, 1}, "dialog 1011\nmenu 0\n", 2, {1, 0, 0, 1}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
