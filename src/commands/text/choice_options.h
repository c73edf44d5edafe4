// The options of a choice as the choice engine reads them from the option block: the block that follows
// `Select` or `MouseSelect`, whose option commands (the `Case` family) each head a block of their own.
//
// The scan reads the block's instructions without running them. Each option command at the block's own
// level takes the next area number and becomes a selection area with its text or image sprites and its
// sounds; the block's assignments are evaluated on the way, so later options can use their values;
// everything else is passed over.
//
//   Case (text[, x, y[, left, top, right, bottom[, focus sound[, decide sound]]]])
//   Case2 (condition, text, ...as Case)                 only offered when the condition is not 0
//   MouseCase (left, top, right, bottom[, display layer, source layer, x, y, normal char, focus char
//              [, focus sound[, decide sound[, flags]]]])
//   MouseCase2 (condition, left, top, right, bottom[, ..., disabled char[, ...]])  disabled when 0
//   MouseKeyCase (button 1-5[, left, top, right, bottom[, images[, sounds[, flags]]]])
//   KeyTableCase (keys...)                              the keys typed in that order
//   IndicateCase, IndicateUsualCase, IndicateUsualTimeCase  hover areas with an image and a sound
//   TimeInterrupt (ms)                                  the block runs that long after the options appeared
//   AlreadyIndicatePreceding (...)                      an image telling whether the option before it was
//                                                       chosen in an earlier run
//
// Engine thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace script {
class ScriptContext;
struct ScriptFrame;
}  // namespace script

namespace text {

class SelectAreaManager;
struct SelectArea;

// Something that happens at a time after the options appeared.
struct ChoiceTimedEntry {
  enum Kind : int32_t { EndChoice = 1, TimedBlock = 2 };
  int32_t kind = EndChoice;
  int32_t timeMs = 0;
  int32_t blockPosition = 0;  // TimedBlock: the code position of the block's "{"
};

// What one area shows and plays, by serial numbers, so that the area can be given them again after a
// timed block, which may have deleted sprites or sounds.
struct ChoiceAreaLinks {
  SelectArea* area = nullptr;
  uint64_t normalSprite = 0;
  uint64_t focusSprite = 0;
  uint64_t disabledSprite = 0;
  uint64_t focusSound = 0;
  uint64_t decideSound = 0;
  uint64_t disabledSound = 0;
};

// What the scan built, with the function areas added by the choice engine afterwards.
struct ChoiceLayout {
  int32_t spriteId = 1;           // given to every sprite of the choice (2 inside a menu script)
  int32_t optionCount = 0;        // area numbers the options took
  std::vector<uint64_t> sprites;  // serials of every sprite made for the choice
  std::vector<ChoiceTimedEntry> timed;
};

// Scans the option block that starts at `position` of the frame: areas, sprites and sounds of the options
// go to `areas` and `layout`, timed blocks to layout.timed, and the block's assignments are stored.
void ScanOptionBlock(script::ScriptContext& context, script::ScriptFrame& frame, int32_t position,
                     SelectAreaManager& areas, ChoiceLayout& layout);

// The sprites and sounds of every area of the manager, by serial number.
std::vector<ChoiceAreaLinks> LinkAreas(SelectAreaManager& areas);
// Gives each area the sprites and sounds of its links that still exist, and null for those that are gone.
void RelinkAreas(script::ScriptContext& context, const std::vector<ChoiceAreaLinks>& links);

}  // namespace text
