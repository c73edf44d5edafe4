#include "text/line_layout.h"

#include <algorithm>
#include <string>

#include "core/system_record.h"
#include "graphics/graphic_layer.h"
#include "platform/saturate.h"
#include "text/font_slot.h"
#include "text/text_markup.h"
#include "text/text_sprite_rendering.h"

namespace text {

const std::array<uint16_t, 17> lineStartCharacters = {
    0x8141, 0x8142, 0x8176, 0x8178, 0x816E, 0x817A, 0x816A, 0x8149, 0x8148,
    0x8140, 0x82C1, 0x8362, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
};

namespace {

// True when a double-byte character listed among the line-start characters stands at `at`.
bool LineStartCharacterAt(std::string_view text, size_t at) {
  if (CharacterLength(text, at) != 2) return false;
  const auto code = static_cast<uint16_t>((static_cast<uint8_t>(text[at]) << 8) | static_cast<uint8_t>(text[at + 1]));
  return std::find(lineStartCharacters.begin(), lineStartCharacters.end(), code) != lineStartCharacters.end();
}

bool FullWidthSpaceAt(std::string_view text, size_t at) {
  return CharacterLength(text, at) == 2 && static_cast<uint8_t>(text[at]) == (fullWidthSpace >> 8) &&
         static_cast<uint8_t>(text[at + 1]) == (fullWidthSpace & 0xFF);
}

// True when the character after a line-start character keeps it from hanging: another line-start
// character, except the full-width space, which a hanging character drops instead.
bool KeepsFromHanging(std::string_view text, size_t at) {
  return LineStartCharacterAt(text, at) && !FullWidthSpaceAt(text, at);
}

bool NoTextArea(const graphics::GraphicLayer& layer) {
  const platform::Rect& area = layer.textRect;
  return area.left == 0 && area.top == 0 && area.right == 0 && area.bottom == 0;
}

// The content of a tag of `tagLength` bytes that begins with a three-byte opening, at most
// MarkupContentLimit bytes.
std::string_view TagContent(std::string_view rest, size_t tagLength) {
  return rest.substr(3, std::min(tagLength - 3, MarkupContentLimit));
}

// Puts one character of the rest as a glyph of the layer's font; returns its bytes.
size_t PutOneCharacter(graphics::GraphicLayer& layer, std::string_view rest) {
  const size_t length = CharacterLength(rest, 0);
  (void)layer.PutCharacterCurrentFont(rest.substr(0, length));
  return length;
}

}  // namespace

size_t ParseRubyMarkup(graphics::GraphicLayer& layer, std::string_view rest) {
  if (!rest.starts_with("@r(")) return 0;
  const size_t tagLength = MarkupTagLength(rest);
  std::string_view content = TagContent(rest, tagLength);
  while (!content.empty() && (content.front() == ' ' || content.front() == '\t')) content.remove_prefix(1);
  const size_t comma = content.find(',');
  const int32_t count = ParseMarkupCount(content.substr(0, comma));
  std::string_view ruby = comma == std::string_view::npos ? std::string_view() : content.substr(comma + 1);
  if (ruby.ends_with(')')) ruby.remove_suffix(1);

  const int32_t rubySlot = core::systemRecord.rubyFontSlot;
  FontSlot* rubyFont = FindFontSlot(rubySlot);
  if (rubyFont == nullptr || ruby.empty()) return tagLength;
  TextSize size;
  (void)rubyFont->Measure(ruby, size);
  int32_t unit = SlotCellWidth(layer.fontSlot);
  if (unit == 0) unit = SlotLinePitch(layer.fontSlot);

  const int32_t cursorX = layer.cursorX;
  const int32_t cursorY = layer.cursorY;
  const platform::Point preWrap = layer.preWrapPosition;
  const uint8_t areaFull = layer.textAreaFull;
  layer.cursorX = platform::SaturateToInt32(int64_t{cursorX} - int64_t{count} * unit / 2 - size.width / 2);
  layer.cursorY = platform::SaturateToInt32(int64_t{cursorY} - size.height);
  for (size_t at = 0; at < ruby.size();) {
    const size_t length = CharacterLength(ruby, at);
    if (length == 1 && at + 1 == ruby.size() && platform::IsLeadByte(static_cast<uint8_t>(ruby[at]))) break;
    (void)layer.PutCharacterWithFont(ruby.substr(at, length), rubySlot);
    at += length;
  }
  // The ruby stands above the line: the base text's cursor and page state are as they were.
  layer.cursorX = cursorX;
  layer.cursorY = cursorY;
  layer.preWrapPosition = preWrap;
  layer.textAreaFull = areaFull;
  return tagLength;
}

size_t ParseInlineMarkup(graphics::GraphicLayer& layer, std::string_view rest) {
  if (!rest.starts_with("@m(")) return 0;
  const size_t tagLength = MarkupTagLength(rest);
  int32_t count = 0;
  if (tagLength > 3) {
    std::string_view content = TagContent(rest, tagLength);
    if (content.ends_with(')')) content.remove_suffix(1);
    count = ParseMarkupCount(content);
  }
  std::string_view after = rest.substr(tagLength);
  size_t runBytes = 0;
  for (int32_t i = 0; i < count && runBytes < after.size(); ++i) {
    const size_t length = CharacterLength(after, runBytes);
    if (runBytes + length > MarkupContentLimit) break;
    runBytes += length;
  }
  FontSlot* font = FindFontSlot(layer.fontSlot);
  TextSize size;
  // Without a text area nothing wraps, and an empty run is not measured.
  if (runBytes > 0 && font != nullptr && !NoTextArea(layer) && font->Measure(after.substr(0, runBytes), size) &&
      int64_t{layer.cursorX} + size.width >= layer.textRect.right) {
    (void)layer.NewLine();
  }
  return tagLength;
}

size_t LayoutTextUnit(graphics::GraphicLayer* layer, std::string_view rest, TextPageHost& host) {
  if (rest.empty()) return 0;
  if (layer == nullptr) return rest.size();

  bool hanging = false;
  if (layer->preWrapPosition.x != layer->cursorX && LineStartCharacterAt(rest, 0) && !KeepsFromHanging(rest, 2)) {
    layer->cursorX = layer->preWrapPosition.x;
    layer->cursorY = layer->preWrapPosition.y;
    layer->textAreaFull = 0;
    hanging = true;
  }
  if (layer->textAreaFull != 0) host.BreakPage(*layer);

  size_t used = 0;
  if (rest.starts_with("@r")) used = ParseRubyMarkup(*layer, rest);
  if (rest.starts_with("@m")) used = ParseInlineMarkup(*layer, rest);
  if (used == 0) used = PutOneCharacter(*layer, rest);  // a character, or "@" of a tag without "("

  if (hanging) {
    while (FullWidthSpaceAt(rest, used)) used += 2;
  }
  return used;
}

}  // namespace text
