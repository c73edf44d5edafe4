// The font slots' definitions: DefaultFontSet, and the default effect, shadow and border colours.
#include <algorithm>
#include <climits>

#include "commands/text/text_commands.h"
#include "core/system_record.h"
#include "text/font_slot.h"
#include "text/text_markup.h"

namespace text {
namespace {

// A default shadow or border colour: -1 when it is negative or above 0xFFFFFF.
int32_t CheckedDefaultColour(int32_t colour) { return colour < 0 || colour > 0xFFFFFF ? -1 : colour; }

}  // namespace

// Arguments are slot, face, height, optional width, weight and optional cell width and line pitch.
// The count picks which optional ones are present, and a count outside 4 to 7 or an unknown slot
// changes nothing.
script::CommandResultPtr DefaultFontSetCommand(script::ScriptContext&, const script::Arguments& arguments) {
  const int32_t count = arguments.Count();
  if (count < 4 || count > 7) return nullptr;
  FontSlot* slot = FindFontSlot(arguments.Int(0));
  if (slot == nullptr) return nullptr;
  // For example, 5 arguments read the width from index 3 and the weight from 4, while 6 arguments
  // read the weight from 3 and the cell sizes from 4 and 5.
  const bool withWidth = count == 5 || count == 7;
  const bool withCells = count == 6 || count == 7;
  core::LogFont& font = slot->logFont;
  font.lfHeight = std::max(arguments.Int(2), 0);
  font.lfWidth = withWidth ? std::max(arguments.Int(3), 0) : 0;
  font.lfWeight = arguments.Int(withWidth ? 4 : 3);
  StoreFaceName(font, arguments.Text(1));
  (void)slot->ResetCanvas();
  slot->cellWidth = font.lfHeight;
  // Without explicit cell sizes both follow the font: height 16 and width 0 give cell width 16 and
  // line pitch 16.
  slot->linePitch = font.lfWidth != 0 ? font.lfWidth : font.lfHeight;
  if (withCells) {
    slot->cellWidth = arguments.Int(count - 2);
    slot->linePitch = arguments.Int(count - 1);
  }
  return nullptr;
}

script::CommandResultPtr DefaultFontEffectCommand(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() >= 1) {
    // The script's value is stored plus one, and the sum is taken in 64 bits so INT32_MAX stays
    // INT32_MAX instead of overflowing; 0 becomes 1.
    core::systemRecord.defaultFontEffect = static_cast<int32_t>(std::min<int64_t>(int64_t{arguments.Int(0)} + 1, INT32_MAX));
  }
  return nullptr;
}

script::CommandResultPtr DefaultTextShadowColorCommand(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() >= 1) core::systemRecord.defaultShadowColour = CheckedDefaultColour(arguments.Int(0));
  return nullptr;
}

script::CommandResultPtr DefaultTextBorderColorCommand(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() >= 1) core::systemRecord.defaultBorderColour = CheckedDefaultColour(arguments.Int(0));
  return nullptr;
}

}  // namespace text
