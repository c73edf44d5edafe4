// The MIDI player against a synthesizer whose loading waits until the test lets it go: the script's
// MIDIPlay and MIDIStop never wait for the load, a stop or another piece during the load is kept to, and
// the program's end does not wait for a load that hangs.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sound/midi_player.h"
#include "support/poll_until.h"
#include "support/temp_folder.h"

namespace {

constexpr auto Limit = std::chrono::seconds(10);

// What the synthesizer was asked, and the gate its loading waits at.
struct SynthesizerLog {
  std::mutex mutex;
  std::condition_variable changed;
  bool loadLetGo = false;
  int loadsBegun = 0;
  std::vector<std::string> started;  // the bytes of each piece started, in order
};

class GatedSynthesizer final : public sound::MidiSynthesizer {
 public:
  explicit GatedSynthesizer(std::shared_ptr<SynthesizerLog> log) : log(std::move(log)) {}
  bool Prepare() override {
    std::unique_lock guard(log->mutex);
    ++log->loadsBegun;
    log->changed.wait(guard, [this] { return log->loadLetGo; });
    return true;
  }
  bool Start(std::vector<uint8_t> file, std::function<void()>) override {
    std::lock_guard guard(log->mutex);
    log->started.emplace_back(file.begin(), file.end());
    return true;
  }
  void Stop() override {}

 private:
  std::shared_ptr<SynthesizerLog> log;
};

class MidiPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    Begin();
    for (const char* name : {"a", "b", "c"}) folder.Write(std::string(name) + ".mid", std::string("piece ") + name);
  }
  void TearDown() override { Finish(); }

  // Lets the load go, waits for every call and ends the player.
  void Finish() {
    LetTheLoadGo();
    for (std::future<void>& call : calls) call.wait();
    calls.clear();
    player.reset();
  }
  // A new player and synthesizer, the load held.
  void Begin() {
    log = std::make_shared<SynthesizerLog>();
    player = std::make_unique<sound::MidiPlayer>(std::make_unique<GatedSynthesizer>(log));
  }

  // Runs the call on a thread of its own, as the engine thread would, and waits for it to return; false
  // when it has not returned after the limit (it is waited for at the end, once the load is let go).
  bool Returns(std::function<void()> call) {
    calls.push_back(std::async(std::launch::async, std::move(call)));
    return calls.back().wait_for(Limit) == std::future_status::ready;
  }
  bool Plays(const char* file) {
    return Returns([this, file] { (void)player->Play(nullptr, file); });
  }
  bool LoadBegun() {
    return testsupport::PollUntil(
        [this] {
          std::lock_guard guard(log->mutex);
          return log->loadsBegun > 0;
        },
        Limit);
  }
  void LetTheLoadGo() {
    std::lock_guard guard(log->mutex);
    log->loadLetGo = true;
    log->changed.notify_all();
  }
  std::vector<std::string> Started() {
    std::lock_guard guard(log->mutex);
    return log->started;
  }
  bool SomethingStarted() {
    return testsupport::PollUntil([this] { return !Started().empty(); }, Limit);
  }

  testsupport::WorkingTempFolder folder;
  std::shared_ptr<SynthesizerLog> log;
  std::unique_ptr<sound::MidiPlayer> player;
  std::vector<std::future<void>> calls;
};

TEST_F(MidiPlayerTest, PlayReturnsWhileTheSynthesizerLoadsAndThePieceStartsOnceItIsReady) {
  ASSERT_TRUE(Plays("a.mid")) << "MIDIPlay waited for the synthesizer to load";
  ASSERT_TRUE(LoadBegun());
  EXPECT_TRUE(player->IsPlaying()) << "the piece is wanted";
  EXPECT_TRUE(Started().empty()) << "nothing can start before the synthesizer is ready";
  LetTheLoadGo();
  ASSERT_TRUE(SomethingStarted());
  EXPECT_EQ(Started(), std::vector<std::string>{"piece a"});
}

TEST_F(MidiPlayerTest, WhatTheScriptAsksDuringTheLoadIsWhatPlaysOnceItIsReady) {
  struct Case {
    const char* name;
    std::function<void(sound::MidiPlayer&)> duringLoad;
    const char* afterLoad;  // a piece played once the load is over, or null
    std::string firstStarted;
  };
  const Case cases[] = {
      {"a stop: the piece never starts", [](sound::MidiPlayer& p) { p.Stop(); }, "c.mid", "piece c"},
      {"a second piece replaces the first", [](sound::MidiPlayer& p) { (void)p.Play(nullptr, "b.mid"); }, nullptr,
       "piece b"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Finish();
    Begin();
    ASSERT_TRUE(Plays("a.mid"));
    ASSERT_TRUE(LoadBegun());
    ASSERT_TRUE(Returns([this, during = k.duringLoad] { during(*player); })) << "the command waited for the load";
    LetTheLoadGo();
    if (k.afterLoad != nullptr) ASSERT_TRUE(Plays(k.afterLoad));
    ASSERT_TRUE(SomethingStarted());
    // The requests are taken in order: once a later piece has started, the first can start no more.
    EXPECT_EQ(Started(), std::vector<std::string>{k.firstStarted});
  }
}

TEST_F(MidiPlayerTest, ShutdownDoesNotWaitForALoadThatHangs) {
  ASSERT_TRUE(Plays("a.mid"));
  ASSERT_TRUE(LoadBegun());
  ASSERT_TRUE(Returns([this] { player->Shutdown(); })) << "the end waited for the load";
  EXPECT_TRUE(player->IsRunning()) << "the loading thread is left behind";
  LetTheLoadGo();
  EXPECT_TRUE(testsupport::PollUntil([this] { return !player->IsRunning(); }, Limit));
  EXPECT_TRUE(Started().empty()) << "nothing starts after the end";
}

}  // namespace
