// The message-window buttons that scripts define: one button definition (`AreaSetRecord`), the thirteen
// named buttons a script context keeps (`AreaButton`), and the entries of the button-script list
// (`AreaScriptEntry`).
//
// The key waits, the choices and history mode turn a defined button into a selection area of their wait
// (CreateClickArea, text/click_area.h). Records and entries are engine-thread state.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace text {

// One button definition, as the AreaSet commands fill it. Coordinates are pixels; the character and sound
// numbers are -1 for none. A reset record is undefined with every value -1 and flags 0.
struct AreaSetRecord {
  int32_t defined = 0;      // 1: the button exists while its display layer exists and is visible
  int32_t layer = -1;       // the display layer: the rectangle is relative to it and the images go on it
  int32_t left = -1;        // the clickable rectangle, both edges inside, relative to the display layer
  int32_t top = -1;
  int32_t right = -1;
  int32_t bottom = -1;
  int32_t sourceLayer = -1;  // the graphic layer whose characters are the images; -1: no images
  int32_t imageX = -1;       // where the images go in the display layer
  int32_t imageY = -1;
  int32_t normalChar = -1;
  int32_t focusChar = -1;
  int32_t extraChar = -1;  // kept from the 12-argument form; no button shows it
  int32_t disabledChar = -1;
  int32_t focusSound = -1;
  int32_t decideSound = -1;
  int32_t disabledSound = -1;
  int32_t flags = 0;  // HistoryModeOnlyFlag, or 0
};

// The flag of a button-script entry shown in history mode only (AreaSetHistoryIndicate).
constexpr int32_t HistoryModeOnlyFlag = INT32_MIN;

// The named buttons of the script context, in the order of its record array: five for the key waits and
// choices, eight for history mode.
enum class AreaButton : int32_t {
  HistoryMode,
  Skip,
  AlreadySkip,
  AutoMode,
  WindowErase,
  HistoryNext,
  HistoryPrev,
  HistoryPageNext,
  HistoryPagePrev,
  HistoryLast,
  HistoryHead,
  HistoryExit,
  HistoryMouseR,
};
constexpr int32_t NamedAreaButtonCount = 13;

// One entry of the button-script list. Entries are made by id and never removed, so the position of an
// entry, which the waits number their areas by, never changes.
struct AreaScriptEntry {
  AreaSetRecord record;
  std::optional<std::string> script;  // code-page bytes; empty: the button only lights up when hovered;
                                      // none until the entry's script was first given
  int32_t id = 0;
};

// True when the sound number is one of the record's three sounds and the record is defined.
inline bool UsesSound(const AreaSetRecord& record, int32_t soundNumber) {
  return record.defined != 0 && soundNumber >= 0 &&
         (record.focusSound == soundNumber || record.decideSound == soundNumber ||
          record.disabledSound == soundNumber);
}

}  // namespace text
