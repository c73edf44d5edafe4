// The game window's input: counters of keys, buttons and the wheel as the waiting commands read them, and
// the listeners that see every message the window does not consume.
#include "window/game_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "graphics/display_device.h"
#include "platform/automation_runner.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/present_store.h"
#include "support/time_scale.h"

namespace window {
namespace {

using platform::LParam;
using platform::WParam;

// One message as a case sends it to the window through platform::SendMessage.
struct Sent {
  uint32_t message;
  WParam wParam;
  LParam lParam;
};

// What a consumer reads of the window's counters.
struct Counts {
  int skipHeld = 0;
  int decide = 0;
  int windowErase = 0;
  int leftHeld = 0;
  int left = 0;
  int rightHeld = 0;
  int right = 0;
  int middleHeld = 0;
  int wheel = 0;
  // Defaulted equality compares all nine counters, so a case fails on any counter it did not
  // expect to change.
  bool operator==(const Counts&) const = default;
};

// Lets EXPECT_EQ print both sets of counters when a case fails.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << "skipHeld " << c.skipHeld << ", decide " << c.decide << ", windowErase " << c.windowErase
             << ", leftHeld " << c.leftHeld << ", left " << c.left << ", rightHeld " << c.rightHeld << ", right "
             << c.right << ", middleHeld " << c.middleHeld << ", wheel " << c.wheel;
}

// A key-down carrying this bit in lParam is an auto-repeat of a held key.
constexpr LParam Repeat = platform::KeyRepeatBit;
// The delta goes into the high 16 bits of wParam as a signed 16-bit value. Wheel(-119), for
// example, places 0xFF89 there.
WParam Wheel(int delta) { return static_cast<WParam>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16; }

// Records every message a listener sees.
class RecordingListener : public InputListener {
 public:
  // The kind defaults to SelectAreasKind. HasListenerOfKind looks listeners up by this kind.
  explicit RecordingListener(int32_t kind = SelectAreasKind) : InputListener(kind) {}
  platform::LResult HandleMessage(platform::WindowHandle, uint32_t message, WParam, LParam) override {
    seen.push_back(message);
    return 0;
  }
  std::vector<uint32_t> seen;
};

class GameWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The dummy video driver lets the platform start and create windows without a real display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("MORV_AUTOMATION");
    ASSERT_TRUE(platform::InitPlatform());
    core::systemRecord.Reset(nullptr);  // skip Control, decide Return, window erase Space
    // A 32-bit desktop keeps the window away from the 8-bit handling that the EngineWindow tests
    // show forcing full screen or minimising.
    core::systemRecord.desktopBitsPerPixel = 32;
    game.width = 64;
    game.height = 48;
    ASSERT_TRUE(game.Create());
  }
  void TearDown() override {
    if (game.window != nullptr) game.Destroy();
    platform::ShutdownPlatform();
  }

  void Send(const Sent& sent) { platform::SendMessage(game.window, sent.message, sent.wParam, sent.lParam); }

  // Reads the window's counters in the same order as the fields of Counts.
  Counts Read() const {
    return Counts{game.skipInput.held, game.decideInput.count,  game.windowEraseInput.count,
                  game.leftInput.held, game.leftInput.count,    game.rightInput.held,
                  game.rightInput.count, game.middleInput.held, game.wheelNotches};
  }

  GameWindow game;
};

// Each case sends its messages in order to a window of its own and compares every counter. Held
// counters show the state after the last message, and press counters the number of new presses.
// The middle button has only a held counter. Each wheel message is divided by 120 on its own,
// truncating toward zero: -119 gives 0 and 200 gives 1, for a total of 1. Deactivation clears
// skip-held and left-held, but keeps right-held and every press count.
TEST_F(GameWindowTest, MessagesCountAsTheWaitingCommandsReadThem) {
  struct Case {
    const char* what;
    std::vector<Sent> messages;
    Counts expected;
  };
  using namespace platform;
  const Case cases[] = {
      {"decide key press", {{WmKeyDown, 0x0D, 0}, {WmKeyUp, 0x0D, 0}}, {.decide = 1}},
      {"auto-repeat of the decide key is no new press", {{WmKeyDown, 0x0D, 0}, {WmKeyDown, 0x0D, Repeat}}, {.decide = 1}},
      {"window-erase key", {{WmKeyDown, 0x20, 0}}, {.windowErase = 1}},
      {"skip key held through its repeats", {{WmKeyDown, 0x11, 0}, {WmKeyDown, 0x11, Repeat}}, {.skipHeld = 1}},
      {"skip key released", {{WmKeyDown, 0x11, 0}, {WmKeyUp, 0x11, 0}}, {}},
      {"other keys count nothing", {{WmKeyDown, 0x41, 0}, {WmKeyUp, 0x41, 0}}, {}},
      {"left click", {{WmLButtonDown, 0, 0}, {WmLButtonUp, 0, 0}}, {.left = 1}},
      {"left button held", {{WmLButtonDown, 0, 0}}, {.leftHeld = 1, .left = 1}},
      {"right click", {{WmRButtonDown, 0, 0}, {WmRButtonUp, 0, 0}}, {.right = 1}},
      {"middle button held", {{WmMButtonDown, 0, 0}}, {.middleHeld = 1}},
      {"middle button released", {{WmMButtonDown, 0, 0}, {WmMButtonUp, 0, 0}}, {}},
      {"wheel notches add up", {{WmMouseWheel, Wheel(120), 0}, {WmMouseWheel, Wheel(240), 0}}, {.wheel = 3}},
      {"wheel away and back", {{WmMouseWheel, Wheel(-360), 0}, {WmMouseWheel, Wheel(120), 0}}, {.wheel = -2}},
      {"part of a notch rounds toward zero", {{WmMouseWheel, Wheel(-119), 0}, {WmMouseWheel, Wheel(200), 0}}, {.wheel = 1}},
      {"switching away lets go of skip and left",
       {{WmKeyDown, 0x11, 0}, {WmLButtonDown, 0, 0}, {WmRButtonDown, 0, 0}, {WmActivate, WaInactive, 0}},
       {.left = 1, .rightHeld = 1, .right = 1}},
      {"activation keeps them", {{WmKeyDown, 0x11, 0}, {WmActivate, WaActive, 0}}, {.skipHeld = 1}},
  };
  for (const Case& c : cases) {
    // A fresh window for each case means no counter carries over from an earlier case. Each one is
    // destroyed before the next case.
    GameWindow fresh;
    fresh.width = 32;
    fresh.height = 32;
    ASSERT_TRUE(fresh.Create());
    for (const Sent& sent : c.messages) platform::SendMessage(fresh.window, sent.message, sent.wParam, sent.lParam);
    const Counts got{fresh.skipInput.held, fresh.decideInput.count,  fresh.windowEraseInput.count,
                     fresh.leftInput.held, fresh.leftInput.count,    fresh.rightInput.held,
                     fresh.rightInput.count, fresh.middleInput.held, fresh.wheelNotches};
    EXPECT_EQ(got, c.expected) << c.what;
    fresh.Destroy();
  }
}

// Each game key is matched on its own, so one key bound to two of them raises both counters.
TEST_F(GameWindowTest, AKeyMayBeSeveralOfTheGamesKeys) {
  core::systemRecord.decideKey = 0x20;  // the same key decides and erases the window
  Send({platform::WmKeyDown, 0x20, 0});
  EXPECT_EQ(Read(), (Counts{.decide = 1, .windowErase = 1}));
}

// The decide key-down is counted and still passed to the listener. WmMove is taken by the window
// and never reaches it. The test then expects RemoveListener to return false for this listener.
TEST_F(GameWindowTest, ListenersSeeWhatTheWindowDoesNotConsume) {
  RecordingListener listener;
  ASSERT_TRUE(game.AddListener(&listener));
  Send({platform::WmKeyDown, 0x0D, 0});    // counted, and still seen
  Send({platform::WmMove, 0, 0x00050007});  // consumed: the window's position
  Send({platform::WmLButtonDown, 0, 0});
  EXPECT_EQ(listener.seen, (std::vector<uint32_t>{platform::WmKeyDown, platform::WmLButtonDown}));
  // The position comes from lParam: the low 16 bits give x, 7, and the high 16 bits give y, 5.
  EXPECT_EQ(game.x, 7);
  EXPECT_EQ(game.y, 5);
  EXPECT_FALSE(game.RemoveListener(&listener));
}

// Slots fill up to ListenerCapacity. One more listener, or a listener already registered, is
// refused. Removing one frees a slot that the next AddListener takes.
TEST_F(GameWindowTest, SixteenSlotsAndNoListenerTwice) {
  std::vector<std::unique_ptr<RecordingListener>> many;
  for (int i = 0; i < GameWindow::ListenerCapacity; ++i) {
    many.push_back(std::make_unique<RecordingListener>());
    ASSERT_TRUE(game.AddListener(many.back().get())) << i;
  }
  RecordingListener seventeenth;
  EXPECT_FALSE(game.AddListener(&seventeenth));
  EXPECT_FALSE(game.AddListener(many[3].get())) << "already registered";
  game.RemoveListener(many[3].get());
  EXPECT_TRUE(game.AddListener(&seventeenth)) << "the freed slot takes it";
  for (auto& listener : many) game.RemoveListener(listener.get());
  game.RemoveListener(&seventeenth);
}

// MsgListenerRemoved reaches the leaving listener and also each listener still registered. After
// that the removed one gets no more input, as the later click shows. HasListenerOfKind turns false
// once the only MovieKind listener is removed.
TEST_F(GameWindowTest, ARemovedListenerSeesItsRemovalAndNothingAfter) {
  RecordingListener staying;
  RecordingListener leaving(InputListener::MovieKind);
  ASSERT_TRUE(game.AddListener(&staying));
  ASSERT_TRUE(game.AddListener(&leaving));
  EXPECT_TRUE(game.HasListenerOfKind(InputListener::MovieKind));
  game.RemoveListener(&leaving);
  EXPECT_FALSE(game.HasListenerOfKind(InputListener::MovieKind));
  Send({platform::WmLButtonDown, 0, 0});
  EXPECT_EQ(leaving.seen, (std::vector<uint32_t>{core::MsgListenerRemoved}));
  EXPECT_EQ(staying.seen, (std::vector<uint32_t>{core::MsgListenerRemoved, platform::WmLButtonDown}));
  game.RemoveListener(&staying);
}

// A waiter on another thread registers and waits for the next message; the UI thread hands the window a
// click as soon as it sees the waiter in the table, as the player may. Every round the waiter gets it, also
// when the click comes in the instant the waiter's slot is filled.
TEST_F(GameWindowTest, AListenerSeenInItsSlotGetsTheNextMessage) {
  // Records only whether a left click arrived. clicked is atomic because HandleMessage runs on the
  // UI thread while the engine thread polls the flag.
  class Waiter : public InputListener {
   public:
    Waiter() : InputListener(SelectAreasKind) {}
    platform::LResult HandleMessage(platform::WindowHandle, uint32_t message, WParam, LParam) override {
      if (message == platform::WmLButtonDown) clicked = true;
      return 0;
    }
    std::atomic<bool> clicked{false};
  };
  // The waiter takes the second slot, beyond the count while the table holds only this one.
  RecordingListener first(InputListener::MovieKind);
  ASSERT_TRUE(game.AddListener(&first));
  // Rounds until 50000 or five seconds: the click lands in the instant of a filling now and then, and a
  // slow or busy machine runs fewer rounds, never a false failure.
  constexpr int Rounds = 50000;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  Waiter waiter;
  std::atomic<int> round{0};
  std::atomic<bool> missed{false};
  std::atomic<bool> done{false};
  // Each round clears clicked and registers the waiter. It then spins until the click arrives or a
  // scaled 60-second limit passes, removes the waiter, and publishes the number of rounds done.
  std::thread engine([&] {
    for (int i = 0; i < Rounds && !missed && std::chrono::steady_clock::now() < end; ++i) {
      waiter.clicked = false;
      if (!game.AddListener(&waiter)) {
        ADD_FAILURE() << "no slot for the waiter";
        break;
      }
      const auto limit = std::chrono::steady_clock::now() + testsupport::Scaled(std::chrono::seconds(60));
      while (!waiter.clicked && !(missed = std::chrono::steady_clock::now() > limit)) std::this_thread::yield();
      game.RemoveListener(&waiter);
      round = i + 1;
    }
    done = true;
  });
  // clicksFor holds the round last clicked, so the UI thread clicks at most once per round.
  // Starting at -1 lets round 0 get its click.
  bool clickGiven = false;
  int clicksFor = -1;
  // Served until the waiter's thread ends: its last removal is sent to the window.
  while (!done) {
    // Serves what the engine thread sends to the window on this thread, among it the removals, so
    // the loop keeps serving until done is set.
    platform::ServeSentMessages();
    if (!missed && game.HasListenerOfKind(InputListener::SelectAreasKind) && clicksFor != round) {
      clicksFor = round;
      platform::SendMessage(game.window, platform::WmLButtonDown, 0, 0);
      clickGiven = true;
    }
  }
  engine.join();
  EXPECT_TRUE(clickGiven);
  EXPECT_FALSE(missed) << "a click given to the window while the waiter was in its slot never reached it, round "
                       << round;
  game.RemoveListener(&first);
}

// Destroy delivers WmDestroy to each listener before anything else, then removes them. Each
// listener therefore records at least two messages, and every slot is free afterwards.
TEST_F(GameWindowTest, DestructionWakesEveryListenerBeforeRemovingIt) {
  RecordingListener first;
  RecordingListener second;
  ASSERT_TRUE(game.AddListener(&first));
  ASSERT_TRUE(game.AddListener(&second));
  ASSERT_TRUE(game.Destroy());
  EXPECT_EQ(game.destroyed, 1);
  ASSERT_GE(first.seen.size(), 2u);
  EXPECT_EQ(first.seen.front(), platform::WmDestroy);
  EXPECT_EQ(second.seen.front(), platform::WmDestroy);
  EXPECT_FALSE(game.HasListenerOfKind(InputListener::SelectAreasKind));
  RecordingListener later;
  EXPECT_TRUE(game.AddListener(&later)) << "every slot is free again";
  game.RemoveListener(&later);
}

// Create sizes the back, composite and particle-free surfaces to the window's 64 by 48. The back
// and composite surfaces start at 0x00FFFFFF, checked at opposite corners.
TEST_F(GameWindowTest, ThePictureSurfacesComeWithTheWindowAtItsClientSize) {
  for (const graphics::Surface* surface : {&game.backSurface, &game.compositeSurface, &game.particleFreeSurface}) {
    EXPECT_EQ(surface->Width(), 64);
    EXPECT_EQ(surface->Height(), 48);
  }
  EXPECT_EQ(game.backSurface.Row(47)[63], 0x00FFFFFFu) << "the back picture starts white";
  EXPECT_EQ(game.compositeSurface.Row(0)[0], 0x00FFFFFFu);

  // Surfaces of 20000 by 20000 cannot be made, so Create fails and leaves no window handle.
  GameWindow huge;
  huge.width = 20000;
  huge.height = 20000;
  EXPECT_FALSE(huge.Create()) << "no picture of that size: no window either";
  EXPECT_EQ(huge.window, nullptr);
}

// Each pixel holds y*64+x, so the last pixel of row 47 holds 3071. That makes it clear whether the
// frame holds the whole picture.
TEST_F(GameWindowTest, PresentingHandsTheWholeBackPictureToTheWindow) {
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) game.backSurface.Row(y)[x] = static_cast<uint32_t>(y * 64 + x);
  const uint64_t before = platform::PresentedFrameCount();
  game.Present({5, 5, 5, 5});
  EXPECT_EQ(platform::PresentedFrameCount(), before) << "an empty rectangle presents nothing";
  game.Present({5, 6, 7, 8});
  ASSERT_EQ(platform::PresentedFrameCount(), before + 1);
  const auto frame = platform::LastPresentedFrame();
  ASSERT_EQ(frame->width, 64);
  ASSERT_EQ(frame->height, 48);
  EXPECT_EQ(frame->pixels[0], 0u);
  EXPECT_EQ(frame->pixels[47 * 64 + 63], 47u * 64 + 63) << "the whole picture, not only the rectangle";
  // Setting destroyed directly stops presenting without tearing the window down. It is restored to
  // 0 afterwards for TearDown's Destroy.
  game.destroyed = 1;
  game.Present({0, 0, 64, 48});
  EXPECT_EQ(platform::PresentedFrameCount(), before + 1) << "nothing once destroyed";
  game.destroyed = 0;
}

// Three hide requests set cursorHidden once and lower the platform's display count only to -1.
// Three show requests bring it back to 0 and no higher.
TEST_F(GameWindowTest, TheCursorHidesAndShowsWithoutCountingEveryRequest) {
  for (int i = 0; i < 3; ++i) Send({core::MsgHideCursor, 0, 0});
  EXPECT_EQ(game.cursorHidden, 1);
  EXPECT_EQ(platform::CursorDisplayCount(), -1);
  for (int i = 0; i < 3; ++i) Send({core::MsgShowCursor, 0, 0});
  EXPECT_EQ(game.cursorHidden, 0);
  EXPECT_EQ(platform::CursorDisplayCount(), 0);
}

// A one-pixel class cursor is installed and the current cursor cleared, so that setting a cursor
// can be seen. Only the HtClient request makes the window set the class cursor.
TEST_F(GameWindowTest, OverTheClientAreaTheClassCursorShows) {
  platform::CursorFrames frames;
  frames.images.push_back(platform::CursorImage{1, 1, 0, 0, {0xFF000000u}});
  game.SetClassCursor(std::make_shared<const platform::Cursor>(std::move(frames)));
  (void)platform::SetCursor(nullptr);
  Send({platform::WmSetCursor, 0, 2});  // over the frame: the default handling, the class's own cursor
  EXPECT_NE(platform::GetCursor(), game.ClassCursor());
  Send({platform::WmSetCursor, 0, platform::HtClient});
  EXPECT_EQ(platform::GetCursor(), game.ClassCursor());
  (void)platform::SetCursor(nullptr);
}

// With wParam 0 the menu loop is a menu bar's, with 1 a popup. Input posted during the popup waits
// in the queue. When the loop exits, the queued left click is dropped, the decide key is still
// counted on dispatch, and TickLayers reports a redraw.
TEST_F(GameWindowTest, TheClickThatClosesAPopupMenuNeverReachesTheGame) {
  Send({platform::WmEnterMenuLoop, 0, 0});
  EXPECT_EQ(game.inPopupMenu, 0) << "a menu bar's loop is not a popup menu";
  Send({platform::WmEnterMenuLoop, 1, 0});
  EXPECT_EQ(game.inPopupMenu, 1);
  ASSERT_TRUE(platform::PostMessage(game.window, platform::WmLButtonDown, 0, 0));
  ASSERT_TRUE(platform::PostMessage(game.window, platform::WmKeyDown, 0x0D, 0));
  (void)game.TickLayers(0);  // nothing dirty before the menu closes
  Send({platform::WmExitMenuLoop, 0, 0});
  platform::Message message;
  while (platform::PeekMessage(message)) platform::DispatchMessage(message);
  EXPECT_EQ(game.inPopupMenu, 0);
  EXPECT_EQ(Read(), (Counts{.decide = 1})) << "the click is gone, the key stays";
  EXPECT_TRUE(game.TickLayers(0)) << "the picture is drawn again by the frame thread";
}

// Nothing cuts short unless mayCutShort is set. The held skip key or skip mode then cuts short
// even in auto mode. A new decide press or left click cuts short only outside auto mode. The left
// press is not consumed, so a later reader still sees it.
TEST_F(GameWindowTest, InputCutsATransitionShortOnlyWhenAllowed) {
  struct Case {
    const char* what;
    uint8_t mayCutShort, skipHeld, skipMode, autoMode;
    bool newDecide, newLeft;
    bool expected;
  };
  const Case cases[] = {
      {"not allowed", 0, 1, 1, 0, true, true, false},
      {"nothing new", 1, 0, 0, 0, false, false, false},
      {"the skip key held", 1, 1, 0, 0, false, false, true},
      {"the skip mode", 1, 0, 1, 1, false, false, true},
      {"a new decide press", 1, 0, 0, 0, true, false, true},
      {"a new left click", 1, 0, 0, 0, false, true, true},
      {"clicks do not cut the auto mode short", 1, 0, 0, 1, true, true, false},
  };
  for (const Case& c : cases) {
    game.mayCutShort = c.mayCutShort;
    game.skipInput.held = c.skipHeld;
    core::systemRecord.skipMode = c.skipMode;
    core::systemRecord.autoMode = c.autoMode;
    // TakePress takes any earlier press, so each case starts with none new. The increments below
    // then make exactly one new press.
    game.decideInput.TakePress();
    game.leftInput.TakePress();
    if (c.newDecide) ++game.decideInput.count;
    if (c.newLeft) ++game.leftInput.count;
    EXPECT_EQ(game.InputCutsShort(), c.expected) << c.what;
    if (c.newLeft) EXPECT_TRUE(game.leftInput.HasNewPress()) << c.what << ": the press is not consumed";
  }
  // skipMode and autoMode live in the shared system record, so they are reset for the tests that
  // follow.
  core::systemRecord.skipMode = 0;
  core::systemRecord.autoMode = 0;
}

// The program's game window, on a display whose full screen covers the desktop (headless).
class EngineWindowTest : public testing::Test {
 protected:
  // The desktop size comes from the dummy screen, and displayReady is set so the full-screen
  // switches have a display to use. Show makes the window visible before each test.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("MORV_AUTOMATION");
    ASSERT_TRUE(platform::InitPlatform());
    core::systemRecord.Reset(nullptr);
    core::systemRecord.desktopBitsPerPixel = 32;
    core::systemRecord.desktopWidth = platform::ScreenWidth();
    core::systemRecord.desktopHeight = platform::ScreenHeight();
    graphics::displayDevice.displayReady = true;
    game.width = 64;
    game.height = 48;
    ASSERT_TRUE(game.Create());
    (void)game.Show(true);
  }
  void TearDown() override {
    if (game.window != nullptr) game.Destroy();
    // displayReady and quitRequested are shared globals, reset so each test starts from the
    // defaults.
    graphics::displayDevice.displayReady = false;
    core::systemRecord.quitRequested = 0;
    platform::ShutdownPlatform();
  }
  platform::LResult Send(uint32_t message, platform::WParam wParam = 0, platform::LParam lParam = 0) {
    return platform::SendMessage(game.window, message, wParam, lParam);
  }
  // Handles what is posted until the condition holds (true) or a second has passed (false).
  template <typename Condition>
  bool PumpUntil(Condition condition) {
    for (int i = 0; i < 200 && !condition(); ++i) {
      platform::Message message;
      while (platform::PeekMessage(message)) platform::DispatchMessage(message);
      if (!condition()) platform::Sleep(5);
    }
    return condition();
  }
  // The automation's next answers for boxes, taken before anything else happens.
  void PrepareBoxAnswers(std::string_view script) {
    std::vector<platform::AutomationCommand> commands;
    platform::AutomationParseError error;
    ASSERT_TRUE(platform::ParseAutomationScript(script, commands, error));
    platform::StartAutomation(std::move(commands));
    platform::Message message;
    while (platform::PeekMessage(message)) platform::DispatchMessage(message);
  }
  bool FullScreen() const { return core::systemRecord.fullScreen == 1; }

  EngineWindow game;
};

// Alt+Enter arrives as WmSysKeyDown with VkReturn, and the window returns 0 for it. While a
// MovieKind listener is registered the switch is refused. Once windowed again, x is centred:
// (ScreenWidth - 64) / 2 for the 64-wide window.
TEST_F(EngineWindowTest, AltEnterSwitchesTheScreenExceptWhileAMoviePlays) {
  EXPECT_EQ(Send(platform::WmSysKeyDown, platform::VkReturn), 0);
  EXPECT_TRUE(FullScreen());
  EXPECT_NE(platform::GetFullScreenForm(game.window), platform::FullScreenForm::Windowed);
  RecordingListener movie(InputListener::MovieKind);
  ASSERT_TRUE(game.AddListener(&movie));
  Send(platform::WmSysKeyDown, platform::VkReturn);
  EXPECT_TRUE(FullScreen()) << "not while a movie plays";
  game.RemoveListener(&movie);
  Send(platform::WmSysKeyDown, platform::VkReturn);
  EXPECT_FALSE(FullScreen());
  EXPECT_EQ(platform::GetFullScreenForm(game.window), platform::FullScreenForm::Windowed);
  EXPECT_EQ(game.x, (platform::ScreenWidth() - 64) / 2) << "centred on the screen again";
}

// The window starts windowed, so the first CmdWindowed and the second CmdFullScreen leave the mode
// as it is.
TEST_F(EngineWindowTest, TheScreenModeCommandsSwitchOnlyWhenTheModeDiffers) {
  Send(platform::WmCommand, core::CmdWindowed);
  EXPECT_FALSE(FullScreen());
  Send(platform::WmCommand, core::CmdFullScreen);
  EXPECT_TRUE(FullScreen());
  Send(platform::WmCommand, core::CmdFullScreen);
  EXPECT_TRUE(FullScreen());
  Send(platform::WmCommand, core::CmdWindowed);
  EXPECT_FALSE(FullScreen());
}

// With displayReady false, both the record and the window's form stay windowed.
TEST_F(EngineWindowTest, AFullScreenThatCannotBeShownLeavesTheWindowAsItWas) {
  graphics::displayDevice.displayReady = false;  // no display to switch
  Send(platform::WmSysKeyDown, platform::VkReturn);
  EXPECT_FALSE(FullScreen());
  EXPECT_EQ(platform::GetFullScreenForm(game.window), platform::FullScreenForm::Windowed);
}

// On an 8-bit desktop, activation forces full screen. SetFullScreen(false) then minimises the
// window and keeps fullScreen at 1. At 32 bits the same call leaves full screen, and activation
// does not return to it.
TEST_F(EngineWindowTest, OnA256ColourDesktopTheGameIsFullScreenOrOutOfTheWay) {
  core::systemRecord.desktopBitsPerPixel = 8;
  Send(platform::WmActivate, platform::WaClickActive);
  EXPECT_TRUE(FullScreen()) << "activation switches to full screen";
  game.SetFullScreen(false);
  EXPECT_TRUE(FullScreen()) << "leaving hands the screen to the other windows and keeps the record";
  EXPECT_TRUE(platform::IsIconic(game.window));

  core::systemRecord.desktopBitsPerPixel = 32;
  game.SetFullScreen(false);
  EXPECT_FALSE(FullScreen());
  Send(platform::WmActivate, platform::WaActive);
  EXPECT_FALSE(FullScreen()) << "a deeper desktop stays windowed";
}

// The first TickLayers clears pending redraws. lParam packs the height in the high 16 bits and the
// width in the low 16, so (48 << 16) | 64 is the game's own 64 by 48, which redraws everything. A
// change to 800 by 600 at 16 bits is only recorded. At 8 bits the window is also minimised.
TEST_F(EngineWindowTest, ADisplayChangeRedrawsAtTheGamesSizeAndOtherwiseRecordsTheDesktop) {
  (void)game.TickLayers(0);
  Send(platform::WmDisplayChange, 32, (48 << 16) | 64);
  EXPECT_TRUE(game.TickLayers(0)) << "the display has the game's size: everything is drawn anew";
  EXPECT_EQ(core::systemRecord.desktopWidth, platform::ScreenWidth());

  Send(platform::WmDisplayChange, 16, (600 << 16) | 800);
  EXPECT_EQ(core::systemRecord.desktopBitsPerPixel, 16);
  EXPECT_EQ(core::systemRecord.desktopWidth, 800);
  EXPECT_EQ(core::systemRecord.desktopHeight, 600);
  EXPECT_FALSE(platform::IsIconic(game.window));
  Send(platform::WmDisplayChange, 8, (600 << 16) | 800);
  EXPECT_TRUE(platform::IsIconic(game.window)) << "a 256-colour display cannot show the game";
}

// Two box answers are queued: Cancel for the close that Esc posts, and OK for WmClose. The Esc
// close reaches the question only once dispatched. The captured stderr shows both boxes with their
// answers. OK destroys the window and sets quitRequested.
TEST_F(EngineWindowTest, CloseAsksFirstAndEscapeAsksAsTheCloseButtonDoes) {
  PrepareBoxAnswers("box Cancel\nbox OK\n");
  testing::internal::CaptureStderr();
  Send(platform::WmKeyDown, platform::VkEscape);
  platform::Message message;
  while (platform::PeekMessage(message)) platform::DispatchMessage(message);  // the close posted by Esc
  EXPECT_NE(game.window, nullptr) << "Cancel keeps the game";
  EXPECT_EQ(core::systemRecord.quitRequested, 0);
  Send(platform::WmClose);
  const std::string boxes = testing::internal::GetCapturedStderr();
  EXPECT_EQ(game.window, nullptr) << "OK ends it";
  EXPECT_EQ(core::systemRecord.quitRequested, 1);
  EXPECT_EQ(game.destroyed, 1);
  EXPECT_NE(boxes.find("box: 確認 | 終了します。よろしいですか？ | Cancel"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("box: 確認 | 終了します。よろしいですか？ | OK"), std::string::npos) << boxes;
}

// cursorAutoHideMs is the idle time in milliseconds. 30 ms after a mouse move the cursor hides,
// and the next move shows it and starts the wait again. With 0, WmSetCursor over the client area
// shows the cursor, and KillTimer finds no CursorHideTimer to stop.
TEST_F(EngineWindowTest, TheCursorHidesAfterTheIdleTimeAndShowsWhenTheMouseMoves) {
  core::systemRecord.cursorAutoHideMs = 30;
  Send(platform::WmMouseMove, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return game.cursorHidden.load() == 1; }));
  EXPECT_LT(platform::CursorDisplayCount(), 0);
  Send(platform::WmMouseMove, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return game.cursorHidden.load() == 0; }));
  EXPECT_EQ(platform::CursorDisplayCount(), 0);
  ASSERT_TRUE(PumpUntil([&] { return game.cursorHidden.load() == 1; })) << "and hides again";

  core::systemRecord.cursorAutoHideMs = 0;
  Send(platform::WmSetCursor, 0, platform::HtClient);
  ASSERT_TRUE(PumpUntil([&] { return game.cursorHidden.load() == 0; }));
  EXPECT_FALSE(platform::KillTimer(game.window, CursorHideTimer)) << "0 never hides it: no idle timer runs";
}

}  // namespace
}  // namespace window
