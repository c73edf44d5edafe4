// The history ring: what a page gives (per sprite kind, visibility and layer), that a layer goes in once per
// page, the voices an entry takes, and the ring's capacity and wrap.
#include "text/history_ring.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/layer_manager.h"
#include "graphics/sprite.h"

namespace text {
namespace {

using graphics::SpriteKind;

// A sprite as text output leaves it, attached to the layer.
void Put(graphics::GraphicLayer& layer, SpriteKind kind, int32_t x, int32_t y, uint8_t visible, const char* character = "",
         int32_t slotOrGlyph = 0, uint32_t colour = 0, const char* text = "") {
  // Builds a sprite with the given fields and hands ownership to the layer.
  auto sprite = std::make_unique<graphics::Sprite>();
  sprite->kind = kind;
  sprite->x = x;
  sprite->y = y;
  sprite->visible = visible;
  // The second byte is read only when the first is non-zero, so "" stores two zeros.
  sprite->character = {character[0], character[0] != '\0' ? character[1] : '\0'};
  sprite->text = text;
  sprite->fontSlot = slotOrGlyph;
  sprite->colour = colour;
  // ASSERT inside a void helper returns from Put only; the calling test carries on.
  ASSERT_TRUE(layer.AttachSprite(std::move(sprite)));
}

// Formats an item as layer:kind@x,y[characters]fontOrGlyph/colour, so that a whole page compares
// as a single string.
std::string Describe(const HistoryItem& item) {
  std::string character;
  if (item.character[0] != '\0') character.push_back(item.character[0]);
  if (item.character[1] != '\0') character.push_back(item.character[1]);
  return std::to_string(item.layer) + ":" + std::to_string(item.kind) + "@" + std::to_string(item.x) + "," +
         std::to_string(item.y) + "[" + character + "]" + std::to_string(item.fontOrGlyph) + "/" +
         std::to_string(item.colour);
}

std::string Describe(const HistoryEntry& entry) {
  std::string out;
  for (const HistoryItem& item : entry.items) out += (out.empty() ? "" : " ") + Describe(item);
  // The voice list is appended only when the entry has one.
  return out + (entry.voiceNames ? " voices=" + *entry.voiceNames : "");
}

class HistoryRingTest : public testing::Test {
 protected:
  void SetUp() override {
    // Item positions are stored relative to a layer's text rectangle: (10, 5) for the window and
    // (4, 2) for the name.
    window = layers.CreateLayer(10);
    window->textRect = {10, 5, 586, 78};
    name = layers.CreateLayer(11);
    name->textRect = {4, 2, 100, 20};
  }
  graphics::GraphicLayerManager layers;
  graphics::GraphicLayer* window = nullptr;
  graphics::GraphicLayer* name = nullptr;
  HistoryRing ring;
};

TEST_F(HistoryRingTest, APageGivesAnItemPerShownGlyphAndLineMarker) {
  // (12, 7) minus the window's (10, 5) gives (2, 2); 0x123456 is 1193046 in decimal.
  Put(*window, SpriteKind::Text, 12, 7, 1, "A", 2, 0x123456);
  Put(*window, SpriteKind::Text, 36, 7, 0, "B", 2, 0x123456);                 // hidden: left out
  Put(*window, SpriteKind::Text, 60, 7, 1, "", 2, 0xFF, "a whole text");      // a text, not a character: left out
  Put(*window, SpriteKind::Text, 84, 7, 1, "\x82\xa0", 3, 0xFF);               // a double-byte character
  Put(*window, SpriteKind::NewLineMarker, 108, 7, 0);                        // markers count hidden too
  Put(*window, SpriteKind::OriginalFontGlyph, 10, 31, 1, "", 5, 0x00FF00);
  Put(*window, SpriteKind::GraphicFontGlyph, 34, 31, 1, "", 6, 0);
  Put(*window, SpriteKind::GraphicFontGlyph, 58, 31, 0, "", 7, 0);            // hidden: left out
  Put(*window, SpriteKind::Image, 0, 0, 1);                                  // a picture: left out
  Put(*name, SpriteKind::Text, 4, 2, 1, "N", 0, 0xFFFFFF);
  const int32_t list[] = {11, 99, 10};  // a missing layer is passed over; the list's order is kept
  ASSERT_TRUE(ring.Record(&layers, list));
  ASSERT_EQ(ring.ShownCount(), 1);
  // The name layer comes first because it leads the list. The kinds read 3 for text, 7 for the
  // line marker, 4 for an original font glyph and 5 for a graphic font glyph; the marker's 108 -
  // 10 gives 98.
  EXPECT_EQ(Describe(ring.Shown(0)),
            "11:3@0,0[N]0/16777215 10:3@2,2[A]2/1193046 10:3@74,2[\x82\xa0]3/255 10:7@98,2[]0/0 "
            "10:4@0,26[]5/65280 10:5@24,26[]6/0");
  // Recording marks each layer it took, and later records of the same page skip marked layers.
  EXPECT_EQ(window->recordedInHistory, 1);
  EXPECT_EQ(name->recordedInHistory, 1);

  // Each layer goes in once per page: a second record finds nothing new until the text is cleared.
  ASSERT_TRUE(ring.Record(&layers, list));
  EXPECT_EQ(ring.ShownCount(), 1);
  // After ClearText the layer is taken again, which yields a second page.
  window->ClearText();
  Put(*window, SpriteKind::Text, 10, 5, 1, "C", 0, 0);
  ASSERT_TRUE(ring.Record(&layers, list));
  ASSERT_EQ(ring.ShownCount(), 2);
  EXPECT_EQ(Describe(ring.Shown(1)), "10:3@0,0[C]0/0");
}

// A page with no shown text adds no entry, but it still marks the layer and keeps the pending
// voices for the next page.
TEST_F(HistoryRingTest, APageWithoutShownTextWritesNothingAndKeepsItsVoices) {
  const int32_t list[] = {10};
  ring.AppendPendingVoiceName("v01.ogg");
  ASSERT_TRUE(ring.Record(&layers, list));  // no sprite at all
  Put(*window, SpriteKind::Text, 12, 7, 0, "A");
  ASSERT_TRUE(ring.Record(&layers, list));  // a hidden character only
  EXPECT_EQ(ring.ShownCount(), 0);
  EXPECT_EQ(ring.pendingVoiceNames, "v01.ogg");
  EXPECT_EQ(window->recordedInHistory, 1) << "the layer was looked at";
}

TEST_F(HistoryRingTest, AnEntryTakesThePendingVoices) {
  const int32_t list[] = {10};
  ring.AppendPendingVoiceName("v01.ogg");
  ring.AppendPendingVoiceName("v02.ogg");
  Put(*window, SpriteKind::Text, 10, 5, 1, "A");
  ASSERT_TRUE(ring.Record(&layers, list));
  window->ClearText();
  Put(*window, SpriteKind::Text, 10, 5, 1, "B");
  ASSERT_TRUE(ring.Record(&layers, list));
  ASSERT_EQ(ring.ShownCount(), 2);
  // The pending voices are joined with a tab in the order they were appended.
  EXPECT_EQ(ring.Shown(0).voiceNames, "v01.ogg\tv02.ogg");
  EXPECT_FALSE(ring.Shown(1).voiceNames.has_value()) << "the voices went with the first page";
  EXPECT_FALSE(ring.pendingVoiceNames.has_value());
}

// The counts fit 1000 slots with one always left free. writeIndex is the count written modulo
// 1000, and once the ring is full startIndex is one past it. For example, 2345 writes give write
// 345 and start 346, and 1999 writes give start 0.
TEST(HistoryRingCapacity, TheRingKeepsTheNewest999AfterItWraps) {
  struct Case {
    int32_t written;
    int32_t shown, start, write;
  };
  const Case cases[] = {
      {0, 0, 0, 0},     {1, 1, 0, 1},     {998, 998, 0, 998}, {999, 999, 0, 999},
      {1000, 999, 1, 0}, {1001, 999, 2, 1}, {1998, 999, 999, 998}, {1999, 999, 0, 999}, {2000, 999, 1, 0},
      {2345, 999, 346, 345},
  };
  for (const Case& c : cases) {
    HistoryRing ring;
    for (int32_t i = 0; i < c.written; ++i) {
      HistoryEntry entry;
      entry.items.push_back({.layer = 10, .kind = HistoryCharacterKind, .x = i});
      ring.Append(std::move(entry));
    }
    EXPECT_EQ(ring.ShownCount(), c.shown) << c.written;
    EXPECT_EQ(ring.startIndex, c.start) << c.written;
    EXPECT_EQ(ring.writeIndex, c.write) << c.written;
    if (c.shown == 0) continue;
    // Each entry's x records its write order, so the oldest shown entry is written - shown.
    EXPECT_EQ(ring.Shown(0).items[0].x, c.written - c.shown) << c.written << ": the oldest shown";
    EXPECT_EQ(ring.Shown(c.shown - 1).items[0].x, c.written - 1) << c.written << ": the newest";
  }
}

TEST(HistoryRingCapacity, ClearEmptiesEverything) {
  HistoryRing ring;
  // 1200 appends wrap the ring, and each entry carries a voice list.
  for (int32_t i = 0; i < 1200; ++i) ring.Append(HistoryEntry{{{.x = i}}, "v.ogg"});
  ring.AppendPendingVoiceName("w.ogg");
  ring.Clear();
  EXPECT_EQ(ring.ShownCount(), 0);
  EXPECT_EQ(ring.startIndex, 0);
  EXPECT_EQ(ring.writeIndex, 0);
  EXPECT_FALSE(ring.pendingVoiceNames.has_value());
  // After Clear, appending starts again from an empty ring at index 0.
  ring.Append(HistoryEntry{{{.x = 7}}, std::nullopt});
  ASSERT_EQ(ring.ShownCount(), 1);
  EXPECT_EQ(ring.Shown(0).items[0].x, 7);
  EXPECT_FALSE(ring.Shown(0).voiceNames.has_value());
}

}  // namespace
}  // namespace text
