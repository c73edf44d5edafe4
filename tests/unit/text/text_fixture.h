// What the text tests share: the font slots as a new program has them, a layer manager with the default
// message window, and the glyph sprites of a layer as readable records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/system_record.h"
#include "graphics/layer_manager.h"
#include "platform/codepage.h"
#include "resources/edition.h"
#include "text/font_slot.h"

namespace texttest {

// One sprite of a layer as the tests compare it.
struct Glyph {
  std::string text;  // UTF-8 of the character; "@o(n)" / "@g(n)" for picture-font glyphs; "" for markers
  int32_t kind = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t slot = 0;

  // "あ@10,5" (the character and its position).
  std::string Placed() const { return text + "@" + std::to_string(x) + "," + std::to_string(y); }
};

// The layer's sprites in table order (empty slots left out).
inline std::vector<Glyph> GlyphsOf(const graphics::GraphicLayer& layer) {
  std::vector<Glyph> glyphs;
  for (const auto& sprite : layer.sprites) {
    if (sprite == nullptr) continue;
    Glyph glyph;
    glyph.kind = static_cast<int32_t>(sprite->kind);
    if (sprite->kind == graphics::SpriteKind::Text) {
      std::string bytes = !sprite->text.empty() ? sprite->text : std::string(sprite->character.data(), sprite->character[1] ? 2 : 1);
      glyph.text = platform::ToUtf8(bytes);
    } else if (sprite->kind == graphics::SpriteKind::OriginalFontGlyph) {
      glyph.text = "@o(" + std::to_string(sprite->fontSlot) + ")";
    } else if (sprite->kind == graphics::SpriteKind::GraphicFontGlyph) {
      glyph.text = "@g(" + std::to_string(sprite->fontSlot) + ")";
    }
    glyph.x = sprite->x;
    glyph.y = sprite->y;
    glyph.width = sprite->width;
    glyph.height = sprite->height;
    glyph.slot = sprite->fontSlot;
    glyphs.push_back(glyph);
  }
  return glyphs;
}

// The placed characters of the layer's text glyphs, separated by blanks: "あ@10,5 い@34,5".
inline std::string PlacedText(const graphics::GraphicLayer& layer) {
  std::string out;
  for (const Glyph& glyph : GlyphsOf(layer)) {
    if (glyph.kind != static_cast<int32_t>(graphics::SpriteKind::Text)) continue;
    if (!out.empty()) out += ' ';
    out += glyph.Placed();
  }
  return out;
}

// Resets what text output reads from the system record.
inline void ResetTextSettings() {
  core::SystemRecord& record = core::systemRecord;
  record.textSpeed = 30;
  record.defaultFontEffect = 2;
  record.defaultShadowColour = 0;
  record.defaultBorderColour = 0;
  record.fontShadowThickSize = 2;
  record.fontBorderThickSize = 2;
  record.rubyFontSlot = 0;
  record.alreadyReadColour = -1;
  record.textWindowGroupCount = 1;
  record.textWindowGroup.fill(0);
  record.textWindowGroup[0] = 10;
  record.skipMode = 0;
  record.alreadySkipMode = 0;
}

// The font slots and settings of a new program in the edition, before and after each test.
class TextTest : public testing::Test {
 protected:
  void SetUp() override { Prepare(resources::Edition::Japanese); }
  void TearDown() override {
    ResetTextSettings();
    resources::SelectEdition(resources::Edition::Japanese);
    text::InitFontSlots();
  }
  void Prepare(resources::Edition edition) {
    resources::SelectEdition(edition);
    text::InitFontSlots();
    for (text::FontSlot& slot : text::fontSlots) slot.UseGlyphCache(true);
    ResetTextSettings();
  }
  // The default message window: layer 10 at (24, 382) with the text area (10, 5, 586, 78), visible.
  graphics::GraphicLayer* MessageWindow(graphics::GraphicLayerManager& manager) {
    graphics::GraphicLayer* layer = manager.CreateLayer(10);
    layer->MoveTo(24, 382);
    layer->textRect = {10, 5, 586, 78};
    layer->ResetTextCursor();
    (void)layer->SetVisible(1);
    return layer;
  }
  // Code-page bytes of UTF-8 text in the edition selected.
  static std::string Bytes(std::string_view utf8) { return platform::FromUtf8(utf8); }
};

}  // namespace texttest
