// The drawn message box (SDL's dummy driver gives it a window): its modal loop serves messages sent from
// other threads, and keys and clicks choose its buttons.
#include <SDL.h>

#include <thread>

#include "platform/automation_runner.h"
#include "platform/box_layout.h"
#include "platform/box_window.h"
#include "platform/message_box.h"
#include "window_test_fixture.h"

namespace platform {
namespace {

using testing_support::UiTest;

// Messages for the driver window, numbered above WmApp.
constexpr uint32_t MsgPushKeys = WmApp + 20;   // wParam: pointer to a zero-ended list of SDL key codes
constexpr uint32_t MsgPushClick = WmApp + 21;  // wParam: x, lParam: y in the box
constexpr uint32_t MsgAnswerOk = WmApp + 22;

// The SDL window made last: the open box.
uint32_t NewestSdlWindowId() {
  // Window ids from 1 to 255 are scanned and the highest with a live window is kept. The box's
  // window is made after the driver's, so the box is the one found.
  uint32_t newest = 0;
  for (uint32_t id = 1; id < 256; ++id)
    if (SDL_GetWindowFromID(id) != nullptr) newest = id;
  return newest;
}

// The driver window's procedure. It runs where the UI thread dispatches, and while a box is open
// that is the box's modal loop. So its posted messages are served, and its SDL events pushed, only
// once the box window exists.
LResult BoxDriver(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  if (message == MsgPushKeys) {
    // The keys are read up to the 0 entry. The list must stay alive until this message is served.
    for (const SDL_Keycode* key = reinterpret_cast<const SDL_Keycode*>(wParam); *key != 0; ++key) {
      SDL_Event event{};
      event.type = SDL_KEYDOWN;
      event.key.windowID = NewestSdlWindowId();
      event.key.keysym.sym = *key;
      SDL_PushEvent(&event);
    }
  }
  if (message == MsgPushClick) {
    // A click is pushed as a press followed by a release at the same point.
    for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.windowID = NewestSdlWindowId();
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = static_cast<int>(wParam);
      event.button.y = static_cast<int>(lParam);
      SDL_PushEvent(&event);
    }
  }
  // Starting automation with a Box command gives the open box IdOk as its answer, which closes it.
  // The 99 returned lets the sender check that it was served here.
  if (message == MsgAnswerOk) {
    // Served inside the box: prepare its answer so that it closes.
    AutomationCommand command;
    command.op = AutomationOp::Box;
    command.number = IdOk;
    command.line = 1;
    StartAutomation({command});
    return 99;
  }
  return 0;
}

class BoxWindowTest : public UiTest {
 protected:
  // The driver window is registered and made before each test, so that messages can be posted or
  // sent to it before the box opens.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(RegisterWindowClass(WindowClass{"BoxDriver", BoxDriver, 0}));
    driver = CreateWindow("BoxDriver", "", 0, 0, 0, 10, 10, nullptr);
    ASSERT_NE(driver, nullptr);
  }
  WindowHandle driver = nullptr;
};

TEST_F(BoxWindowTest, ServesMessagesSentFromAnotherThreadWhileOpen) {
  LResult result = 0;
  // SendMessage blocks until the UI thread serves it, and the only loop running there is the
  // box's. The sender is joined after RunBoxWindow, since it can only return once served.
  std::thread sender([&] { result = SendMessage(driver, MsgAnswerOk, 0, 0); });
  int answer = 0;
  ASSERT_TRUE(RunBoxWindow(nullptr, "waiting", "Box", MbOkCancel, 0, answer));
  sender.join();
  EXPECT_EQ(answer, IdOk);  // only the served message could have answered it
  EXPECT_EQ(result, 99);
}

// Name of the case, also used as the test name; button flags; keys pushed in order; expected
// answer.
struct KeyCase {
  const char* name;
  unsigned buttonSet;
  std::vector<SDL_Keycode> keys;
  int answer;
};

class BoxKeyTest : public BoxWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BoxKeyTest, KeysChooseTheButton) {
  const KeyCase& box = GetParam();
  // The test's own copy, ended with the 0 that BoxDriver stops at. It lives until RunBoxWindow
  // returns, so the pointer in wParam is still good when the message is served.
  std::vector<SDL_Keycode> keys = box.keys;
  keys.push_back(0);
  ASSERT_TRUE(PostMessage(driver, MsgPushKeys, reinterpret_cast<WParam>(keys.data()), 0));
  int answer = 0;
  ASSERT_TRUE(RunBoxWindow(nullptr, "question", "Box", box.buttonSet, 0, answer));
  EXPECT_EQ(answer, box.answer) << box.name;
}

// Escape picks Cancel, No, Ignore or OK by button set. Right moves the focus from OK to Cancel,
// Left wraps from the first button to the last, and Space presses the focused one. Y has no button
// in OK/Cancel, so only the following Escape answers.
INSTANTIATE_TEST_SUITE_P(
    Keys, BoxKeyTest,
    ::testing::Values(KeyCase{"EnterTakesTheFirstButton", MbYesNo, {SDLK_RETURN}, IdYes},
                      KeyCase{"EscapeOnYesNoIsNo", MbYesNo, {SDLK_ESCAPE}, IdNo},
                      KeyCase{"EscapeOnAbortRetryIgnoreIsIgnore", MbAbortRetryIgnore, {SDLK_ESCAPE}, IdIgnore},
                      KeyCase{"EscapeOnOkIsOk", MbOk, {SDLK_ESCAPE}, IdOk},
                      KeyCase{"EscapeOnRetryCancelIsCancel", MbRetryCancel, {SDLK_ESCAPE}, IdCancel},
                      KeyCase{"RightMovesTheFocus", MbOkCancel, {SDLK_RIGHT, SDLK_RETURN}, IdCancel},
                      KeyCase{"LeftWrapsAround", MbYesNoCancel, {SDLK_LEFT, SDLK_SPACE}, IdCancel},
                      KeyCase{"LetterOfAButton", MbAbortRetryIgnore, {SDLK_r}, IdRetry},
                      KeyCase{"LetterOfNoButtonIsIgnored", MbOkCancel, {SDLK_y, SDLK_ESCAPE}, IdCancel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxWindowTest, ClickOnAButtonChoosesIt) {
  UiFont font;
  // Opening the font at BoxFontPixels lets LayOutBox give the same button rectangles the box will
  // use.
  ASSERT_TRUE(font.Open(CurrentCodePage(), BoxFontPixels));
  const BoxLayout layout = LayOutBox(font, "question", MbYesNo, CurrentCodePage());
  ASSERT_EQ(layout.buttons.size(), 2u);
  const BoxButton& no = layout.buttons[1];
  // The click falls in the middle of the second button, No.
  ASSERT_TRUE(PostMessage(driver, MsgPushClick, no.x + no.width / 2, no.y + no.height / 2));
  int answer = 0;
  ASSERT_TRUE(RunBoxWindow(nullptr, "question", "Box", MbYesNo, 0, answer));
  EXPECT_EQ(answer, IdNo);
}

}  // namespace
}  // namespace platform
