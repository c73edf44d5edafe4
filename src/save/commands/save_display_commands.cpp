// The commands that set the layout of slot previews.
#include <algorithm>

#include "save/commands/save_commands.h"
#include "save/save_display_layout.h"

namespace save {
namespace {

// Each given value (font slot, effect, colour, in that order) replaces the style's.
void SetStyle(PreviewTextStyle& style, const script::Arguments& arguments) {
  // Counts are tested one by one, so one argument changes only the font slot and no argument
  // leaves the style as it was.
  if (arguments.Count() >= 1) style.fontSlot = arguments.Int(0);
  if (arguments.Count() >= 2) style.effect = arguments.Int(1);
  if (arguments.Count() >= 3) style.colour = arguments.Int(2);
}

// The part's bit off; with at least two arguments on, at (x, y). True when it was switched on.
bool SetPart(PreviewPart part, platform::Point& position, const script::Arguments& arguments) {
  // SetPart changes the shared saveDisplayLayout itself, and `position` must be a member of that
  // same layout.
  SaveDisplayLayout& layout = saveDisplayLayout;
  // The bit is cleared first, so any call with fewer than two arguments switches the part off and
  // leaves its old position stored.
  layout.parts &= ~part;
  if (arguments.Count() < 2) return false;
  layout.parts |= part;
  // Only the first two arguments are read here; the callers read any beyond them.
  position = {arguments.Int(0), arguments.Int(1)};
  return true;
}

}  // namespace

// The font commands return no result; they only store values that later GraphicCreateSaveData
// calls read.
script::CommandResultPtr SaveDataDisplaySetToFontCommand(script::ScriptContext&, const script::Arguments& arguments) {
  SetStyle(saveDisplayLayout.defaultStyle, arguments);
  return nullptr;
}

script::CommandResultPtr SaveDataDisplaySetToComment1FontCommand(script::ScriptContext&,
                                                                 const script::Arguments& arguments) {
  SetStyle(saveDisplayLayout.comment1Style, arguments);
  return nullptr;
}

script::CommandResultPtr SaveDataDisplaySetToComment2FontCommand(script::ScriptContext&,
                                                                 const script::Arguments& arguments) {
  SetStyle(saveDisplayLayout.comment2Style, arguments);
  return nullptr;
}

script::CommandResultPtr SaveDataDisplaySetToGraphicCommand(script::ScriptContext&,
                                                            const script::Arguments& arguments) {
  SaveDisplayLayout& layout = saveDisplayLayout;
  // Fewer than two arguments switch the thumbnail off; two or three place it and keep the size;
  // only four or more read a width and a height.
  if (!SetPart(PreviewThumbnail, layout.thumbnailPosition, arguments) || arguments.Count() < 4) return nullptr;
  const int32_t width = arguments.Int(2);
  const int32_t height = arguments.Int(3);
  // A size that ThumbnailSizeAllowed rejects keeps the previous width and height, while the new
  // position and the on bit set by SetPart still hold.
  if (!ThumbnailSizeAllowed(width, height)) return nullptr;
  layout.thumbnailWidth = width;
  layout.thumbnailHeight = height;
  return nullptr;
}

script::CommandResultPtr SaveDataDisplaySetToDateCommand(script::ScriptContext&, const script::Arguments& arguments) {
  SaveDisplayLayout& layout = saveDisplayLayout;
  if (!SetPart(PreviewDate, layout.datePosition, arguments)) return nullptr;
  // Stores a copy of the format text; GraphicCreateSaveData falls back to DefaultDateFormat only
  // while no format has ever been set.
  if (arguments.Count() >= 3) layout.dateFormat = std::string(arguments.Text(2));
  if (arguments.Count() >= 4) {
    // Old codes are zeroed first because SlotDateText stops at the first 0 code, so a shorter new
    // list leaves no stale codes after it.
    layout.dateCodes.fill(0);
    // given = min(Count - 3, DateCodeCapacity); argument 3 + i fills dateCodes[i], and codes
    // beyond the capacity are dropped.
    const int32_t given = std::min<int32_t>(arguments.Count() - 3, static_cast<int32_t>(DateCodeCapacity));
    for (int32_t i = 0; i < given; ++i) layout.dateCodes[static_cast<size_t>(i)] = arguments.Int(3 + i);
  }
  return nullptr;
}

script::CommandResultPtr SaveDataDisplaySetToComment1Command(script::ScriptContext&,
                                                             const script::Arguments& arguments) {
  (void)SetPart(PreviewComment1, saveDisplayLayout.comment1Position, arguments);
  return nullptr;
}

script::CommandResultPtr SaveDataDisplaySetToComment2Command(script::ScriptContext&,
                                                             const script::Arguments& arguments) {
  SaveDisplayLayout& layout = saveDisplayLayout;
  (void)SetPart(PreviewComment2, layout.comment2Position, arguments);
  // The wrap rectangle is reset on every call, so fewer than four arguments leave it empty and
  // GraphicCreateSaveData, testing it with IsEmptyRect, draws comment 2 as a single line.
  layout.comment2WrapRect = {};
  if (arguments.Count() >= 4)
    layout.comment2WrapRect = {arguments.Int(0), arguments.Int(1), arguments.Int(2), arguments.Int(3)};
  return nullptr;
}

}  // namespace save
