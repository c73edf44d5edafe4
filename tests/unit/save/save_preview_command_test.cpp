// GraphicCreateSaveData and the layout commands: what the preview layer holds (thumbnail, date, second line,
// comment) and where, with text rendered by stand-in fonts of known cell sizes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/layer_manager.h"
#include "graphics/surface.h"
#include "graphics/text_sprite_hooks.h"
#include "save/commands/save_commands.h"
#include "unit/save/save_file_image.h"
#include "unit/save/save_fixture.h"

namespace {

using savetest::CommandArguments;

// Stand-in fonts: a text is 8 pixels per byte and 16 high; a character is 16 wide (8 for a single byte).
// Every slot has a cell of 16 and a line pitch of 20.
void GiveSize(graphics::Sprite& sprite, int width) {
  // Each rendered sprite gets its own surface at the measured width and a fixed height of 16, and
  // its source rect covers all of it, so every width and height compared below comes from these
  // hooks alone.
  auto surface = std::make_shared<graphics::Surface>();
  ASSERT_TRUE(surface->Create(width, 16));
  sprite.OwnSurface(surface);
  sprite.width = width;
  sprite.height = 16;
  sprite.sourceRect = {0, 0, width, 16};
}
// Eight pixels per byte: "the title" is 9 bytes and 72 wide, "the comment" is 11 bytes and 88
// wide, and the 16-byte date is 128 wide.
void RenderText(graphics::Sprite& sprite) { GiveSize(sprite, 8 * static_cast<int>(sprite.text.size())); }
// A nonzero second byte marks a two-byte character, drawn 16 wide; a single byte is drawn 8 wide.
void RenderChar(graphics::Sprite& sprite) { GiveSize(sprite, sprite.character[1] != 0 ? 16 : 8); }
int32_t Cell(int32_t) { return 16; }
int32_t Pitch(int32_t) { return 20; }

// One sprite as the test compares it.
struct Shown {
  graphics::SpriteKind kind;
  int32_t x, y, width, height;
  std::string text;  // the text, or the character's bytes
  int32_t fontSlot;
  uint32_t colour;
  int32_t effect;
  // The defaulted equality compares every field, so a wrong font slot, colour or effect fails the
  // whole vector comparison.
  bool operator==(const Shown&) const = default;
};
// Prints a sprite for failure messages, with the colour in hex to match the constants below.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{kind " << static_cast<int>(s.kind) << " at " << s.x << "," << s.y << " " << s.width << "x"
             << s.height << " '" << s.text << "' font " << s.fontSlot << " colour " << std::hex << s.colour << std::dec
             << " effect " << s.effect << "}";
}

class SavePreviewCommandTest : public savetest::SaveTest {
 protected:
  // The hooks go in before any preview is drawn, and slot 1 is written with a comment and a title,
  // so each test has a sound slot to preview.
  void SetUp() override {
    SaveTest::SetUp();
    graphics::SetTextSpriteHooks({RenderChar, RenderText, Cell, Pitch});
    context->layerManager = &manager;
    WriteSlot(1, {.comment = "the comment", .title = "the title"});
  }
  void TearDown() override {
    graphics::SetTextSpriteHooks({});
    // ResetSettings leaves the default font effect alone, so the value TheStartLayout sets is put
    // back here.
    core::systemRecord.defaultFontEffect = 2;
    SaveTest::TearDown();
  }
  // A slot file last written on 13 December 2026 at 22:30 local time.
  void WriteSlot(int32_t slot, const savetest::SaveFileParts& parts) {
    char name[32];
    std::snprintf(name, sizeof name, "savedata.%03d", slot);
    folder.Write(name, savetest::BuildSaveFileImage(parts));
    // Writing the file stamps it with the current time, and dating it afterwards fixes the date
    // text that every expected sprite shows.
    DateTheFile(name);
  }
  // Layer, slot, x and y are passed as four integers; the command's value is 1 when it drew the
  // slot and 0 when it did nothing.
  int32_t Preview(int32_t layer, int32_t slot, int32_t x, int32_t y) {
    CommandArguments arguments;
    arguments.Int(layer).Int(slot).Int(x).Int(y);
    return save::GraphicCreateSaveDataCommand(*context, arguments.Get())->value;
  }
  // Takes the layer's sprites in drawing order; a layer that was never made gives an empty list.
  std::vector<Shown> SpritesOf(int32_t layerNumber) {
    std::vector<Shown> shown;
    graphics::GraphicLayer* layer = manager.FindLayer(layerNumber);
    if (layer == nullptr) return shown;
    for (const auto& sprite : layer->sprites) {
      if (sprite == nullptr) continue;
      EXPECT_EQ(sprite->visible, 1);
      // Text sprites compare by their text; character sprites compare by their one or two bytes,
      // cut by the same second-byte test the hook uses.
      std::string text = sprite->kind == graphics::SpriteKind::Text && !sprite->text.empty()
                             ? sprite->text
                             : std::string(sprite->character.data(), sprite->character[1] != 0 ? 2 : 1);
      // The thumbnail carries no text, so it compares with an empty one.
      if (sprite->kind == graphics::SpriteKind::OwnedImage) text.clear();
      shown.push_back({sprite->kind, sprite->x, sprite->y, sprite->width, sprite->height, text, sprite->fontSlot,
                       sprite->colour, sprite->effect});
    }
    return shown;
  }
  // The layout commands are run for their effect on the shared layout, so their result is dropped.
  template <typename Handler>
  void Run(Handler handler, const CommandArguments& arguments) {
    (void)handler(*context, arguments.Get());
  }

  // Each test draws into a manager of its own, so layers from one test never reach another.
  graphics::GraphicLayerManager manager;
};

using graphics::SpriteKind;
constexpr uint32_t Grey = 0x303030;

TEST_F(SavePreviewCommandTest, TheStartLayout) {
  // Effect 7 differs from the effect 2 the preview draws with, so the sprites show that the
  // preview used its own effect.
  core::systemRecord.defaultFontEffect = 7;
  EXPECT_EQ(Preview(30, 1, 100, 200), 1);
  const std::vector<Shown> expected = {
      {SpriteKind::OwnedImage, 5, 5, 80, 60, "", 0, 0, 0},
      {SpriteKind::Text, 140, 5, 128, 16, "2026/12/13 22:30", 9, Grey, 2},
      {SpriteKind::Text, 140, 25, 72, 16, "the title", 9, Grey, 2},
      {SpriteKind::Text, 140, 45, 88, 16, "the comment", 9, Grey, 2},
  };
  EXPECT_EQ(SpritesOf(30), expected);
  graphics::GraphicLayer* layer = manager.FindLayer(30);
  // The layer moves to the command's x and y, while the sprites keep positions measured from the
  // layer.
  EXPECT_EQ(layer->x, 100);
  EXPECT_EQ(layer->y, 200);
  EXPECT_EQ(layer->visible, 1);
  EXPECT_EQ(core::systemRecord.defaultFontEffect, 7) << "put back";
  // The thumbnail shows the stored picture.
  const graphics::Sprite& thumbnail = *layer->sprites[0];
  // The mask keeps only the low 24 bits, the colour channels, so the top byte plays no part in the
  // comparison.
  EXPECT_EQ(thumbnail.surface->Row(10)[10] & 0xFFFFFF, 0x336699u);
}

TEST_F(SavePreviewCommandTest, NothingForOtherArgumentCountsOrMissingSlots) {
  EXPECT_EQ(Preview(30, 1, 0, 0), 1);
  const std::vector<Shown> before = SpritesOf(30);
  // Three and five arguments both return 0; the first argument is layer 30, so a wrong draw would
  // show there.
  for (int count : {3, 5}) {
    CommandArguments arguments;
    for (int i = 0; i < count; ++i) arguments.Int(i == 0 ? 30 : 2);
    EXPECT_EQ(save::GraphicCreateSaveDataCommand(*context, arguments.Get())->value, 0) << count;
  }
  // Slot 7 was never written.
  EXPECT_EQ(Preview(30, 7, 50, 50), 0);
  folder.MakeFolder("savedata.008");
  EXPECT_EQ(Preview(30, 8, 50, 50), 0) << "a directory is no slot";
  // The failed calls leave layer 30 as the first call made it, with its x still 0 rather than 50.
  EXPECT_EQ(SpritesOf(30), before);
  EXPECT_EQ(manager.FindLayer(30)->x, 0);
}

TEST_F(SavePreviewCommandTest, SceneIndexAndItsSkippedBytes) {
  WriteSlot(2, {.comment = "", .sceneIndex = "Chapter 1", .title = "the title"});
  core::systemRecord.saveDataIndexCommentStartLength = 4;
  // With 4 bytes skipped, the scene index "Chapter 1" on the second line shows as "ter 1".
  EXPECT_EQ(Preview(31, 2, 0, 0), 1);
  std::vector<Shown> sprites = SpritesOf(31);
  ASSERT_EQ(sprites.size(), 3u) << "an empty comment draws nothing";
  EXPECT_EQ(sprites[2].text, "ter 1");

  WriteSlot(3, {.comment = "c", .sceneIndex = "abcd"});
  EXPECT_EQ(Preview(32, 3, 0, 0), 1);
  sprites = SpritesOf(32);
  // "abcd" is exactly the 4 skipped bytes, so the three sprites are the thumbnail, the date and
  // the comment.
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_EQ(sprites[2].text, "c") << "a second line of four bytes shows nothing";
}

TEST_F(SavePreviewCommandTest, LayoutCommandsMoveAndStyleTheParts) {
  // The thumbnail moves to 10,10 at 160×120, and the date moves to 0,100 with the format
  // "%d.%d.%d", which comes out as "2026.12.0": 9 bytes, 72 wide.
  Run(save::SaveDataDisplaySetToGraphicCommand, CommandArguments().Int(10).Int(10).Int(160).Int(120));
  Run(save::SaveDataDisplaySetToDateCommand, CommandArguments().Int(0).Int(100).Text("%d.%d.%d").Int(1).Int(3).Int(5));
  // With no arguments the second line is switched off, so the title is missing from the expected
  // sprites.
  Run(save::SaveDataDisplaySetToComment1Command, CommandArguments());
  Run(save::SaveDataDisplaySetToComment2Command, CommandArguments().Int(300).Int(400));
  Run(save::SaveDataDisplaySetToFontCommand, CommandArguments().Int(3).Int(1).Int(0xFF));
  // The date takes font 3, colour 0xFF and effect 1 from the font command; the comment keeps font
  // 3 and colour 0xFF but takes effect 4 from its own font command.
  Run(save::SaveDataDisplaySetToComment2FontCommand, CommandArguments().Int(-1).Int(4));
  EXPECT_EQ(Preview(30, 1, 0, 0), 1);
  const std::vector<Shown> expected = {
      {SpriteKind::OwnedImage, 10, 10, 160, 120, "", 0, 0, 0},
      {SpriteKind::Text, 0, 100, 72, 16, "2026.12.0", 3, 0xFF, 1},
      {SpriteKind::Text, 300, 400, 88, 16, "the comment", 3, 0xFF, 4},
  };
  EXPECT_EQ(SpritesOf(30), expected);

  // Sizes that are not a thumbnail's are ignored; the part still moves.
  Run(save::SaveDataDisplaySetToGraphicCommand, CommandArguments().Int(1).Int(2).Int(0).Int(50));
  Run(save::SaveDataDisplaySetToGraphicCommand, CommandArguments().Int(1).Int(2).Int(100000).Int(50));
  // Both rejected sizes leave the thumbnail at 160×120.
  EXPECT_EQ(save::saveDisplayLayout.thumbnailWidth, 160);
  EXPECT_EQ(save::saveDisplayLayout.thumbnailHeight, 120);
  // Parts switched off draw nothing.
  Run(save::SaveDataDisplaySetToGraphicCommand, CommandArguments());
  Run(save::SaveDataDisplaySetToDateCommand, CommandArguments().Int(5));
  Run(save::SaveDataDisplaySetToComment2Command, CommandArguments());
  EXPECT_EQ(Preview(30, 1, 0, 0), 1);
  EXPECT_TRUE(SpritesOf(30).empty());
}

TEST_F(SavePreviewCommandTest, WrappedCommentsEndWithAnEllipsis) {
  // A wrap area of 64 × 60 pixels at (140, 45): six half-width characters a line, two lines before it is full.
  Run(save::SaveDataDisplaySetToComment2Command, CommandArguments().Int(140).Int(45).Int(204).Int(105));
  // Only the comment part stays on, so the 13 sprites are the 12 letters and the closing mark.
  save::saveDisplayLayout.parts = save::PreviewComment2;
  WriteSlot(4, {.comment = "abcdefghijklmnopqrstuvwxyz"});
  EXPECT_EQ(Preview(33, 4, 0, 0), 1);
  std::vector<Shown> sprites = SpritesOf(33);
  ASSERT_EQ(sprites.size(), 13u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(sprites[static_cast<size_t>(i)].text, std::string(1, static_cast<char>('a' + i)));
    // Six glyphs of 8 pixels fill a line: 'a' to 'f' sit at y 45, and 'g' to 'l' sit at y 65,
    // starting again at x 140.
    EXPECT_EQ(sprites[static_cast<size_t>(i)].x, 140 + 8 * (i % 6)) << i;
    EXPECT_EQ(sprites[static_cast<size_t>(i)].y, 45 + 20 * (i / 6)) << i;
  }
  // The mark at x 188 is 16 wide and ends at 204, the area's right edge, right after 'l' at 180.
  EXPECT_EQ(sprites[12], (Shown{SpriteKind::Text, 188, 65, 16, 16, "\x81\x63", 9, Grey, 2}))
      << "right after the last glyph that fitted, nothing below the area";

  // A full stop that a wrap would push to the start of a line stays at the end of the line before.
  WriteSlot(5, {.comment = "abcdef\x81\x42gh"});
  EXPECT_EQ(Preview(34, 5, 0, 0), 1);
  sprites = SpritesOf(34);
  ASSERT_EQ(sprites.size(), 9u);
  EXPECT_EQ(sprites[6].text, "\x81\x42");
  // The mark sits at 188 on the first line even though six glyphs already filled it, and 'g' opens
  // the second line at x 140.
  EXPECT_EQ(sprites[6].x, 188);
  EXPECT_EQ(sprites[6].y, 45);
  EXPECT_EQ(sprites[7].x, 140);
  EXPECT_EQ(sprites[7].y, 65);
  // The layer's own text area and cursor are as they were.
  graphics::GraphicLayer* layer = manager.FindLayer(34);
  // The preview wraps within its own area, so the layer's text rect and cursor stay at 0.
  EXPECT_EQ(layer->textRect.right, 0);
  EXPECT_EQ(layer->cursorX, 0);
}

}  // namespace
