// History mode's buttons in the real program, in the message window and in a dedicated history window: the
// buttons that AreaSetHistoryHead, …Prev, …Next, …Last, …PagePrev and …PageNext define page through the
// history as the keys do; with …Exit defined only that button (or the right button, or a key) leaves, a
// click elsewhere no longer does; their images show which way the history can still go; the decide sounds
// of a button and of …MouseR (for the right click) are heard; and an AreaSetHistoryIndicate entry shows
// in history mode only, lighting up under the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/sound_maker.h"
#include "support/temp_folder.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::RunGame;
using testsupport::TempFolder;

constexpr uint32_t Night = 0x203040;
constexpr uint32_t Panel = 0x602020;
// The three images of every button: characters 0, 1 and 2 of "buttons.mvg".
constexpr uint32_t NormalImage = 0x00C000;
constexpr uint32_t FocusImage = 0xE0E000;
constexpr uint32_t DisabledImage = 0x808080;
constexpr int ButtonSize = 30;

// The buttons stand in a column of rows 36 pixels apart on their display layer.
enum Row { HeadRow, PrevRow, NextRow, LastRow, PagePrevRow, PageNextRow, ExitRow, IndicateRow };
struct ButtonOf {
  const char* command;
  Row row;
};
constexpr ButtonOf Paging[] = {
    {"AreaSetHistoryHead", HeadRow},         {"AreaSetHistoryPrev", PrevRow},
    {"AreaSetHistoryNext", NextRow},         {"AreaSetHistoryLast", LastRow},
    {"AreaSetHistoryPagePrev", PagePrevRow}, {"AreaSetHistoryPageNext", PageNextRow},
};

// Where history mode shows the history, and the layer the buttons stand on.
struct Place {
  const char* name;
  bool dedicated;     // a dedicated history window (layer 20 at (100, 40)), else the message window
  int layer;          // the buttons' display layer
  int originX, originY;  // its position on the screen
  int columnX;        // the column's left edge in the layer
};
const Place MessageWindow = {"MessageWindow", false, 1, 0, 0, 590};
const Place DedicatedWindow = {"DedicatedWindow", true, 20, 100, 40, 340};

int RowTop(Row row) { return 5 + 36 * row; }
int CentreX(const Place& place) { return place.originX + place.columnX + ButtonSize / 2; }
int CentreY(const Place& place, Row row) { return place.originY + RowTop(row) + ButtonSize / 2; }
std::string ClickOn(const Place& place, Row row) {
  return "click " + std::to_string(CentreX(place)) + " " + std::to_string(CentreY(place, row)) + "\n";
}

// The button's rectangle in its layer, then `rest` (further arguments, each after a comma).
std::string Define(const char* command, const Place& place, Row row, const std::string& rest = "") {
  const int left = place.columnX;
  const int top = RowTop(row);
  return std::string(command) + "(" + std::to_string(place.layer) + ", " + std::to_string(left) + ", " +
         std::to_string(top) + ", " + std::to_string(left + ButtonSize - 1) + ", " +
         std::to_string(top + ButtonSize - 1) + rest + ")\r\n";
}
// The images of layer 30 at the button's own place: normal, focused and disabled.
std::string Images(const Place& place, Row row) {
  return ", 30, " + std::to_string(place.columnX) + ", " + std::to_string(RowTop(row)) + ", 0, 1, 2";
}

// Pages fed one after another, each read at its key wait; a last page then waits. Short lines, so that in
// the dedicated window they stay clear of the buttons.
std::string Pages(int fed) {
  static const char* const texts[] = {"Page one.", "The second page.", "Page three here.", "A fourth one.",
                                      "Fifth page.", "Six."};
  std::string script;
  for (int i = 0; i <= fed; ++i) {
    script += std::string("StrOutNW(\"") + texts[i] + "\")\r\nKeyWait()\r\n";
    if (i < fed) script += "PF()\r\n";
  }
  return script + "GlobalFlag[1] = 1\r\n";
}

class HistoryButtons : public testing::Test {
 protected:
  void SetUp() override {
    game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
    game.Write("night.bmp", MakeBmp(640, 480, [](int, int) { return Night; }));
    game.Write("panel.bmp", MakeBmp(400, 300, [](int, int) { return Panel; }));
    game.Write("buttons.mvg",
               MakeMvg({.colour = MakeBmp(3 * ButtonSize, ButtonSize,
                                          [](int x, int) {
                                            const uint32_t images[] = {NormalImage, FocusImage, DisabledImage};
                                            return images[x / ButtonSize];
                                          }),
                        .frameTable = FrameTableBytes({{0, 0, ButtonSize, ButtonSize, 100, 0, 0, 0},
                                                       {0, 0, 0, 0, 0, 0, 0, 0},
                                                       {ButtonSize, 0, ButtonSize, ButtonSize, 100, 0, 0, 0},
                                                       {0, 0, 0, 0, 0, 0, 0, 0},
                                                       {2 * ButtonSize, 0, ButtonSize, ButtonSize, 100, 0, 0, 0}})}));
  }
  // The scene: the background, the history's colours those of the text (so that a page of the history
  // looks as the page did), the image source, and in a dedicated window one entry high, hidden until
  // history mode shows it.
  static std::string Scene(const Place& place) {
    std::string script =
        "GraphicLoad(1, \"night.bmp\")\r\n"
        "HistoryTextColor(0xFFFFFF, 0xFFFFFF)\r\n"
        "GraphicLoad(30, \"buttons.mvg\")\r\n"
        "GraphicHide(30)\r\n";
    if (place.dedicated)
      script +=
          "GraphicLoad(20, \"panel.bmp\", 100, 40)\r\n"
          "GraphicHide(20)\r\n"
          "HistoryWindowSet(20, 10, 10, 330, 80)\r\n";
    return script;
  }
  std::string Shot(const std::string& name) const { return "snapshot " + game.File(name) + "\n"; }
  // Reads the pages up to the last, which waits; a snapshot of each page while it waits.
  std::string ReadPages(int fed) const {
    std::string automation;
    for (int i = 0; i <= fed; ++i) {
      automation += "wait-input\n" + Shot("page" + std::to_string(i) + ".png");
      if (i < fed) automation += "click 320 240\n";
    }
    return automation;
  }
  bool Same(const std::string& a, const std::string& b) const { return game.Read(a) == game.Read(b); }
  uint32_t PixelAt(const std::string& shot, int x, int y) const {
    graphics::DecodedImage image;
    EXPECT_TRUE(graphics::DecodePng(game.Read(shot), image)) << shot;
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFFu;
    return image.pixels[static_cast<size_t>(y * image.width + x)] & 0xFFFFFF;
  }
  uint32_t ButtonPixel(const std::string& shot, const Place& place, Row row) const {
    return PixelAt(shot, CentreX(place), CentreY(place, row));
  }
  TempFolder game;
};

TEST_F(HistoryButtons, InTheMessageWindowTheyPageAsTheKeysDo) {
  const Place& place = MessageWindow;
  std::string buttons;
  for (const ButtonOf& button : Paging) buttons += Define(button.command, place, button.row);
  buttons += Define("AreaSetHistoryExit", place, ExitRow);
  game.Write("start.mvs", Scene(place) + buttons + Pages(3));
  // Pages 0 to 2 are in the history; page 3 waits.
  const std::string automation = ReadPages(3) +
                                 "key Left\nwait-input\n" + Shot("newest.png") +
                                 ClickOn(place, HeadRow) + "wait-input\n" + Shot("head.png") +
                                 ClickOn(place, NextRow) + "wait-input\n" + Shot("next.png") +
                                 ClickOn(place, LastRow) + "wait-input\n" + Shot("last.png") +
                                 ClickOn(place, PagePrevRow) + "wait-input\n" + Shot("pageprev.png") +
                                 ClickOn(place, PrevRow) + "wait-input\n" + Shot("prev.png") +
                                 ClickOn(place, PageNextRow) + "wait-input\n" + Shot("pagenext.png") +
                                 // With the Exit button, a click elsewhere does nothing: the next click
                                 // still finds history mode, on the same page.
                                 "click 320 240\n" + ClickOn(place, NextRow) + "wait-input\n" +
                                 Shot("stayed.png") + ClickOn(place, ExitRow) + "wait-input\n" +
                                 Shot("back.png") + "click 320 240\n";
  const auto run = RunGame(game.path(), {.automation = automation});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 1) << "the story went on after the history";
  ASSERT_FALSE(Same("page0.png", "page1.png"));
  const struct {
    const char* shot;
    const char* page;
    const char* why;
  } expected[] = {
      {"newest.png", "page2.png", "history mode opens on the newest page fed"},
      {"head.png", "page0.png", "Head goes to the oldest page"},
      {"next.png", "page1.png", "Next goes one page newer"},
      {"last.png", "page2.png", "Last goes to the newest page"},
      {"pageprev.png", "page1.png", "PagePrev goes one page older in the message window"},
      {"prev.png", "page0.png", "Prev goes one page older"},
      {"pagenext.png", "page1.png", "PageNext goes one page newer in the message window"},
      {"stayed.png", "page2.png", "a click beside the buttons leaves history mode no more"},
      {"back.png", "page3.png", "Exit leaves, and the waiting page shows again"},
  };
  for (const auto& e : expected) EXPECT_TRUE(Same(e.shot, e.page)) << e.shot << ": " << e.why;
}

TEST_F(HistoryButtons, InADedicatedWindowTheyScrollTheListAsTheKeysDo) {
  const Place& place = DedicatedWindow;
  std::string buttons;
  for (const ButtonOf& button : Paging) buttons += Define(button.command, place, button.row);
  buttons += Define("AreaSetHistoryExit", place, ExitRow);
  // Entries 0 to 4; the window holds one entry, so the list can start at any of them; a page is two.
  game.Write("start.mvs", Scene(place) + buttons + "AreaSetHistoryPageSize(2)\r\n" + Pages(5));
  const std::string automation = ReadPages(5) +
                                 "wheel 1\nwait-input\n" + Shot("at4.png") +
                                 ClickOn(place, HeadRow) + "wait-input\n" + Shot("at0.png") +
                                 ClickOn(place, NextRow) + "wait-input\n" + Shot("at1.png") +
                                 ClickOn(place, PageNextRow) + "wait-input\n" + Shot("at3.png") +
                                 ClickOn(place, LastRow) + "wait-input\n" + Shot("last.png") +
                                 ClickOn(place, PagePrevRow) + "wait-input\n" + Shot("at2.png") +
                                 ClickOn(place, PrevRow) + "wait-input\n" + Shot("prev.png") +
                                 // The keys from there, to the same places.
                                 "key Up\nwait-input\n" + Shot("up.png") +
                                 "key PageDown\nwait-input\n" + Shot("pagedown.png") +
                                 "key Down\nwait-input\n" + Shot("down.png") +
                                 "click 320 240\n" + ClickOn(place, ExitRow) + "wait-input\n" + Shot("back.png") +
                                 "click 320 240\n";
  const auto run = RunGame(game.path(), {.automation = automation});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 1) << "the story went on after the history";
  // Every position shows another list.
  const char* const positions[] = {"at0.png", "at1.png", "at2.png", "at3.png", "at4.png"};
  for (const char* a : positions)
    for (const char* b : positions)
      if (a != b) EXPECT_FALSE(Same(a, b)) << a << " and " << b << " show the same list";
  EXPECT_EQ(PixelAt("at0.png", 495, 335), Panel) << "the history window shows";
  EXPECT_TRUE(Same("last.png", "at4.png")) << "Last goes back to the list that ends with the newest entry";
  EXPECT_TRUE(Same("prev.png", "at1.png")) << "Prev goes one entry older";
  EXPECT_TRUE(Same("up.png", "at0.png")) << "the key Up and the button Head meet at the oldest entry";
  EXPECT_TRUE(Same("pagedown.png", "at2.png")) << "Page Down and PagePrev step by the page size";
  EXPECT_TRUE(Same("down.png", "at3.png")) << "the key Down and PageNext meet";
  EXPECT_TRUE(Same("back.png", "page5.png")) << "only Exit left; the waiting page shows again";
}

class HistoryButtonImages : public HistoryButtons, public testing::WithParamInterface<Place> {};

TEST_P(HistoryButtonImages, ShowWhichWayTheHistoryCanStillGo) {
  const Place& place = GetParam();
  std::string buttons;
  for (const ButtonOf& button : Paging) buttons += Define(button.command, place, button.row, Images(place, button.row));
  // An entry shown in history mode only, with its normal and its lit image.
  buttons += "AreaSetHistoryIndicate(4, " + std::to_string(place.layer) + ", " + std::to_string(place.columnX) +
             ", " + std::to_string(RowTop(IndicateRow)) + ", " + std::to_string(place.columnX + ButtonSize - 1) +
             ", " + std::to_string(RowTop(IndicateRow) + ButtonSize - 1) + ", 30, " + std::to_string(place.columnX) +
             ", " + std::to_string(RowTop(IndicateRow)) + ", 0, 1)\r\n";
  game.Write("start.mvs", Scene(place) + buttons + Pages(3));
  const std::string indicate =
      std::to_string(CentreX(place)) + " " + std::to_string(CentreY(place, IndicateRow)) + "\n";
  const std::string automation = ReadPages(3) +
                                 "wheel 1\nwait-input\n" + Shot("start.png") +
                                 "move " + indicate + "key Up\nwait-input\n" + Shot("middle.png") +
                                 ClickOn(place, HeadRow) + "wait-input\n" + Shot("head.png") +
                                 // A click on no button leaves (no Exit button is defined).
                                 "click 320 240\nwait-input\n" + Shot("back.png") + "click 320 240\n";
  const auto run = RunGame(game.path(), {.automation = automation});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 1);

  // Outside history mode the column shows the background (the dedicated window is hidden then).
  const uint32_t background = Night;
  const std::vector<Row> older = {HeadRow, PrevRow, PagePrevRow};
  const std::vector<Row> newer = {NextRow, LastRow, PageNextRow};
  for (Row row : {HeadRow, PrevRow, NextRow, LastRow, PagePrevRow, PageNextRow, IndicateRow}) {
    EXPECT_EQ(ButtonPixel("page3.png", place, row), background) << "row " << row << ": no button in the key wait";
    EXPECT_EQ(ButtonPixel("back.png", place, row), background) << "row " << row << ": the images go with history mode";
  }
  for (Row row : older) {
    EXPECT_EQ(ButtonPixel("start.png", place, row), NormalImage) << "row " << row << ": older pages to go to";
    EXPECT_EQ(ButtonPixel("middle.png", place, row), NormalImage) << "row " << row;
    EXPECT_EQ(ButtonPixel("head.png", place, row), DisabledImage) << "row " << row << ": at the oldest page";
  }
  for (Row row : newer) {
    EXPECT_EQ(ButtonPixel("start.png", place, row), DisabledImage) << "row " << row << ": at the newest page";
    EXPECT_EQ(ButtonPixel("middle.png", place, row), NormalImage) << "row " << row << ": a newer page to go to";
    EXPECT_EQ(ButtonPixel("head.png", place, row), NormalImage) << "row " << row;
  }
  EXPECT_EQ(ButtonPixel("start.png", place, IndicateRow), NormalImage) << "the history-only entry shows";
  EXPECT_EQ(ButtonPixel("middle.png", place, IndicateRow), FocusImage) << "and lights up under the mouse";
  EXPECT_EQ(ButtonPixel("head.png", place, IndicateRow), NormalImage) << "and goes out when the mouse leaves";
  EXPECT_TRUE(Same("back.png", "page3.png"));
}

INSTANTIATE_TEST_SUITE_P(Windows, HistoryButtonImages, testing::Values(MessageWindow, DedicatedWindow),
                         [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

TEST_F(HistoryButtons, TheirDecideSoundsAreHeard) {
  // The Head button's decide sound on the left channel, the right click's (…MouseR) on the right.
  constexpr int Rate = 44100;
  constexpr int16_t LeftLevel = 12000;
  constexpr int16_t RightLevel = 9000;
  auto tone = [](int16_t left, int16_t right) {
    std::vector<int16_t> samples;
    for (int i = 0; i < Rate / 10; ++i) samples.insert(samples.end(), {left, right});
    return testsupport::MakeWave16(samples, 2, Rate);
  };
  game.Write("head.wav", tone(LeftLevel, 0));
  game.Write("right.wav", tone(0, RightLevel));
  const Place& place = MessageWindow;
  // The game takes the popup menu away, so that the right click reaches history mode.
  game.Write("start.mvs", Scene(place) +
                              "SubMenuScript(\"\")\r\n"
                              "SoundLoad(5, \"head.wav\")\r\nSoundLoad(6, \"right.wav\")\r\n" +
                              Define("AreaSetHistoryHead", place, HeadRow, ", -1, -1, -1, -1, -1, -1, -1, 5, -1") +
                              // A MouseR button on a hidden layer: only its decide sound counts.
                              "AreaSetHistoryMouseR(30, 0, 0, 9, 9, -1, -1, -1, -1, -1, -1, -1, 6, -1)\r\n" +
                              Pages(2));
  TempFolder capture;
  const std::string automation = ReadPages(2) + "key Left\nwait-input\n" + ClickOn(place, HeadRow) +
                                 "wait-input\n" + Shot("head.png") + "click 320 240 right\nwait-input\n" +
                                 "click 320 240\n";
  const auto run = RunGame(game.path(), {.automation = automation,
                                         .environment = {{"SDL_AUDIODRIVER", "disk"},
                                                         {"SDL_DISKAUDIOFILE", capture.File("out.raw")}}});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 1);
  EXPECT_TRUE(Same("head.png", "page0.png")) << "the Head button went to the oldest page";
  const std::vector<int16_t> samples = testsupport::ReadCapture(capture.File("out.raw"));
  long firstLeft = -1;
  long firstRight = -1;
  for (size_t frame = 0; frame < samples.size() / 2; ++frame) {
    if (firstLeft < 0 && samples[2 * frame] == LeftLevel) firstLeft = static_cast<long>(frame);
    if (firstRight < 0 && samples[2 * frame + 1] == RightLevel) firstRight = static_cast<long>(frame);
  }
  EXPECT_GE(firstLeft, 0) << "the Head button's decide sound played";
  EXPECT_GE(firstRight, 0) << "the right click played the MouseR button's decide sound";
  EXPECT_LT(firstLeft, firstRight) << "each when it was decided";
}

}  // namespace
