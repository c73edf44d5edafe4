// The drawn dialog: its controls placed in pixels from the template's dialog units, and its picture.
// Private to the platform layer (and its tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/ui_font.h"

namespace platform {

// Height of the dialog font in pixels (the template's font, 8 points, drawn large enough that Japanese
// and Chinese stay legible).
constexpr int DialogFontPixels = 14;

// Where a control's text goes, in pixels: a check box's or radio button's after its mark and a gap, a
// push button's inside its frame (two pixels for the default button, one otherwise), a group box's after
// an indent on its top line.
constexpr int DialogMarkSize = 13;  // side of a check box, diameter of a radio button
constexpr int DialogMarkGap = 4;
constexpr int DialogButtonFrame = 2;
constexpr int DialogGroupTextIndent = 8;

struct DialogLayout {
  int width = 0;   // client size in pixels
  int height = 0;
  std::vector<Rect> controls;         // pixel rectangle of each control, template order
  std::vector<std::u32string> texts;  // each control's text
};

// Dialog units to pixels as Windows converts them: a horizontal unit is a quarter of the font's average
// character width (over the 52 Latin letters), a vertical one an eighth of its line height. Japanese and
// Chinese characters are about two such averages wide, so a text that the template's size does not hold
// widens its control to the right until it does, and the dialog widens with it, keeping the template's
// margin right of its controls: every text shows whole inside its control.
DialogLayout LayOutDialog(UiFont& font, const DialogTemplate& dialogTemplate);

// The control a click at the point would press, or -1.
int DialogControlAt(const DialogLayout& layout, const Dialog& dialog, int x, int y);

// The dialog's picture (0x00RRGGBB, layout.width × layout.height); pressed is the control the mouse holds
// down, or -1.
std::vector<uint32_t> DrawDialog(UiFont& font, const DialogLayout& layout, const Dialog& dialog, int pressed);

}  // namespace platform
