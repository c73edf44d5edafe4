// Loading surfaces from named files: archives before the disk, the file-error and decode-error boxes, the
// silent retry, and the names kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "graphics/font_surfaces.h"
#include "core/fetch_file.h"
#include "platform/automation_runner.h"
#include "platform/automation_script.h"
#include "support/archive_writer.h"
#include "support/image_maker.h"
#include "support/temp_folder.h"
#include "surface_fixture.h"

using graphics::Surface;
using graphics::SurfaceKind;

namespace {

std::vector<uint8_t> Bmp1x1(uint32_t pixel) {
  BmpPicture picture;
  picture.values = {pixel};
  return MakeBmp(picture);
}

// A fresh game folder as the working directory; boxes answer themselves (or as prepared).
class SurfaceFileTest : public testing::Test {
 protected:
  // Archive registration outlives a single test, so it is reset on both ends; otherwise the
  // archive written by TheArchiveComesBeforeTheDisk could shadow a later test's disk files.
  void SetUp() override {
    setenv("MORV_HEADLESS_BOXES", "1", 1);
    core::ResetArchives();
  }
  void TearDown() override {
    core::ResetArchives();
    unsetenv("MORV_HEADLESS_BOXES");
  }

  // The answers of the next boxes, as an automation script would give them ("box Retry\n...").
  static void PrepareBoxAnswers(const std::string& script) {
    std::vector<platform::AutomationCommand> commands;
    platform::AutomationParseError error;
    // ASSERT_TRUE inside this void helper returns only from the helper, not from the calling test,
    // so a parse failure is reported with its reason and the test goes on without prepared
    // answers.
    ASSERT_TRUE(platform::ParseAutomationScript(script, commands, error)) << error.reason;
    // Each "box X" line answers one box, in the order the boxes appear. Once the lines run out,
    // boxes fall back to the automatic answer, which the logs below show as Ignore.
    platform::StartAutomation(std::move(commands));
    platform::StepAutomation();
  }

  // All relative file names in these tests resolve against this folder, so Write puts a file
  // exactly where LoadFile looks on disk.
  testsupport::WorkingTempFolder folder;
};

// Shared by the two decode-failure tests. The literal "\\n" pairs match the box text as logged on
// one stderr line, which ends with a real newline.
const char* const decodeComment = "errorcomment: graphic format decode error(data broken or file read error)";

// The file is written in lower case and requested in upper case, so the disk lookup must ignore
// case. Empty stderr proves no box was shown, and the stored name keeps the case of the request
// rather than the disk name.
TEST_F(SurfaceFileTest, LoadsFromTheDiskWithoutABox) {
  folder.Write("bg.bmp", Bmp1x1(0x00123456));
  Surface surface;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(surface.LoadFile("BG.BMP"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(PixelsOf(surface), (std::vector<uint32_t>{0x00123456}));
  EXPECT_EQ(surface.ColourFileName(), "BG.BMP");
}

// The archive entry and the disk file share a name but carry different pixels (0xABCDEF against
// 0x123456), so the pixel read back shows which source won.
TEST_F(SurfaceFileTest, TheArchiveComesBeforeTheDisk) {
  ASSERT_TRUE(WriteArchive("data01.mvc", {{"bg.bmp", Bmp1x1(0x00ABCDEF)}}));
  folder.Write("bg.bmp", Bmp1x1(0x00123456));
  Surface surface;
  EXPECT_TRUE(surface.LoadFile("bg.bmp"));
  EXPECT_EQ(PixelsOf(surface), (std::vector<uint32_t>{0x00ABCDEF}));
}

// Each case starts from a surface already holding a 1x1 picture. This shows that a failed load
// empties both planes and clears the stored name, besides showing the box with errorcode 2.
TEST_F(SurfaceFileTest, MissingFileShowsTheFileErrorBox) {
  struct Case {
    const char* name;
    const char* shownName;
  };
  // A name climbing out of the folder is reported like any missing file, with the name shown
  // exactly as given.
  const Case cases[] = {{"missing.bmp", "missing.bmp"}, {"..\\outside.bmp", "..\\outside.bmp"}};
  for (const Case& c : cases) {
    auto surface = MakeSurface(1, 1, {7});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(surface->LoadFile(c.name));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, std::string("box: File Access Error | filename:") + c.shownName +
                       "\\nerrorcode:2\\n\\nerrorcomment:No such file or directory | Ignore\n");
    EXPECT_EQ(surface->Kind(), SurfaceKind::Empty);
    EXPECT_FALSE(surface->HasColourPlane());
    EXPECT_EQ(surface->ColourFileName(), "");
  }
}

// Two Retry answers give three attempts. Each Retry shows the same box again, and the third box
// takes the default Ignore, so the load still returns false.
TEST_F(SurfaceFileTest, RetryReadsTheFileAgain) {
  PrepareBoxAnswers("box Retry\nbox Retry\n");
  Surface surface;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(surface.LoadFile("missing.bmp"));
  std::string log = testing::internal::GetCapturedStderr();
  std::string box = "box: File Access Error | filename:missing.bmp\\nerrorcode:2\\n\\nerrorcomment:No such file or directory";
  EXPECT_EQ(log, box + " | Retry\n" + box + " | Retry\n" + box + " | Ignore\n");
}

// Dropping the last byte leaves a BMP that is found but cannot be decoded. Only one box appears
// with no answer prepared, because the second try is silent. Unlike the missing-file case, the
// name is kept after the failure.
TEST_F(SurfaceFileTest, BrokenDataIsTriedTwiceThenReported) {
  std::vector<uint8_t> broken = Bmp1x1(0);
  broken.pop_back();
  folder.Write("broken.bmp", broken);
  auto surface = MakeSurface(1, 1, {7});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(surface->LoadFile("broken.bmp"));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, std::string("box: File Access Error | filename:broken.bmp\\nerrorcode:3e9\\n\\n") + decodeComment +
                     " | Ignore\n");
  EXPECT_EQ(surface->Kind(), SurfaceKind::Empty);
  EXPECT_FALSE(surface->HasColourPlane());
  EXPECT_EQ(surface->ColourFileName(), "broken.bmp");
}

// "BM" followed by three bytes is a file far too short for its format. One Retry gives exactly two
// boxes, so Retry repeats the whole load once, including its silent second decode.
TEST_F(SurfaceFileTest, DecodeRetryRepeatsTheLoadOnce) {
  folder.Write("broken.bmp", {'B', 'M', 1, 2, 3});
  PrepareBoxAnswers("box Retry\n");
  Surface surface;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(surface.LoadFile("broken.bmp"));
  std::string log = testing::internal::GetCapturedStderr();
  std::string box = std::string("box: File Access Error | filename:broken.bmp\\nerrorcode:3e9\\n\\n") + decodeComment;
  EXPECT_EQ(log, box + " | Retry\n" + box + " | Ignore\n");
}

// EXPECT_EXIT runs the block in a child process, so the exit does not end the test binary. The
// empty pattern accepts any stderr output.
TEST_F(SurfaceFileTest, AbortEndsTheProcess) {
  EXPECT_EXIT(
      {
        PrepareBoxAnswers("box Abort\n");
        Surface surface;
        (void)surface.LoadFile("missing.bmp");
      },
      testing::ExitedWithCode(1), "");
}

// The alpha file is chosen by its content, not its extension. A .bmp fills only the alpha plane;
// an .mvg replaces the colour plane too (0x111111 replaces 0xFFFFFF); text gives a box with
// errorcode 3ea; an empty name fails without any box.
TEST_F(SurfaceFileTest, AlphaFileByItsContent) {
  folder.Write("alpha.bmp", Bmp1x1(0x00808080));
  folder.Write("alpha.mvg", MakeMvg({.colour = Bmp1x1(0x00111111), .alpha = Bmp1x1(0x00222222)}));
  folder.Write("alpha.txt", {'h', 'e', 'l', 'l', 'o'});
  struct Case {
    const char* name;
    bool loads;
    uint32_t colour, alpha;
    const char* storedName;
    const char* box;  // text of the box shown, "" for none
  };
  const Case cases[] = {
      {"alpha.bmp", true, 0x00FFFFFF, 0x00808080, "alpha.bmp", ""},
      {"alpha.mvg", true, 0x00111111, 0x00222222, "alpha.mvg", ""},
      {"alpha.txt", false, 0x00FFFFFF, 0, "", "filename:alpha.txt\\nerrorcode:3ea\\n\\n"},
      {"", false, 0x00FFFFFF, 0, "", ""},
  };
  for (const Case& c : cases) {
    // The colour picture is rewritten and reloaded for every case, because the .mvg case replaces
    // the colour plane and would spoil the next case's expected colour.
    folder.Write("colour.bmp", Bmp1x1(0x00FFFFFF));
    Surface surface;
    ASSERT_TRUE(surface.LoadFile("colour.bmp"));
    testing::internal::CaptureStderr();
    // Only the alpha load is captured, so the colour load above cannot add to the log being
    // checked.
    EXPECT_EQ(surface.LoadAlphaFile(c.name), c.loads) << c.name;
    std::string log = testing::internal::GetCapturedStderr();
    if (*c.box == '\0') {
      EXPECT_EQ(log, "") << c.name;
    } else {
      EXPECT_NE(log.find(c.box), std::string::npos) << log;
    }
    EXPECT_EQ(PixelsOf(surface), (std::vector<uint32_t>{c.colour})) << c.name;
    if (c.loads) EXPECT_EQ(AlphaOf(surface), (std::vector<uint32_t>{c.alpha})) << c.name;
    EXPECT_EQ(surface.Kind(), c.loads ? SurfaceKind::Alpha : SurfaceKind::Opaque) << c.name;
    EXPECT_EQ(surface.AlphaFileName(), c.storedName) << c.name;
  }
}

// The return is false even though both files load. The kind, both planes and the alpha name show
// that the pair was read.
TEST_F(SurfaceFileTest, FilePairLoadsBothAndReportsFalse) {
  folder.Write("c.bmp", Bmp1x1(0x00010203));
  folder.Write("a.bmp", Bmp1x1(0x00404040));
  Surface surface;
  EXPECT_FALSE(surface.LoadFilePair("c.bmp", "a.bmp"));
  EXPECT_EQ(surface.Kind(), SurfaceKind::Alpha);
  EXPECT_EQ(PixelsOf(surface), (std::vector<uint32_t>{0x00010203}));
  EXPECT_EQ(AlphaOf(surface), (std::vector<uint32_t>{0x00404040}));
  EXPECT_EQ(surface.AlphaFileName(), "a.bmp");
}

// The font loaders go through the same load path. A missing original font still returns true and
// leaves its surface Empty; its box output is captured only to keep it out of the test log.
TEST_F(SurfaceFileTest, FontSurfacesLoadThroughTheSameRoad) {
  folder.Write("font.bmp", Bmp1x1(0x00FFFFFF));
  EXPECT_TRUE(graphics::LoadGraphicFontSurface("font.bmp"));
  EXPECT_EQ(graphics::graphicFontSurface.Kind(), SurfaceKind::Opaque);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(graphics::LoadOriginalFontSurface("nofont.bmp"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(graphics::originalFontSurface.Kind(), SurfaceKind::Empty);
  // The font surfaces are globals that outlive the test, so the loaded one is freed here.
  graphics::graphicFontSurface.Free();
}

}  // namespace
