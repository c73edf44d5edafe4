// The line layout of story text: one unit (a character or a markup tag) at a time into a text layer, as
// glyph sprites at the layer's text cursor.
//
// The layer itself places each glyph, advances its cursor by the font slot's cell (half a cell for a
// single-byte character) and wraps at the right edge of its text area (GraphicLayer::PutCharacter). The
// layout adds:
// - the line-start rule: a closing mark or small kana that would begin a line because the previous glyph
//   wrapped hangs at the end of the previous line instead (past the right edge), and full-width spaces
//   right after it are dropped; two such characters in a row do not hang (the first begins the line),
//   but full-width spaces after it do not keep it from hanging: they would begin the line themselves;
// - page breaks: a unit meeting a full text area first has the host show the page, wait for the player,
//   record and clear it;
// - ruby, "@r(n,ruby)": the ruby text in the ruby font slot, centred over the last n cells of the layer's
//   font and standing on the line; the cursor is left where it was;
// - no-break runs, "@m(n)": when the next n characters would reach the right edge of the text area, the
//   line is fed first, so that the run starts on a fresh line.
// "@r" or "@m" not followed by "(" is text like any other. Nothing reads past the end of the text given.
//
// Threads: the engine thread; the layer operations take the engine lock themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace graphics {
class GraphicLayer;
}  // namespace graphics

namespace text {

// The characters that never begin a line, as their Shift-JIS double-byte codes (the same bytes are used in
// both editions): 、。」』］】）！？, the full-width space, っッァィゥェォ.
extern const std::array<uint16_t, 17> lineStartCharacters;
// The full-width space.
constexpr uint16_t fullWidthSpace = 0x8140;

// Largest tag content and no-break run looked at (bytes).
constexpr size_t MarkupContentLimit = 255;

// What the layout asks of the interpreter around it.
class TextPageHost {
 public:
  virtual ~TextPageHost() = default;
  // The text area of the layer is full: show the page, wait for the player, put the page into the history
  // and clear the current text layer; afterwards the layer's cursor stands at the top-left corner of its
  // text area and its textAreaFull is clear.
  virtual void BreakPage(graphics::GraphicLayer& layer) = 0;
};

// Lays out the unit at the start of `rest` into the layer and returns the bytes it took (double-byte
// characters whole; all of `rest` without a layer, where nothing is drawn; 0 for an empty text).
size_t LayoutTextUnit(graphics::GraphicLayer* layer, std::string_view rest, TextPageHost& host);

// The ruby tag at the start of `rest` into the layer; returns the tag's bytes, 0 when `rest` does not begin
// with "@r(".
size_t ParseRubyMarkup(graphics::GraphicLayer& layer, std::string_view rest);
// The no-break tag at the start of `rest`; returns the tag's bytes, 0 when `rest` does not begin with "@m(".
size_t ParseInlineMarkup(graphics::GraphicLayer& layer, std::string_view rest);

}  // namespace text
