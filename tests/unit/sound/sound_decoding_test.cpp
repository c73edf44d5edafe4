// Sound names into sound: single files by their first bytes and play lists joined into one.
#include <gtest/gtest.h>

#include <vector>

#include "core/fetch_file.h"
#include "sound/sound_decoding.h"
#include "sound/sound_file.h"
#include "support/sound_maker.h"
#include "support/temp_folder.h"

namespace {

// A mono 8-bit wave holds one byte per frame, so each item's length in bytes equals its frame
// count.
std::vector<uint8_t> Level8(int frames, uint8_t level) {
  testsupport::WaveLayout layout;
  layout.channels = 1;
  layout.bits = 8;
  return testsupport::MakeWave(layout, std::vector<uint8_t>(static_cast<size_t>(frames), level));
}

class SoundDecodingTest : public testing::Test {
 protected:
  // Archives are reset on both sides so that archive state never carries over between tests.
  void SetUp() override { core::ResetArchives(); }
  void TearDown() override { core::ResetArchives(); }
  testsupport::WorkingTempFolder folder;
};

TEST_F(SoundDecodingTest, PlayListItemsSplitAtTabs) {
  std::string item;
  EXPECT_TRUE(sound::IsPlayList("a\t\tb"));
  EXPECT_FALSE(sound::IsPlayList("a.wav"));
  // Items are counted from 0 between TABs, so the two adjacent TABs leave an empty item 1, and
  // index 3 is past the end.
  ASSERT_TRUE(sound::PlayListItem("a\t\tb", 1, item));
  EXPECT_EQ(item, "");
  ASSERT_TRUE(sound::PlayListItem("a\t\tb", 2, item));
  EXPECT_EQ(item, "b");
  EXPECT_FALSE(sound::PlayListItem("a\t\tb", 3, item));
  // 0x81 is taken as the lead byte of a double-byte character, which swallows the TAB as its
  // second byte.
  EXPECT_FALSE(sound::IsPlayList("\x81\t.wav")) << "a TAB inside a double-byte character does not split";
}

TEST_F(SoundDecodingTest, JoinedItemsKeepAnEvenLength) {
  folder.Write("odd.wav", Level8(3, 200));
  folder.Write("even.wav", Level8(4, 100));
  platform::PcmFormat format;
  std::vector<uint8_t> pcm;
  ASSERT_TRUE(sound::DecodeSoundName("odd.wav\teven.wav\todd.wav", format, pcm));
  // 3 → 2 (the last byte is dropped), + 4 → 6, + 3 → 8 (again even).
  EXPECT_EQ(pcm, (std::vector<uint8_t>{200, 200, 100, 100, 100, 100, 200, 200}));
  // The joined format is that of the items, which are all 8-bit mono.
  EXPECT_EQ(format.bitsPerSample, 8);
}

TEST_F(SoundDecodingTest, WhatIsNoSoundGivesNothing) {
  folder.Write("text.wav", std::string("not a sound at all"));
  folder.Write("empty.wav", std::string());
  platform::PcmFormat format;
  std::vector<uint8_t> pcm;
  EXPECT_FALSE(sound::DecodeSoundName("missing.wav", format, pcm));
  EXPECT_FALSE(sound::DecodeSoundName("text.wav", format, pcm));
  EXPECT_FALSE(sound::DecodeSoundName("empty.wav", format, pcm));
  // A single item that fails makes the whole list fail.
  EXPECT_FALSE(sound::DecodeSoundName("text.wav\tmissing.wav\t", format, pcm));
  // A name that leads out of the working folder is refused like a missing file.
  EXPECT_FALSE(sound::DecodeSoundName("../outside.wav", format, pcm));
  // After all these failures the output buffer is still empty.
  EXPECT_TRUE(pcm.empty());
}

}  // namespace
