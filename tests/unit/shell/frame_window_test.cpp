// The frame window serves other threads' requests on the UI thread and ends the program.
#include "shell/frame_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "core/seen_text_store.h"
#include "core/system_record.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/game_run.h"
#include "text/font_slot.h"
#include "window/window_object.h"

namespace {

using core::systemRecord;

// Start-up's load of "System.dat", with the font slots' settings.
bool LoadWithSlots(core::SystemRecord& record) {
  // The font slots' settings go into the load and come back out, so the slots hold whatever the
  // file gave.
  core::FontSettingsTable fonts = text::GetFontSettings();
  const bool loaded = record.LoadSystemData(fonts);
  text::SetFontSettings(fonts);
  return loaded;
}

// A window object that records which of its operations the UI thread ran.
class RecordingObject : public window::WindowObject {
 public:
  bool Create() override {
    // Written on the UI thread and read by the test after the loop ends, hence the atomics below.
    createdOnUiThread = platform::IsUiThread();
    ++creations;
    return true;
  }
  bool Destroy() override {
    ++destructions;
    return true;
  }
  std::atomic<int> creations{0};
  std::atomic<int> destructions{0};
  std::atomic<bool> createdOnUiThread{false};
};

class FrameWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    // Running in a temporary folder keeps System.dat and Already.dat out of the real current
    // directory; TearDown restores it.
    std::filesystem::current_path(folder.path());
    ASSERT_TRUE(platform::InitPlatform());
    systemRecord.Reset(nullptr);
    systemRecord.frameWindow = shell::CreateFrameWindow();
    ASSERT_NE(systemRecord.frameWindow, nullptr);
  }
  void TearDown() override {
    // The frame window is destroyed before the platform is shut down.
    platform::DestroyWindow(systemRecord.frameWindow);
    systemRecord.frameWindow = nullptr;
    platform::ShutdownPlatform();
    std::filesystem::current_path(previous);
  }
  // Runs the message loop on this (the UI) thread while the work runs on another thread, which ends the
  // loop when it is done. Returns the loop's quit code.
  template <typename Work>
  int PumpWhile(Work work) {
    // This thread must run the message loop to serve the requests, so the work runs elsewhere and
    // ends the loop when done.
    std::thread other([&] {
      work();
      // Quit code 7 shows the loop ended through this post and no other way.
      platform::PostQuitMessage(7);
    });
    platform::Message message;
    while (platform::GetMessage(message)) platform::DispatchMessage(message);
    other.join();
    // After GetMessage returns false the last message's wParam holds the quit code.
    return static_cast<int>(message.wParam);
  }

  testsupport::TempFolder folder;
  std::filesystem::path previous;
};

TEST_F(FrameWindowTest, WindowObjectsAreCreatedAndDestroyedOnTheUiThread) {
  RecordingObject object;
  int quitCode = PumpWhile([&] {
    object.RequestCreate();
    object.RequestDestroy();
  });
  EXPECT_EQ(quitCode, 7);
  EXPECT_EQ(object.creations, 1);
  EXPECT_EQ(object.destructions, 1);
  EXPECT_TRUE(object.createdOnUiThread);
}

TEST_F(FrameWindowTest, WriteRequestsAnswerOneWhenTheFileWasWritten) {
  // With no System.dat yet the load answers false and leaves defaults.
  ASSERT_FALSE(LoadWithSlots(systemRecord));  // no file yet: defaults, and writing is allowed
  systemRecord.globalFlags[3] = 77;
  platform::LResult systemResult = 0;
  platform::LResult seenResult = 0;
  PumpWhile([&] {
    systemResult = platform::SendMessage(systemRecord.frameWindow, core::MsgWriteSystemData, 0, 0);
    (void)core::seenTextStore.GetBlock("frame_window_test.mvs", 4);
    seenResult = platform::SendMessage(systemRecord.frameWindow, core::MsgWriteSeenData, 0, 0);
  });
  EXPECT_EQ(systemResult, 1);
  EXPECT_EQ(seenResult, 1);
  EXPECT_TRUE(folder.Exists("System.dat"));
  EXPECT_TRUE(folder.Exists("Already.dat"));
  // Global flag 3 sits as a 32-bit value at offset 104 + 4 * 3 = 116 of System.dat.
  EXPECT_EQ(testsupport::ReadU32(folder.Read("System.dat"), 104 + 4 * 3), 77u);
}

TEST_F(FrameWindowTest, AFailedSystemDataWriteAnswersZero) {
  // A directory named System.dat makes writing the file fail.
  std::filesystem::create_directory(folder.path() / "System.dat");
  systemRecord.fileWriteFalseContinue = 1;
  (void)LoadWithSlots(systemRecord);
  platform::LResult result = 1;
  PumpWhile([&] { result = platform::SendMessage(systemRecord.frameWindow, core::MsgWriteSystemData, 0, 0); });
  EXPECT_EQ(result, 0);
}

TEST_F(FrameWindowTest, DestroyPostedByTheEngineWritesTheFilesAndEndsTheLoop) {
  ASSERT_FALSE(LoadWithSlots(systemRecord));
  systemRecord.frameWindowClosed = 0;
  // Posted from another thread, as the engine would; the destroy handler writes the files and
  // quits with 0.
  std::thread engine([] { platform::PostMessage(systemRecord.frameWindow, platform::WmDestroy, 0, 0); });
  platform::Message message;
  while (platform::GetMessage(message)) platform::DispatchMessage(message);
  engine.join();
  EXPECT_EQ(message.wParam, 0u);
  // The destroy handler sets frameWindowClosed to 1.
  EXPECT_EQ(systemRecord.frameWindowClosed, 1);
  EXPECT_TRUE(folder.Exists("System.dat"));
}

}  // namespace
