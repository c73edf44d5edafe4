// The CUE sheet reader: which sheets are taken, where their tracks lie, and which are refused.
#include <gtest/gtest.h>

#include "platform/cue_sheet.h"

namespace {

using platform::CueSheet;
using platform::ParseCueSheet;

// Expected fields of one track. file is an index into sheet.files. start and pregap are in frames
// at 75 per second, and pregap is -1 when the track's own file has no INDEX 00 for it. Example:
// "INDEX 00 00:02:10" gives 2 × 75 + 10 = 160 and "INDEX 01 00:04:00" gives 300.
struct TrackAt {
  int32_t number;
  bool audio;
  int32_t file;
  int64_t start;
  int64_t pregap;
};

// A named sheet with its expected tracks; an empty list means ParseCueSheet must return false.
struct SheetCase {
  const char* name;
  const char* text;
  std::vector<TrackAt> tracks;  // empty: refused
};

// Accepted rows show that REM, TITLE and FLAGS lines are skipped, keywords ignore case, and LF
// endings work. A MODE track is not audio, and "01:00:00" is 60 × 75 = 4500 frames. An INDEX 00
// left in the previous file leaves pregap at -1. Refused rows cover frames of 75 or more, seconds
// of 60 or more, track numbers outside 1 to 99 or going down, positions going backwards, a missing
// or repeated INDEX 01, an INDEX before any TRACK, a TRACK before any FILE, and an empty sheet.
const SheetCase sheetCases[] = {
    {"one file, two tracks, comments and titles ignored",
     "REM GENRE x\r\nTITLE \"Disc\"\r\nFILE \"a b.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
     "  TRACK 02 AUDIO\r\n    FLAGS DCP\r\n    INDEX 00 00:02:10\r\n    INDEX 01 00:04:00\r\n",
     {{1, true, 0, 0, -1}, {2, true, 0, 300, 160}}},
    {"a data track first, lower case, LF lines",
     "file disc.bin binary\ntrack 1 mode1/2352\nindex 1 00:00:00\ntrack 2 audio\nindex 1 01:00:00\n",
     {{1, false, 0, 0, -1}, {2, true, 0, 4500, -1}}},
    {"a file per track, the pregap in the file before",
     "FILE \"1.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 00:10:00\n"
     "FILE \"2.bin\" MOTOROLA\nINDEX 01 00:00:00\n",
     {{1, true, 0, 0, -1}, {2, true, 1, 0, -1}}},
    {"a track numbered 99", "FILE x BINARY\nTRACK 99 AUDIO\nINDEX 01 00:00:74\n", {{99, true, 0, 74, -1}}},
    {"no tracks", "FILE x BINARY\n", {}},
    {"a track before any file", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", {}},
    {"a track without INDEX 01", "FILE x BINARY\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n", {}},
    {"a middle track without INDEX 01",
     "FILE x BINARY\nTRACK 01 AUDIO\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n", {}},
    {"track numbers going down",
     "FILE x BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\nTRACK 01 AUDIO\nINDEX 01 00:01:00\n", {}},
    {"track 0", "FILE x BINARY\nTRACK 00 AUDIO\nINDEX 01 00:00:00\n", {}},
    {"track 100", "FILE x BINARY\nTRACK 100 AUDIO\nINDEX 01 00:00:00\n", {}},
    {"75 frames", "FILE x BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", {}},
    {"60 seconds", "FILE x BINARY\nTRACK 01 AUDIO\nINDEX 01 00:60:00\n", {}},
    {"a time that is not one", "FILE x BINARY\nTRACK 01 AUDIO\nINDEX 01 00:-1:00\n", {}},
    {"a huge minute count", "FILE x BINARY\nTRACK 01 AUDIO\nINDEX 01 99999999999:00:00\n", {}},
    {"positions going backwards",
     "FILE x BINARY\nTRACK 01 AUDIO\nINDEX 01 00:05:00\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n", {}},
    {"an index before any track", "FILE x BINARY\nINDEX 01 00:00:00\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", {}},
    {"INDEX 01 twice", "FILE x BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 01 00:01:00\n", {}},
    {"an empty sheet", "", {}},
};

// SCOPED_TRACE tags every failure with the case name. Success must match exactly whether tracks
// are expected.
TEST(CueSheet, SheetsAndTheirTracks) {
  for (const SheetCase& c : sheetCases) {
    SCOPED_TRACE(c.name);
    CueSheet sheet;
    const bool parsed = ParseCueSheet(c.text, sheet);
    ASSERT_EQ(parsed, !c.tracks.empty());
    if (!parsed) {
      // A refused sheet must hold no tracks and no files, so nothing read before the failing line
      // survives.
      EXPECT_TRUE(sheet.tracks.empty() && sheet.files.empty()) << "a refused sheet leaves nothing";
      continue;
    }
    ASSERT_EQ(sheet.tracks.size(), c.tracks.size());
    for (size_t i = 0; i < c.tracks.size(); ++i) {
      EXPECT_EQ(sheet.tracks[i].number, c.tracks[i].number);
      EXPECT_EQ(sheet.tracks[i].audio, c.tracks[i].audio);
      EXPECT_EQ(sheet.tracks[i].file, c.tracks[i].file);
      EXPECT_EQ(sheet.tracks[i].start, c.tracks[i].start);
      EXPECT_EQ(sheet.tracks[i].pregap, c.tracks[i].pregap);
    }
  }
}

// Three files: BINARY is playable and little-endian, MOTOROLA is big-endian, and WAVE is not
// playable. CueTrackEnd gives track 0's end as track 1's INDEX 00 at 00:03:00, which is 3 × 75 =
// 225, not its INDEX 01 at 375. The last track in a file ends at the value passed in (1000 and
// 700).
TEST(CueSheet, FilesAndWhereTracksEnd) {
  CueSheet sheet;
  ASSERT_TRUE(ParseCueSheet("FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
                            "INDEX 00 00:03:00\nINDEX 01 00:05:00\nFILE b.bin MOTOROLA\nTRACK 03 AUDIO\n"
                            "INDEX 01 00:00:00\nFILE c.wav WAVE\nTRACK 04 AUDIO\nINDEX 01 00:00:00\n",
                            sheet));
  ASSERT_EQ(sheet.files.size(), 3u);
  EXPECT_EQ(sheet.files[0].name, "a.bin");
  EXPECT_TRUE(sheet.files[0].playable);
  EXPECT_FALSE(sheet.files[0].bigEndian);
  EXPECT_TRUE(sheet.files[1].bigEndian);
  EXPECT_FALSE(sheet.files[2].playable) << "only raw samples are played";
  EXPECT_EQ(platform::CueTrackEnd(sheet, 0, 1000), 225) << "up to the next track's pregap";
  EXPECT_EQ(platform::CueTrackEnd(sheet, 1, 1000), 1000) << "the last track of a file: to its end";
  EXPECT_EQ(platform::CueTrackEnd(sheet, 2, 700), 700);
}

}  // namespace
