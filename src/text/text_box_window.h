// The text box: one line of editable text on the game picture, for example for the player to type a name.
//
// The box is the platform's edit control (platform/edit.h) made as a child of the game window and
// subclassed: its messages reach TextBoxWindow::HandleMessage first, which passes the game's own keys on
// to the game window, and then the control's procedure. The control draws its text straight onto the
// game picture, in the box's colour and in the face of font slot 0 as tall as the box, in the edition's
// character set. There is at most one box; the game window owns it (GameWindow::textBoxWindow).
//
// Keys: Backspace, Space, Delete, the number pad's digits and the arrows only edit; every other key also
// reaches the game window, except the decide key, which never does (Return in the box does not go on
// with the story); Alt combinations all reach it. Typed text is data: the box keeps every character as it
// was typed, "@" included; only the text output reads markup, and it is safe against any text.
//
// Threads: Create and the destructor run on the engine thread and have the UI thread make and destroy the
// window; HandleMessage runs on the UI thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/font.h"
#include "window/game_window.h"

namespace text {

// The background of the selected run for a text colour (0x00BBGGRR): the system's highlighted-text colour
// (white), or, when the text is in that very colour, blue (black were the text blue).
uint32_t SelectionBackgroundFor(uint32_t textColour);

// The font of a box of that height: the face of font slot 0, the box's height, the character set of the
// edition selected now (Shift-JIS, or GB2312 for the Chinese edition, whose text would not read in the
// other).
platform::FontSpec TextBoxFontSpec(int32_t boxHeight);

class TextBoxWindow : public window::GameWindow {
 public:
  TextBoxWindow();
  // The window's own procedure is given back, then the window is destroyed (by the UI thread).
  ~TextBoxWindow() override;
  platform::LResult HandleMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) override;
  // The window at (x, y) of the parent, width × height, text in the colour (0x00BBGGRR), made by the UI
  // thread, subclassed and given its font. True when the window exists.
  bool Create(platform::WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
  // UI thread: the window alone (a box has no picture surfaces of its own).
  bool Create() override { return WindowObject::Create(); }

  // The edit control's own procedure, taken when the window was subclassed; null before.
  std::atomic<platform::WindowProcedure> editProcedure{nullptr};
  platform::FontSpec boxFont;      // the font given to the control
  uint32_t boxTextColour = 0;      // 0x00BBGGRR

 private:
  // The control's procedure for the message (after the selection is cleared when the box loses the focus).
  platform::LResult DefaultHandling(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam);
  // True when the mouse position lies right of or below the whole text.
  bool BeyondText(platform::WindowHandle handle, platform::LParam lParam);

  platform::Font measuringFont;   // boxFont, for the UI thread's measuring
};

}  // namespace text
