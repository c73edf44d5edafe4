// The game window's input: counters of keys, buttons and the wheel as the waiting commands read them, and
// the listeners that see every message the window does not consume.
#include "window/game_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/platform.h"

namespace window {
namespace {

using platform::LParam;
using platform::WParam;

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
  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << "skipHeld " << c.skipHeld << ", decide " << c.decide << ", windowErase " << c.windowErase
             << ", leftHeld " << c.leftHeld << ", left " << c.left << ", rightHeld " << c.rightHeld << ", right "
             << c.right << ", middleHeld " << c.middleHeld << ", wheel " << c.wheel;
}

constexpr LParam Repeat = platform::KeyRepeatBit;
WParam Wheel(int delta) { return static_cast<WParam>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16; }

// Records every message a listener sees.
class RecordingListener : public InputListener {
 public:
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
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("MORV_AUTOMATION");
    ASSERT_TRUE(platform::InitPlatform());
    core::systemRecord.Reset(nullptr);  // skip Control, decide Return, window erase Space
    game.width = 64;
    game.height = 48;
    ASSERT_TRUE(game.Create());
  }
  void TearDown() override {
    if (game.window != nullptr) game.Destroy();
    platform::ShutdownPlatform();
  }

  void Send(const Sent& sent) { platform::SendMessage(game.window, sent.message, sent.wParam, sent.lParam); }

  Counts Read() const {
    return Counts{game.skipInput.held, game.decideInput.count,  game.windowEraseInput.count,
                  game.leftInput.held, game.leftInput.count,    game.rightInput.held,
                  game.rightInput.count, game.middleInput.held, game.wheelNotches};
  }

  GameWindow game;
};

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

TEST_F(GameWindowTest, AKeyMayBeSeveralOfTheGamesKeys) {
  core::systemRecord.decideKey = 0x20;  // the same key decides and erases the window
  Send({platform::WmKeyDown, 0x20, 0});
  EXPECT_EQ(Read(), (Counts{.decide = 1, .windowErase = 1}));
}

TEST_F(GameWindowTest, ListenersSeeWhatTheWindowDoesNotConsume) {
  RecordingListener listener;
  ASSERT_TRUE(game.AddListener(&listener));
  Send({platform::WmKeyDown, 0x0D, 0});    // counted, and still seen
  Send({platform::WmMove, 0, 0x00050007});  // consumed: the window's position
  Send({platform::WmLButtonDown, 0, 0});
  EXPECT_EQ(listener.seen, (std::vector<uint32_t>{platform::WmKeyDown, platform::WmLButtonDown}));
  EXPECT_EQ(game.x, 7);
  EXPECT_EQ(game.y, 5);
  EXPECT_FALSE(game.RemoveListener(&listener));
}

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

}  // namespace
}  // namespace window
