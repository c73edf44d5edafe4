// The text commands of scripts: story-text output (StrOut and its family, LF, PF, StrIn), the text
// settings (the current text layer and its area, the message window's layers, a layer's font slot and
// colours, the already-read colour, the ruby slot, the two picture fonts) and the font slots' definitions.
//
// Every handler runs on the engine thread. "The current text layer" is the layer whose number is the
// context's textLayerNumber, looked up in its layer manager; StrOut with one text and the picture-font
// glyphs write into the context's textLayer instead. A layer that does not exist makes a command do
// nothing. Colours are 0x00BBGGRR, -1 for the default.
#pragma once

#include <cstdint>
#include <span>

#include "script/command_table.h"

namespace graphics {
class GraphicLayer;
}  // namespace graphics

namespace text {

// --- output ---
// `StrOut` (text) or (layer, text, layer, text, ...): one unit of each text into its layer per run of the
// instruction (which the interpreter runs again until every text is out), then a redraw and the text-speed
// delay, unless the text shows at once (skipping, text speed 0, or read text with AlreadyNoWaitModeSet):
// then the picture stays frozen until the last unit is out. Read text prints in the already-read colour
// when one is set. At most 16 pairs: more are refused with a message box and nothing is printed.
script::CommandResultPtr StrOutCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `StrOutNW`: StrOut with the text speed taken as 0.
script::CommandResultPtr StrOutNWCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `StrOutNWC`: on the first run each text is centred between its layer's cursor and the right edge of
// the text area; then as StrOutNW. A missing layer shows the "No Graphic Layer" box.
script::CommandResultPtr StrOutNWCCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `LF` ([layer]): a line feed in the layer, or in the current text layer.
script::CommandResultPtr LFCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `PF` ([layer, ...]): the message window goes into the history, the listed layers (every layer when none
// is listed) lose their text, and the picture is redrawn unless skipping.
script::CommandResultPtr PFCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `StrIn` (layer) → string: the text the layer shows: its characters and texts in sprite order, original-
// font glyphs as "@o(%d)" and graphic-font glyphs as "@g(%d)"; empty for a missing layer; no argument:
// no result.
script::CommandResultPtr StrInCommand(script::ScriptContext& context, const script::Arguments& arguments);

// The page feed of PF: records the message window into the history and clears the text of the layers of
// the numbers given (of every layer when `all` is set), then redraws unless skipping.
void PageFeed(script::ScriptContext& context, std::span<const int32_t> layerNumbers, bool all);

// --- text settings ---
// `TextWindowSet` (layer[, left, top, right, bottom]): with a layer manager, the current text layer's
// number (and the layer, when it exists); with the rectangle, the layer's text area, its cursor at the
// area's top-left corner.
script::CommandResultPtr TextWindowSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `DefaultTextWindowGroup` (layer, ...): the layers of the message window (at most 16; null cells skipped).
script::CommandResultPtr DefaultTextWindowGroupCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments);
// `FontSet` (layer, font slot 0 to 9): the layer's font slot; other slot numbers change nothing.
script::CommandResultPtr FontSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `TextColor`, `TextShadowColor`, `TextBorderColor` ((layer,) colour): the colour of the layer (of the
// current text layer with one argument); a colour above 0xFFFFFF taken as unsigned is stored as -1.
script::CommandResultPtr TextColorCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr TextShadowColorCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr TextBorderColorCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `TextAlreadyColor` ([colour]): the colour of already-read text; no argument turns it off (-1).
script::CommandResultPtr TextAlreadyColorCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `RubyFontSet` ([font slot 0 to 9]) → the ruby font slot in use.
script::CommandResultPtr RubyFontSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `GraphicFontSet` (file) and `OriginalFontSet` (file): the pictures of the two picture fonts.
script::CommandResultPtr GraphicFontSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr OriginalFontSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `GraphicFont` (glyph) and `OriginalFont` (glyph): that character of the picture font at the text layer's
// cursor (the original font in the layer's colours), advancing and wrapping like a glyph.
script::CommandResultPtr GraphicFontCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr OriginalFontCommand(script::ScriptContext& context, const script::Arguments& arguments);

// --- font slots ---
// `DefaultFontSet` (slot, face, height, weight[, cell width, line pitch]) or (slot, face, height, width,
// weight[, cell width, line pitch]): defines a font slot (0 to 9); the face is kept to 31 bytes, negative
// heights and widths are taken as 0. Other argument counts do nothing.
script::CommandResultPtr DefaultFontSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `DefaultFontEffect` (n): the effect of unstyled text is n + 1 (0 plain, 1 smoothed, 2 shadow, 3 border).
script::CommandResultPtr DefaultFontEffectCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `DefaultTextShadowColor` (colour) and `DefaultTextBorderColor` (colour): the default shadow and border
// colours; negative or above 0xFFFFFF: -1.
script::CommandResultPtr DefaultTextShadowColorCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments);
script::CommandResultPtr DefaultTextBorderColorCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments);

// The layer of that number in the context's layer manager; null without a manager or such a layer.
graphics::GraphicLayer* FindLayer(script::ScriptContext& context, int32_t number);

// Binds every command above in the command table.
void BindTextCommands();

}  // namespace text
