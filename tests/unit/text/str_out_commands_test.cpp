// StrOut and its family run by the interpreter on small scripts: one unit per run, the delays, instant
// text, skipping by click and wheel, read text, the pairs form, centring, page breaks, LF, PF and StrIn.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/text/text_commands.h"
#include "graphics/engine_lock.h"
#include "graphics/frame_thread.h"
#include "graphics/layer_manager.h"
#include "script/command_table.h"
#include "script/script_context.h"
#include "support/poll_until.h"
#include "support/script_writer.h"
#include "text_fixture.h"
#include "unit/graphics/layer_fixture.h"
#include "window/game_window.h"

namespace {

using texttest::GlyphsOf;
using texttest::PlacedText;

// What the text output command saw after each of its runs.
struct RunSeen {
  uint8_t drawStopped = 0;
  uint8_t alreadyExecuted = 0;
  bool skipping = false;
};

std::vector<RunSeen> runs;
std::function<void(size_t run)> afterRun;

constexpr std::string_view OutputCommands[] = {"StrOut", "StrOutNW", "StrOutNWC"};
// The bound handlers of the output commands, while the counting ones stand in for them.
script::CommandHandler boundHandlers[std::size(OutputCommands)] = {};

// Runs the bound handler of OutputCommands[Command] and notes what it left.
template <size_t Command>
script::CommandResultPtr CountingHandler(script::ScriptContext& context, const script::Arguments& arguments) {
  script::CommandResultPtr result = boundHandlers[Command](context, arguments);
  runs.push_back({window::gameWindow.drawStopped.load(), context.alreadyExecuted, context.IsSkipping()});
  if (afterRun) afterRun(runs.size());
  return result;
}
constexpr script::CommandHandler countingHandlers[] = {CountingHandler<0>, CountingHandler<1>, CountingHandler<2>};

class StrOutTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    runs.clear();
    afterRun = nullptr;
    window::GameWindow& game = window::gameWindow;
    ASSERT_TRUE(game.CreatePictureSurfaces(640, 480));
    game.drawStopped = 0;
    game.decideInput.seen = game.decideInput.count.load();
    game.leftInput.seen = game.leftInput.count.load();
    manager = &game.ReplaceLayerManager();
    window = MessageWindow(*manager);
    window->textColour = 0;  // black on the white picture
    context = std::make_unique<script::ScriptContext>();
    context->layerManager = manager;
    ASSERT_TRUE(context->SelectTextLayer(10));
    core::systemRecord.textSpeed = 0;
    // The frame thread composes the picture as in the program, so that what a player sees can be read.
    graphics::frameThread.SetClient(&game);
    ASSERT_TRUE(graphics::frameThread.Start());
  }
  void TearDown() override {
    (void)graphics::frameThread.Stop();
    graphics::frameThread.SetClient(nullptr);
    context.reset();
    window::gameWindow.drawStopped = 0;
    (void)window::gameWindow.ReplaceLayerManager();
    afterRun = nullptr;
    TextTest::TearDown();
  }
  // Runs the script to its end with the output commands counted; marks: the read marks of its code words
  // (all unread when empty).
  script::ScriptFrame* Run(ScriptWriter& writer, uint8_t frameSkipMode = 0, std::vector<uint8_t> marks = {}) {
    marks.resize(static_cast<size_t>(writer.CodeCount()), marks.empty() ? 0 : marks.back());
    readMarks = std::move(marks);
    for (size_t i = 0; i < std::size(OutputCommands); ++i) {
      boundHandlers[i] = script::SwapCommandHandler(OutputCommands[i], countingHandlers[i]);
    }
    script::ScriptFrame* frame = context->PushFrame();
    frame->Adopt("test.mvs", writer.Script(), readMarks.data(), static_cast<uint32_t>(readMarks.size()));
    frame->frameSkipMode = frameSkipMode;
    EXPECT_TRUE(context->RunFrame());
    for (size_t i = 0; i < std::size(OutputCommands); ++i) (void)script::SwapCommandHandler(OutputCommands[i], boundHandlers[i]);
    return frame;
  }
  // True when the back picture has dark pixels inside the rectangle (the window's text area on screen).
  static bool InkIn(int left, int top, int right, int bottom) {
    graphics::EngineLockHold hold(graphics::engineLock);
    const graphics::Surface& picture = window::gameWindow.backSurface;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if ((picture.Row(y)[x] & 0xFF) < 0x80) return true;
    return false;
  }
  // True once the frame thread has composed dark pixels into the rectangle. The command's own wait for the
  // frame that shows its text gives up after one frame interval, so on a busy machine the picture may come
  // a little after the command returns: it is waited for, with a minute as the failure.
  static bool InkShownIn(int left, int top, int right, int bottom) {
    return testsupport::PollUntil([&] { return InkIn(left, top, right, bottom); }, std::chrono::seconds(60));
  }
  static ScriptArg Text(std::string_view utf8) { return ScriptArg::Text(Bytes(utf8)); }

  graphics::GraphicLayerManager* manager = nullptr;
  graphics::GraphicLayer* window = nullptr;
  std::unique_ptr<script::ScriptContext> context;
  std::vector<uint8_t> readMarks;
};

TEST_F(StrOutTest, EachRunPutsOneUnitAndWaitsTheTextSpeed) {
  core::systemRecord.textSpeed = 20;
  ScriptWriter s;
  s.Call("StrOut", {Text("あいうえお")});
  const auto start = std::chrono::steady_clock::now();
  Run(s);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(runs.size(), 5u);
  for (const RunSeen& run : runs) EXPECT_EQ(run.drawStopped, 0) << "every unit is shown as it comes";
  EXPECT_GE(elapsed, std::chrono::milliseconds(100)) << "the delay follows every unit, the last included";
  EXPECT_EQ(PlacedText(*window), "あ@10,5 い@34,5 う@58,5 え@82,5 お@106,5");
  // The first glyph of the default message window: the window at (24, 382), its text area from (10, 5).
  const platform::Rect first = window->sprites[0]->ScreenRect();
  EXPECT_EQ(first.left, 34);
  EXPECT_EQ(first.top, 387);
  EXPECT_EQ(first.right, 58);
  EXPECT_EQ(first.bottom, 411);
  EXPECT_TRUE(InkShownIn(34, 387, 154, 411));
}

TEST_F(StrOutTest, InstantTextIsFrozenUntilItsLastUnitIsOut) {
  struct Case {
    std::string what;
    const char* command;
    int32_t speed;
    uint8_t skipMode;
  };
  const Case cases[] = {
      {"text speed 0", "StrOut", 0, 0},
      {"a negative text speed, as 0", "StrOut", -5, 0},
      {"skipping", "StrOut", 30, 1},
      {"StrOutNW", "StrOutNW", 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->ClearText();
    runs.clear();
    core::systemRecord.textSpeed = c.speed;
    core::systemRecord.skipMode = c.skipMode;
    ScriptWriter s;
    s.Call(c.command, {Text("あいう")});
    Run(s, 1);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].drawStopped, 1);
    EXPECT_EQ(runs[1].drawStopped, 1);
    EXPECT_EQ(runs[2].drawStopped, 0) << "the last unit unfreezes the picture";
    EXPECT_TRUE(InkShownIn(24 + 10, 382 + 5, 24 + 82, 382 + 29));
    core::systemRecord.skipMode = 0;
  }
}

TEST_F(StrOutTest, AClickOrTheWheelPrintsTheRestWithoutDelays) {
  core::systemRecord.textSpeed = 400;
  for (bool wheel : {false, true}) {
    SCOPED_TRACE(wheel ? "wheel" : "click");
    runs.clear();
    window->ClearText();
    afterRun = [wheel](size_t run) {
      if (run != 1) return;
      if (wheel) {
        window::gameWindow.wheelNotches.fetch_add(-1);
      } else {
        window::gameWindow.decideInput.count.fetch_add(1);
      }
    };
    // Forty units: were each to wait, the run would take 16 s, far more than the one wait it has even on a
    // busy machine.
    std::string text;
    for (int i = 0; i < 8; ++i) text += "あいうえお";
    ScriptWriter s;
    s.Call("StrOut", {Text(text)});
    const auto start = std::chrono::steady_clock::now();
    Run(s, 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(runs.size(), 40u);
    EXPECT_FALSE(runs[0].skipping);
    for (size_t i = 1; i < runs.size(); ++i) {
      EXPECT_TRUE(runs[i].skipping) << i;
      EXPECT_EQ(runs[i].drawStopped, 0) << "the rest is not frozen";
    }
    EXPECT_LT(elapsed, std::chrono::milliseconds(40 * 400)) << "not every unit waited";
    window::gameWindow.decideInput.seen = window::gameWindow.decideInput.count.load();
  }
}

TEST_F(StrOutTest, ReadTextKeepsItsMarkAndItsColourThroughEveryRun) {
  core::systemRecord.textSpeed = 1;
  core::systemRecord.alreadyReadColour = 0x808080;
  core::systemRecord.alreadySkipMode = 1;
  core::systemRecord.alreadySkipModeCancelLKey = 1;

  ScriptWriter unread;
  unread.Call("StrOut", {Text("あいう")});
  Run(unread, 1);
  ASSERT_EQ(runs.size(), 3u);
  for (const RunSeen& run : runs) {
    EXPECT_EQ(run.alreadyExecuted, 0) << "text read for the first time stays unread while it prints";
    EXPECT_FALSE(run.skipping) << "the read-skip mode does not skip it";
    EXPECT_EQ(run.drawStopped, 0);
  }
  for (const auto& sprite : window->sprites) EXPECT_EQ(sprite->colour, 0u);

  runs.clear();
  window->ClearText();
  core::systemRecord.alreadySkipMode = 0;
  context->alreadyNoWait = 1;
  ScriptWriter read;
  read.Call("StrOut", {Text("字@r(1,じ)")});
  Run(read, 1, {1});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].drawStopped, 1) << "read text with AlreadyNoWaitModeSet shows at once";
  EXPECT_EQ(runs[1].alreadyExecuted, 1);
  ASSERT_EQ(GlyphsOf(*window).size(), 2u);
  for (const auto& sprite : window->sprites)
    if (sprite != nullptr) EXPECT_EQ(sprite->colour, 0x808080u) << "ruby included";
  EXPECT_EQ(window->textColour, 0) << "the layer's own colour is back";
}

TEST_F(StrOutTest, PairsPutOneUnitOfEachTextPerRun) {
  graphics::GraphicLayer* other = manager->CreateLayer(11);
  ScriptWriter s;
  s.Call("StrOut", {ScriptArg::Int(10), Text("a"), ScriptArg::Int(11), Text("bcd"), Text("lone")});
  Run(s);
  EXPECT_EQ(runs.size(), 3u);
  EXPECT_EQ(PlacedText(*window), "a@10,5");
  EXPECT_EQ(PlacedText(*other), "b@0,0 c@12,0 d@24,0");

  runs.clear();
  ScriptWriter missing;
  missing.Call("StrOut", {ScriptArg::Int(99), Text("xyz")});
  Run(missing);
  EXPECT_EQ(runs.size(), 1u) << "a missing layer takes its text in one run";
}

TEST_F(StrOutTest, AnEmptyFirstTextDoesNotLeaveThePictureFrozen) {
  ScriptWriter s;
  s.Call("StrOut", {ScriptArg::Int(10), Text(""), ScriptArg::Int(10), Text("ab")});
  Run(s);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].drawStopped, 1);
  EXPECT_EQ(runs[1].drawStopped, 0);
  EXPECT_EQ(window::gameWindow.drawStopped.load(), 0);
}

TEST_F(StrOutTest, MoreThanSixteenPairsAreRefused) {
  std::vector<ScriptArg> arguments;
  for (int i = 0; i < 17; ++i) {
    arguments.push_back(ScriptArg::Int(10));
    arguments.push_back(Text("ab"));
  }
  ScriptWriter s;
  s.Call("StrOut", arguments);
  std::vector<std::string> boxes = CaptureBoxes([&] { Run(s); });
  EXPECT_EQ(runs.size(), 1u) << "the instruction is not run again";
  EXPECT_TRUE(GlyphsOf(*window).empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "String Output Error | String Output Pairs Over Limit\\n\\nCommand   :StrOut()\\nPairs     :17 (16 at most) | OK");
}

TEST_F(StrOutTest, StrOutNWCCentresTheTextInTheRestOfTheLine) {
  ScriptWriter s;
  s.Call("StrOutNWC", {Text("ab")});
  Run(s);
  EXPECT_EQ(PlacedText(*window), "a@286,5 b@298,5");  // 10 + (576 − 24) / 2

  window->ClearText();
  context->textLayerNumber = 42;  // a layer that does not exist
  ScriptWriter missing;
  missing.Call("StrOutNWC", {Text("ab")});
  std::vector<std::string> boxes = CaptureBoxes([&] { Run(missing); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "No Graphic Layer | String Output Graphic Layer Not Found\\n\\nCommand   :StrOutNWC()\\nOutputText:ab | OK");
  EXPECT_EQ(PlacedText(*window), "a@10,5 b@22,5") << "the text goes on as StrOutNW does, uncentred";
}

TEST_F(StrOutTest, AFullPageIsFedBeforeTheNextUnit) {
  std::string page;
  for (int i = 0; i < 69; ++i) page += "あ";  // three lines of 23 cells fill the text area
  ScriptWriter s;
  s.Call("StrOut", {Text(page + "い")});
  // Skip mode lets the key wait at the full page pass at once (no player here; the key wait has its own
  // tests); this frame does not skip, so the text still goes out one unit per run.
  core::systemRecord.skipMode = 1;
  Run(s);
  EXPECT_EQ(runs.size(), 70u);
  EXPECT_EQ(PlacedText(*window), "い@10,5") << "the page was cleared and the text goes on at the top";
}

TEST_F(StrOutTest, LineFeedsAndPageFeeds) {
  ScriptWriter s;
  s.Call("StrOutNW", {Text("あ")}).Call("LF").Call("LF").Call("StrOutNW", {Text("い")});
  Run(s);
  EXPECT_EQ(PlacedText(*window), "あ@10,5 い@10,53") << "two line feeds leave one empty line";

  window->ClearText();
  window->cursorX = 538;
  window->preWrapPosition.x = 538;
  ScriptWriter wrapped;
  wrapped.Call("StrOutNW", {Text("あ")}).Call("LF").Call("StrOutNW", {Text("い")});
  Run(wrapped);
  EXPECT_EQ(PlacedText(*window), "あ@538,5 い@10,29") << "a feed right after a wrap adds no empty line";

  graphics::GraphicLayer* other = manager->CreateLayer(11);
  other->textRect = {2, 3, 200, 100};
  ScriptWriter both;
  both.Call("StrOutNW", {ScriptArg::Int(11), Text("x")}).Call("PF", {ScriptArg::Int(11)});
  Run(both);
  EXPECT_TRUE(GlyphsOf(*other).empty());
  EXPECT_FALSE(GlyphsOf(*window).empty()) << "only the listed layer is cleared";
  EXPECT_EQ(other->cursorX, 2);
  EXPECT_EQ(other->cursorY, 3);
  ScriptWriter all;
  all.Call("PF");
  Run(all);
  EXPECT_TRUE(GlyphsOf(*window).empty());
}

TEST_F(StrOutTest, StrInReadsTheLayerBack) {
  window->PutCharacterCurrentFont(Bytes("あ"));
  window->PutCharacterCurrentFont(Bytes("い"));
  (void)window->PutNewLineMarker();
  window->PutOriginalFontGlyph(12);
  window->PutGraphicFontGlyph(5);
  window->AddTextSprite("xy", 0, 0, 0, 0, 0, -1, -1);
  int32_t layer = 10, missing = 3;
  std::vector<script::ArgumentCell> cells = {{script::ArgumentCell::Kind::Integer, &layer, 4}};
  script::CommandResultPtr result = text::StrInCommand(*context, script::Arguments(cells));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->text, Bytes("あい") + "@o(12)@g(5)xy");
  cells[0].data = &missing;
  EXPECT_EQ(text::StrInCommand(*context, script::Arguments(cells))->text, "");
  EXPECT_EQ(text::StrInCommand(*context, script::Arguments()), nullptr);
}

}  // namespace
