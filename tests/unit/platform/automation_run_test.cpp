// Automation scripts carried out by the UI thread: snapshots, prepared answers, session events, waits for
// input, and the reports that end a run with status 3.
#include <png.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation.h"
#include "platform/automation_runner.h"
#include "platform/automation_script.h"
#include "platform/message_box.h"
#include "platform/present.h"
#include "platform/present_store.h"
#include "platform/session.h"
#include "support/temp_folder.h"
#include "window_test_fixture.h"

namespace platform {
namespace {

using testing_support::UiTest;

// A decoded snapshot: width and height in pixels, and one word per pixel in row order.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

// Reads an 8-bit RGB PNG.
bool ReadPng(const std::string& path, Picture& picture) {
  // libpng's simplified API: the begin call reads the header (size and stored format), and the
  // finish call decodes into a buffer in whatever format is set in between.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Only colour images without alpha are accepted, so a grey or RGBA snapshot fails here instead
  // of being converted on read.
  if ((image.format & PNG_FORMAT_FLAG_COLOR) == 0 || (image.format & PNG_FORMAT_FLAG_ALPHA) != 0) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows of width * 3 bytes, which matches the PNG_IMAGE_SIZE
  // buffer for PNG_FORMAT_RGB.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  // Three bytes per pixel are packed into 0x00RRGGBB; bytes 0x12, 0x34, 0x56 give 0x00123456.
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  return true;
}

class AutomationRunTest : public UiTest {
 protected:
  // Death tests here run in the threadsafe style, where the child re-executes the test binary
  // instead of only forking; the tests start other threads.
  void SetUp() override {
    UiTest::SetUp();
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  }

  // A parse failure fails the test with the parser's reason and returns before anything is
  // started. The commands are carried out when the test then runs the loop.
  static void Start(const std::string& script) {
    std::vector<AutomationCommand> commands;
    AutomationParseError error;
    ASSERT_TRUE(ParseAutomationScript(script, commands, error)) << error.reason;
    StartAutomation(std::move(commands));
  }

  std::string Path(const char* name) const { return folder.File(name); }

  // Runs "snapshot" into the named file and "close", and reads the file back.
  bool SnapshotAndClose(const char* name, Picture& picture) {
    // The script ends with close, so RunLoop returns once the snapshot has been written; only then
    // is the file read back.
    Start("snapshot " + Path(name) + "\nclose\n");
    RunLoop();
    return ReadPng(Path(name), picture);
  }

  testsupport::TempFolder folder;
};

TEST_F(AutomationRunTest, SnapshotWritesTheLastPresentedPictureAtItsResolution) {
  const WindowHandle window = MakeWindow(WsVisible, 640, 480);
  const std::vector<uint32_t> first(6, 0x00FFFFFF);
  // A 3×2 picture in rows of 4 words (pitch 16 bytes); the fourth word of each row is padding.
  const std::vector<uint32_t> second = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xDEADBEEF,
                                        0x00123456, 0x00000000, 0x00FFFFFF, 0xDEADBEEF};
  // The first picture is packed (pitch 12 = 3 words). The second is presented from another thread
  // with pitch 16. The snapshot must therefore take the later present and drop each row's fourth
  // word.
  PresentFrame(window, first.data(), 3, 2, 12);
  std::thread presenter([&] { PresentFrame(window, second.data(), 3, 2, 16); });
  presenter.join();
  Picture picture;
  ASSERT_TRUE(SnapshotAndClose("shot.png", picture));
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0x000000, 0xFFFFFF}));
}

// Frames nobody holds any more are written over by later presents; a frame still held keeps its picture.
TEST_F(AutomationRunTest, APresentedPictureStillHeldIsNotWrittenOver) {
  const WindowHandle window = MakeWindow(WsVisible, 640, 480);
  const std::vector<uint32_t> first(6, 0x00111111);
  PresentFrame(window, first.data(), 3, 2, 12);
  // The first frame is held by this pointer while four more of the same size are presented
  // (0x222222 to 0x555555), and then a wider one.
  const std::shared_ptr<const Frame> held = LastPresentedFrame();
  ASSERT_NE(held, nullptr);
  for (uint32_t colour = 0x00222222; colour <= 0x00555555; colour += 0x00111111) {
    const std::vector<uint32_t> next(6, colour);
    PresentFrame(window, next.data(), 3, 2, 12);
    EXPECT_EQ(LastPresentedFrame()->pixels, next);
  }
  const std::vector<uint32_t> wide(8, 0x00666666);
  PresentFrame(window, wide.data(), 4, 2, 16);
  EXPECT_EQ(LastPresentedFrame()->width, 4);
  EXPECT_EQ(LastPresentedFrame()->pixels, wide);
  // The held frame still shows its own picture after every later present.
  EXPECT_EQ(held->pixels, first);
  Picture picture;
  ASSERT_TRUE(SnapshotAndClose("last.png", picture));
  EXPECT_EQ(picture.pixels, std::vector<uint32_t>(8, 0x666666));
}

// A frame that has a size and a planar source but no pixels; whoever reads them calls the source's
// toPixels.
std::shared_ptr<Frame> PlanarFrame(int width, int height, std::shared_ptr<const PlanarPicture> planar) {
  auto frame = std::make_shared<Frame>();
  frame->width = width;
  frame->height = height;
  frame->planar = std::move(planar);
  return frame;
}

// A movie's planar picture is presented without its pixels; a snapshot (or anything else that reads them,
// from any thread) makes them once at the frame's size, and a picture that cannot be converted shows black.
TEST_F(AutomationRunTest, APlanarPictureIsConvertedOnceWhenItsPixelsAreRead) {
  const WindowHandle window = MakeWindow(WsVisible, 4, 2);
  // Atomic because the four reader threads below may all reach the converter.
  std::atomic<int> conversions = 0;
  auto planar = std::make_shared<PlanarPicture>();
  planar->width = 2;
  planar->height = 1;
  // The converter counts its calls and fills exactly width * height words. It is asked at the
  // frame's 4×2 size, not the picture's own 2×1.
  planar->toPixels = [&conversions](int width, int height, std::vector<uint32_t>& pixels) {
    ++conversions;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0x00336699);
    return true;
  };
  PresentMadeFrame(window, PlanarFrame(4, 2, planar));
  EXPECT_EQ(conversions, 0) << "presenting converts nothing";
  const std::shared_ptr<const Frame> frame = LastPresentedFrame();
  ASSERT_NE(frame, nullptr);
  std::vector<std::thread> readers;
  // Four threads read the pixels at once. Each sees 4 * 2 = 8 words, and the count checked after
  // they join shows that only one conversion ran.
  for (int i = 0; i < 4; ++i) readers.emplace_back([&] { EXPECT_EQ(FramePixels(*frame).size(), 8u); });
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(conversions, 1);
  Picture picture;
  ASSERT_TRUE(SnapshotAndClose("planar.png", picture));
  EXPECT_EQ(picture.width, 4);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.pixels, std::vector<uint32_t>(8, 0x336699));
  // The snapshot used the pixels already made, so the count is still 1.
  EXPECT_EQ(conversions, 1);

  auto broken = std::make_shared<PlanarPicture>();
  broken->toPixels = [](int, int, std::vector<uint32_t>& pixels) {
    pixels.assign(3, 0x00FFFFFF);  // the wrong size
    return true;
  };
  PresentMadeFrame(window, PlanarFrame(4, 2, broken));
  // The converter reported success but gave 3 words for a 4×2 frame, so the frame reads as 8 black
  // words.
  EXPECT_EQ(FramePixels(*LastPresentedFrame()), std::vector<uint32_t>(8, 0));
  // Presents of a frame with no width, or with a height of 20000, are refused, so the last
  // presented frame is still the broken one.
  PresentMadeFrame(window, PlanarFrame(0, 2, planar));  // no size
  PresentMadeFrame(window, PlanarFrame(4, 20000, planar));
  EXPECT_EQ(LastPresentedFrame()->planar, broken);
}

TEST_F(AutomationRunTest, SnapshotBeforeAnyPictureIsBlackAtTheFirstShownWindowsSize) {
  // A window made with style 0 is never shown and is skipped. Of the two shown windows, the first
  // one made sets the size: 8 * 6 = 48 black pixels.
  MakeWindow(0, 1000, 1000);  // never shown
  MakeWindow(WsVisible, 8, 6);
  MakeWindow(WsVisible, 20, 20);
  Picture picture;
  ASSERT_TRUE(SnapshotAndClose("black.png", picture));
  EXPECT_EQ(picture.width, 8);
  EXPECT_EQ(picture.height, 6);
  EXPECT_EQ(picture.pixels, std::vector<uint32_t>(48, 0));
}

TEST_F(AutomationRunTest, FramesThatCannotBeReadAreIgnored) {
  const WindowHandle window = MakeWindow(WsVisible, 4, 4);
  const std::vector<uint32_t> pixels(16, 0x00ABCDEF);
  // Only this present is valid. The ones after it are refused: pitch 8 bytes is shorter than a row
  // of 4 words, no pixels, zero width, negative height.
  PresentFrame(window, pixels.data(), 2, 2, 8);
  PresentFrame(window, pixels.data(), 4, 2, 8);   // pitch shorter than a row
  PresentFrame(window, nullptr, 2, 2, 8);
  PresentFrame(window, pixels.data(), 0, 2, 8);
  PresentFrame(window, pixels.data(), 2, -1, 8);
  Picture picture;
  ASSERT_TRUE(SnapshotAndClose("kept.png", picture));
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 2);
}

TEST_F(AutomationRunTest, PreparedBoxAnswersAreTakenInOrderThenTheDefault) {
  MakeWindow();
  // Two answers are prepared and the third box gets none, so it takes the default.
  Start("box Yes\nbox Retry\nclose\n");
  RunLoop();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, "Save?", "Question", MbYesNo), IdYes);
  int fromWorker = 0;
  // A box shown from another thread takes the next prepared answer in script order.
  std::thread worker([&] { fromWorker = MessageBox(nullptr, "File Access", "Error", MbRetryCancel); });
  worker.join();
  EXPECT_EQ(fromWorker, IdRetry);
  // With the prepared answers used up, the Yes/No box answers No.
  EXPECT_EQ(MessageBox(nullptr, "Again?", "Question", MbYesNo), IdNo);
  // Each box is logged to stderr as caption, text and the answer given, in the order the boxes
  // were shown.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "box: Question | Save? | Yes\n"
            "box: Error | File Access | Retry\n"
            "box: Question | Again? | No\n");
}

TEST_F(AutomationRunTest, PreparedMenuAndFileAnswersAreTakenInOrder) {
  MakeWindow();
  // Menu and file answers come from separate queues, each in script order. "menu 0" prepares
  // command 0, and a bare "file" prepares an empty name.
  Start("menu 40005\nfile save 01.dat\nfile\nmenu 0\nclose\n");
  RunLoop();
  int command = -1;
  ASSERT_TRUE(TakePreparedMenuAnswer(command));
  EXPECT_EQ(command, 40005);
  ASSERT_TRUE(TakePreparedMenuAnswer(command));
  EXPECT_EQ(command, 0);
  EXPECT_FALSE(TakePreparedMenuAnswer(command));
  // The name starts non-empty so that the empty answer can be seen to overwrite it.
  std::string name = "x";
  ASSERT_TRUE(TakePreparedFileAnswer(name));
  EXPECT_EQ(name, "save 01.dat");
  ASSERT_TRUE(TakePreparedFileAnswer(name));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(TakePreparedFileAnswer(name));
}

TEST_F(AutomationRunTest, SessionEventsReachRegisteredWindowsOnly) {
  // Only the registered window may receive the session events; the other window is never
  // registered.
  const WindowHandle registered = MakeWindow(0);
  const WindowHandle other = MakeWindow(0);
  MakeWindow();
  ASSERT_TRUE(RegisterSessionNotification(registered));
  ASSERT_NE(other, nullptr);
  Start("session lock\nsession unlock\nsession console-disconnect\nsession console-connect\nclose\n");
  RunLoop();
  const auto events = Only({WmWtsSessionChange});
  ASSERT_EQ(events.size(), 4u);
  // The codes expected in wParam, one per session command, in the order the script gives them.
  const WParam expected[] = {7, 8, 2, 1};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].window, registered);
    EXPECT_EQ(events[i].wParam, expected[i]);
  }
}

TEST_F(AutomationRunTest, UnregisteredWindowsGetNoSessionEvents) {
  const WindowHandle window = MakeWindow();
  ASSERT_TRUE(RegisterSessionNotification(window));
  UnregisterSessionNotification(window);
  Start("session lock\nclose\n");
  RunLoop();
  EXPECT_TRUE(Only({WmWtsSessionChange}).empty());
}

TEST_F(AutomationRunTest, WaitInputEndsWhenTheEngineWaits) {
  MakeWindow();
  Start("wait-input 60000\nclose\n");
  // The engine thread marks itself waiting, so wait-input moves on to close well before its 60000
  // limit.
  std::thread engine([] { SetWaitingForInput(true); });
  RunLoop();
  engine.join();
  // Clears the waiting flag that the engine thread left set.
  SetWaitingForInput(false);
  EXPECT_EQ(Only({WmClose}).size(), 1u);
}

TEST_F(AutomationRunTest, WaitInputEndsWhenABoxWasShownMeanwhile) {
  MakeWindow();
  Start("wait-input 60000\nclose\n");
  // A message box shown from the engine thread also ends wait-input. Stderr is captured because
  // the box writes its log line there.
  std::thread engine([] { MessageBox(nullptr, "t", "c", MbOk); });
  ::testing::internal::CaptureStderr();
  RunLoop();
  engine.join();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Only({WmClose}).size(), 1u);
}

TEST_F(AutomationRunTest, ScriptReadFromTheEnvironmentAtStart) {
  const std::string script = Path("script.txt");
  // The line that starts with # is accepted by the parser; only the click and the close produce
  // messages.
  std::ofstream(script) << "# drive the window\nclick 3 4\nclose\n";
  // The script is read from MORV_AUTOMATION during InitPlatform, so the platform is restarted with
  // the variable set. The variable is removed at once so later starts read no script.
  ShutdownPlatform();
  setenv("MORV_AUTOMATION", script.c_str(), 1);
  ASSERT_TRUE(InitPlatform());
  unsetenv("MORV_AUTOMATION");
  // The message log is emptied and the recording class registered again before the window is made
  // for the restarted platform.
  testing_support::ReceivedMessages().clear();
  ASSERT_TRUE(RegisterWindowClass(WindowClass{testing_support::RecordingClass, testing_support::RecordingProcedure, 0}));
  MakeWindow();
  RunLoop();
  EXPECT_EQ(Only({WmLButtonDown}).size(), 1u);
  EXPECT_EQ(Only({WmClose}).size(), 1u);
}

TEST_F(AutomationRunTest, NothingIsInjectedAfterTheScriptRanOut) {
  const WindowHandle window = MakeWindow();
  Start("key-down Space\n");
  Message message;
  // Dispatches what the runner injects until it reports the script finished, which leaves the key
  // held down.
  while (AutomationRunning()) {
    if (PeekMessage(message)) DispatchMessage(message);
  }
  // The held key would repeat after half a second; the loop now only sees our own timer.
  ASSERT_TRUE(SetTimer(window, 1, 600));
  while (GetMessage(message) && message.message != WmTimer) DispatchMessage(message);
  // After a 600 ms timer, past the half-second repeat, still only the one injected key-down
  // arrived.
  EXPECT_EQ(Only({WmKeyDown}).size(), 1u);
}

// Stands for the engine's key wait: a click ends the wait and the engine then waits again.
LResult KeyWaitProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  // A click release ends the current wait and starts a new one within the same dispatch.
  if (message == WmLButtonUp) {
    SetWaitingForInput(false);
    SetWaitingForInput(true);
  }
  return testing_support::RecordingProcedure(window, message, wParam, lParam);
}

// The flag is already set, so the first wait-input passes at once. The click starts a fresh wait
// through KeyWaitProcedure, and the second wait-input must see that new wait before close runs.
TEST_F(AutomationRunTest, WaitInputAfterAClickWaitsForTheNextWait) {
  ASSERT_TRUE(RegisterWindowClass(WindowClass{"KeyWait", KeyWaitProcedure, 0}));
  CreateWindow("KeyWait", "", WsVisible, 0, 0, 100, 100, nullptr);
  SetWaitingForInput(true);
  Start("wait-input 60000\nclick 1 1\nwait-input 60000\nclose\n");
  RunLoop();
  SetWaitingForInput(false);
  EXPECT_EQ(Only({WmClose}).size(), 1u);
}

// Stands for an engine that, on a click, shows a box that is answered at once: the wait for the player
// begins and ends while the UI thread dispatches the click, before the next automation command starts.
LResult BoxOnClickProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  // The wait starts and ends inside the dispatch of the button press.
  if (message == WmLButtonDown) {
    SetWaitingForInput(true);
    SetWaitingForInput(false);
  }
  return testing_support::RecordingProcedure(window, message, wParam, lParam);
}

// That wait began after the click command, so wait-input counts it even though the wait has
// already ended, and the run reaches close.
TEST_F(AutomationRunTest, WaitInputEndsOnAWaitThatBeganAndEndedAfterThePreviousCommand) {
  ASSERT_TRUE(RegisterWindowClass(WindowClass{"BoxOnClick", BoxOnClickProcedure, 0}));
  CreateWindow("BoxOnClick", "", WsVisible, 0, 0, 100, 100, nullptr);
  Start("click 1 1\nwait-input 60000\nclose\n");
  RunLoop();
  EXPECT_EQ(Only({WmClose}).size(), 1u);
}

using AutomationDeathTest = AutomationRunTest;

TEST_F(AutomationDeathTest, WaitInputDoesNotTakeAWaitThatEndedBeforeTheScriptWasRead) {
  EXPECT_EXIT(
      {
        MakeWindow();
        SetWaitingForInput(true);
        SetWaitingForInput(false);
        Start("wait-input 50\nclose\n");
        RunLoop();
      },
      ::testing::ExitedWithCode(3), "automation: timeout at line 1\n");
}

TEST_F(AutomationDeathTest, WaitInputPastItsLimitEndsTheRunWithStatus3) {
  EXPECT_EXIT(
      {
        MakeWindow();
        Start("wait 0\nwait-input 1\nclose\n");
        RunLoop();
      },
      ::testing::ExitedWithCode(3), "automation: timeout at line 2\n");
}

// A still picture presents nothing: the wait for pictures ends the run at its limit instead of hanging it.
TEST_F(AutomationDeathTest, WaitFramesPastItsLimitEndsTheRunWithStatus3) {
  EXPECT_EXIT(
      {
        MakeWindow();
        Start("wait 0\nwait-frames 1 50\nclose\n");
        RunLoop();
      },
      ::testing::ExitedWithCode(3), "automation: timeout at line 2\n");
}

TEST_F(AutomationDeathTest, WaitInputDoesNotTakeTheWaitThatAClickAlreadyAnswered) {
  EXPECT_EXIT(
      {
        MakeWindow();
        SetWaitingForInput(true);  // the engine never notices the click
        Start("wait-input\nclick 1 1\nwait-input 50\nclose\n");
        RunLoop();
      },
      ::testing::ExitedWithCode(3), "automation: timeout at line 3\n");
}

TEST_F(AutomationDeathTest, InputWithoutAShownWindowIsAnError) {
  EXPECT_EXIT(
      {
        MakeWindow(0);
        Start("\nclick 1 1\n");
        RunLoop();
      },
      ::testing::ExitedWithCode(3), "automation: error at line 2: no shown window to receive input\n");
}

// The error appears only when a Yes/No box is shown and meets the prepared Retry. It names the
// line of the box command.
TEST_F(AutomationDeathTest, PreparedAnswerThatIsNotAButtonIsAnError) {
  EXPECT_EXIT(
      {
        MakeWindow();
        Start("box Retry\nclose\n");
        RunLoop();
        MessageBox(nullptr, "t", "c", MbYesNo);
      },
      ::testing::ExitedWithCode(3), "automation: error at line 1: the box has no Retry button\n");
}

// A script that does not parse ends the process during InitPlatform with status 3, naming the line
// and the unknown command.
TEST_F(AutomationDeathTest, BadScriptInTheEnvironmentEndsTheStart) {
  const std::string script = Path("bad.txt");
  std::ofstream(script) << "wait 1\nfly 2\n";
  EXPECT_EXIT(
      {
        ShutdownPlatform();
        setenv("MORV_AUTOMATION", script.c_str(), 1);
        (void)InitPlatform();
      },
      ::testing::ExitedWithCode(3), "automation: error at line 2: unknown command \"fly\"\n");
}

TEST_F(AutomationDeathTest, MissingScriptFileEndsTheStart) {
  const std::string script = Path("missing.txt");
  EXPECT_EXIT(
      {
        ShutdownPlatform();
        setenv("MORV_AUTOMATION", script.c_str(), 1);
        (void)InitPlatform();
      },
      ::testing::ExitedWithCode(3), "automation: error at line 0: cannot read");
}

TEST_F(AutomationDeathTest, UnwritableSnapshotIsAnError) {
  const std::string target = Path("no/such/folder/shot.png");
  EXPECT_EXIT(
      {
        const WindowHandle window = MakeWindow(WsVisible, 2, 2);
        const uint32_t pixels[4] = {};
        PresentFrame(window, pixels, 2, 2, 8);
        Start("snapshot " + target + "\n");
        RunLoop();
      },
      ::testing::ExitedWithCode(3), "automation: error at line 1: cannot write");
}

}  // namespace
}  // namespace platform
