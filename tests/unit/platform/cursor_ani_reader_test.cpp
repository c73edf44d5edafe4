// The ".ani" reader: pictures, steps and their times in every arrangement the format allows, and files
// damaged in each chunk and count the reader checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/byte_fields.h"
#include "platform/cursor_ani_reader.h"
#include "support/cursor_writer.h"

namespace platform {
namespace {

using testsupport::AnimatedCursorParts;
using testsupport::CursorPicture;
using testsupport::FilledPixels;
using testsupport::WriteAnimatedCursorFile;
using testsupport::WriteCursorFile;

// A one-picture ".cur" of side pixels in one colour, hotspot at (side - 1, 0).
std::vector<uint8_t> Frame(uint32_t colour, int side = 4) {
  // Solid square picture of the given colour; the hotspot at side - 1 is what the arrangement test
  // checks as 3.
  CursorPicture picture;
  picture.width = picture.height = side;
  picture.hotspotX = side - 1;
  picture.bitCount = 32;
  picture.pixels = FilledPixels(side, side, colour);
  return WriteCursorFile({picture});
}

// Three one-picture cursors in different colours, so the tests can tell which picture ended up
// where. Every other part keeps its default.
AnimatedCursorParts ThreeFrames() {
  AnimatedCursorParts parts;
  parts.frames = {Frame(0xFFFF0000), Frame(0xFF00FF00), Frame(0xFF0000FF)};
  return parts;
}

// Flattens the read steps into (picture index, milliseconds) pairs so a whole sequence compares in
// one EXPECT_EQ.
std::vector<std::pair<uint32_t, uint32_t>> Steps(const CursorFrames& frames) {
  std::vector<std::pair<uint32_t, uint32_t>> steps;
  for (const CursorStep& step : frames.steps) steps.emplace_back(step.image, step.durationMs);
  return steps;
}

// arrange edits the default three-picture parts before they are written; steps is the full
// expected step list.
struct Arrangement {
  std::string name;
  std::function<void(AnimatedCursorParts&)> arrange;
  std::vector<std::pair<uint32_t, uint32_t>> steps;  // picture, milliseconds
};

class AniReaderArrangements : public ::testing::TestWithParam<Arrangement> {};

// Besides the steps, checks that the pictures keep their stored order (picture 1 has the second
// colour) and that the hotspot survives.
TEST_P(AniReaderArrangements, GivesThePicturesAndTheirSteps) {
  AnimatedCursorParts parts = ThreeFrames();
  GetParam().arrange(parts);
  CursorFrames frames;
  ASSERT_TRUE(ReadAnimatedCursor(WriteAnimatedCursorFile(parts), frames));
  ASSERT_EQ(frames.images.size(), 3u);
  EXPECT_EQ(frames.images[1].pixels.front(), 0xFF00FF00u);
  EXPECT_EQ(frames.images[2].hotspotX, 3);
  EXPECT_EQ(Steps(frames), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, AniReaderArrangements,
    ::testing::Values(
        // 10 jiffies of 1/60 s each are 167 ms.
        Arrangement{"EachPictureOnceAtTheDefaultTime", [](auto&) {}, {{0, 167}, {1, 167}, {2, 167}}},
        Arrangement{"ASequenceAndRates",
                    [](auto& p) {
                      // The sequence plays pictures by index and may repeat or skip them. Each
                      // rate is that step's time in jiffies: 6 → 100 ms, 3 → 50, 60 → 1000, and 1
                      // → 17, since 16.67 is rounded.
                      p.sequence = {2, 0, 0, 1};
                      p.rates = {6, 3, 60, 1};
                    },
                    {{2, 100}, {0, 50}, {0, 1000}, {1, 17}}},
        Arrangement{"RatesWithoutASequence", [](auto& p) { p.rates = {1, 2, 3}; }, {{0, 17}, {1, 33}, {2, 50}}},
        Arrangement{"AZeroTimeIsOneJiffy", [](auto& p) { p.defaultJiffies = 0; }, {{0, 17}, {1, 17}, {2, 17}}},
        Arrangement{"FewerStepsThanPictures", [](auto& p) { p.stepCount = 2; }, {{0, 167}, {1, 167}}},
        Arrangement{"PicturesBeforeTheHeaderAndUnknownChunks",
                    [](auto& p) {
                      // Rows above: rates without a sequence apply to the pictures in order, a
                      // zero default time counts as one jiffy, and a step count of 2 plays only
                      // the first two pictures. Here the pictures come before the header and
                      // unknown chunks are mixed in, and the result is unchanged.
                      p.framesFirst = true;
                      p.extraChunks = true;
                    },
                    {{0, 167}, {1, 167}, {2, 167}}}),
    [](const auto& info) { return info.param.name; });

// The form size at byte 4 is set far past the file; the reader bounds the form by the bytes it
// actually has and still succeeds.
TEST(AniReader, AFormSizeBeyondTheDataEndsAtTheData) {
  std::vector<uint8_t> file = WriteAnimatedCursorFile(ThreeFrames());
  WriteU32(file.data() + 4, 0xFFFFFFF0u);
  CursorFrames frames;
  EXPECT_TRUE(ReadAnimatedCursor(file, frames));
}

// Each damage is built through the writer's parts, so the file stays well formed except for the
// one broken rule, and the reader must refuse it.
TEST(AniReader, EveryDamagedChunkOrCountMakesTheFileNoCursor) {
  struct Damage {
    std::string what;
    std::function<void(AnimatedCursorParts&)> arrange;
  };
  const Damage damages[] = {
      {"frames stored as raw bitmaps", [](auto& p) { p.flags = 0; }},
      {"no pictures", [](auto& p) { p.frames.clear(); }},
      {"a sequence naming a missing picture", [](auto& p) { p.sequence = {0, 3}; }},
      {"more steps than the sequence holds", [](auto& p) { p.sequence = {0, 1}; p.stepCount = 3; }},
      {"more steps than rates", [](auto& p) { p.rates = {1, 2}; }},
      {"more steps than pictures without a sequence", [](auto& p) { p.stepCount = 4; }},
      {"more steps than allowed", [](auto& p) { p.sequence.assign(MaxCursorSteps + 1, 0); }},
      {"a picture that is no cursor", [](auto& p) { p.frames[1] = {1, 2, 3, 4, 5, 6, 7}; }},
      {"the sequence flag without a sequence", [](auto& p) { p.flags = 3; }},
  };
  CursorFrames frames;
  for (const Damage& damage : damages) {
    AnimatedCursorParts parts = ThreeFrames();
    damage.arrange(parts);
    EXPECT_FALSE(ReadAnimatedCursor(WriteAnimatedCursorFile(parts), frames)) << damage.what;
  }

  const std::vector<uint8_t> good = WriteAnimatedCursorFile(ThreeFrames());
  ASSERT_TRUE(ReadAnimatedCursor(good, frames));
  // Every prefix of a good file, from zero bytes to one short of complete, must be refused.
  // std::span first(length) takes that prefix.
  for (size_t length = 0; length < good.size(); ++length)
    EXPECT_FALSE(ReadAnimatedCursor(std::span(good).first(length), frames)) << "cut to " << length << " bytes";

  // Fields patched in place: the header's frame count beyond the pictures stored and past the limit, and
  // a chunk longer than the form.
  const size_t header = 12 + 8;  // "anih" is the first chunk
  // Offset 20 is the 12-byte form header plus the 8-byte header of "anih". The frame count at +4
  // is patched to 4, one more than the three stored, and then to one past MaxCursorFrames.
  for (uint32_t count : {4u, MaxCursorFrames + 1}) {
    std::vector<uint8_t> announced = good;
    WriteU32(announced.data() + header + 4, count);
    EXPECT_FALSE(ReadAnimatedCursor(announced, frames)) << count << " pictures announced";
  }
  std::vector<uint8_t> longChunk = good;
  // Byte 16 is the size field of "anih", the first chunk. 0x7FFFFFFF runs past the form, and 20 is
  // too small to hold the header's fields; both are refused.
  WriteU32(longChunk.data() + 12 + 4, 0x7FFFFFFF);
  EXPECT_FALSE(ReadAnimatedCursor(longChunk, frames));
  std::vector<uint8_t> shortHeader = good;
  WriteU32(shortHeader.data() + 12 + 4, 20);
  EXPECT_FALSE(ReadAnimatedCursor(shortHeader, frames)) << "an \"anih\" of 20 bytes";
}

// bitCount 1 keeps the file small while the pixel count stays large.
TEST(AniReader, PicturesBeyondThePixelLimitAreRefused) {
  // 80 pictures of 256 × 256 are more than four million pixels together.
  CursorPicture picture;
  picture.width = picture.height = 256;
  picture.bitCount = 1;
  picture.pixels = FilledPixels(256, 256, 0xFF000000);
  const std::vector<uint8_t> frame = WriteCursorFile({picture});
  AnimatedCursorParts parts;
  parts.frames.assign(80, frame);
  CursorFrames frames;
  EXPECT_FALSE(ReadAnimatedCursor(WriteAnimatedCursorFile(parts), frames));
  // 80 × 256 × 256 = 5,242,880 pixels is refused, while 60 × 65,536 = 3,932,160 is accepted, so
  // the limit lies between them.
  parts.frames.resize(60);
  EXPECT_TRUE(ReadAnimatedCursor(WriteAnimatedCursorFile(parts), frames));
}

}  // namespace
}  // namespace platform
