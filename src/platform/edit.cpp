// The edit control's window procedure, its state and its drawing into the parent's picture.
#include "platform/edit.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/child_painter.h"
#include "platform/edit_composition.h"
#include "platform/edit_text.h"
#include "platform/input.h"
#include "platform/saturate.h"
#include "platform/ui_canvas.h"
#include "platform/ui_font.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// Virtual-key code of Shift. It is read from the keyboard state when an editing key arrives, so
// that Shift with an arrow extends the selection.
constexpr uint8_t VkShiftKey = 0x10;
// The font of a control that was given none.
constexpr int32_t DefaultFontHeight = 16;

// 0x00BBGGRR to the picture's 0x00RRGGBB.
uint32_t ToPixel(uint32_t colour) {
  // Swaps the red and blue bytes and drops the top byte. Example: 0x00112233 gives 0x332211 (0x33
  // moves up, 0x22 stays, 0x11 moves down).
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The state of one control. The UI thread changes it; the thread that presents draws it; both hold the
// mutex (never while waiting for anything else).
class EditControl final : public ChildPainter {
 public:
  void Paint(const PixelTarget& picture, const Rect& area) override;

  // Width in pixels of a run of the text (code-page bytes): the sum of its characters' advances.
  int32_t RunWidth(std::string_view bytes);
  // The character boundary nearest to x (client pixels).
  size_t PositionAt(int32_t x);
  void OpenFont(const FontSpec& spec) { (void)font.Open(spec); }  // no face: nothing is drawn or measured

  // Guards every field below. The procedure locks it around HandleLocked, and Paint,
  // PlaceInputMethod and ShowEditComposition lock it themselves.
  std::mutex mutex;
  EditText edit;
  Font font;
  uint32_t textColour = 0;                 // 0x00BBGGRR
  uint32_t selectionBackground = 0xFFFFFF;  // 0x00BBGGRR
  bool focused = false;
  // Set by a left press and cleared by the release or by losing the focus. Mouse moves extend the
  // selection only while it is set and the button is down.
  bool dragging = false;
  std::string compositionUtf8;  // an input method's text not yet committed

 private:
  // Draws a run at x and returns its width; with a background the run's cells are filled with it first.
  int32_t DrawRun(std::string_view bytes, int32_t x, int32_t y, uint32_t ink, const PixelTarget& target,
                  const uint32_t* background);
};

int32_t EditControl::RunWidth(std::string_view bytes) {
  // Without an open font every run measures 0.
  if (!font.IsOpen() || bytes.empty()) return 0;
  return font.Extent(ToUtf32(bytes)).cx;
}

// Walks the text one character at a time, summing the widths; a click lands before a character
// when it falls left of that character's middle. Example: characters 8 and 10 pixels wide, x = 11.
// The first spans 0 to 8 with its middle at 4, and 11 is past it. The second spans 8 to 18 with
// its middle at 13, and 11 < 13, so the result is 1. A click right of every middle gives the end
// of the text.
size_t EditControl::PositionAt(int32_t x) {
  const CodePage codePage = CurrentCodePage();
  const std::string_view text = edit.text;
  size_t at = 0;
  int32_t left = 0;
  while (at < text.size()) {
    const size_t next = NextCharacterStart(text, codePage, at);
    const int32_t right = left + RunWidth(text.substr(at, next - at));
    if (x < left + (right - left) / 2) return at;
    at = next;
    left = right;
  }
  return at;
}

// Measures the run once and uses that width for both the background fill (one cell high) and the
// return value, so runs drawn one after another abut.
int32_t EditControl::DrawRun(std::string_view bytes, int32_t x, int32_t y, uint32_t ink, const PixelTarget& target,
                             const uint32_t* background) {
  if (bytes.empty()) return 0;
  const std::u32string characters = ToUtf32(bytes);
  const int32_t width = font.Extent(characters).cx;
  if (background != nullptr) {
    Canvas canvas{target.pixels, target.width, target.height, static_cast<int>(target.pitch)};
    canvas.Fill(x, y, width, font.CellHeight(), *background);
  }
  font.Draw(characters, x, y, ink, target, GlyphSmoothing::AntiAliased);
  return width;
}

void EditControl::Paint(const PixelTarget& picture, const Rect& area) {
  std::lock_guard lock(mutex);
  if (!font.IsOpen() || picture.pixels == nullptr) return;
  // Clips the control's area to the picture. The origin offsets computed below are then zero or
  // negative, so a control partly off the picture's left or top edge has its text shifted and cut,
  // not moved.
  const int32_t left = std::max<int32_t>(area.left, 0);
  const int32_t top = std::max<int32_t>(area.top, 0);
  const int32_t right = std::min<int32_t>(area.right, picture.width);
  const int32_t bottom = std::min<int32_t>(area.bottom, picture.height);
  if (left >= right || top >= bottom) return;
  // The sub-target starts at the clipped corner, but its pitch stays the picture's, so its rows
  // still step by the full picture width.
  const PixelTarget target{picture.pixels + static_cast<size_t>(top) * picture.pitch + static_cast<size_t>(left),
                           right - left, bottom - top, picture.pitch};
  // The control's client origin within the clipped target.
  const int32_t originX = area.left - left;
  const int32_t originY = area.top - top;
  const uint32_t ink = ToPixel(textColour);
  const uint32_t background = ToPixel(selectionBackground);
  const std::string_view text = edit.text;
  Canvas canvas{target.pixels, target.width, target.height, static_cast<int>(target.pitch)};
  if (focused && !compositionUtf8.empty()) {
    // An input method's text stands at the caret, underlined, and pushes the rest of the text aside.
    int32_t x = originX + DrawRun(text.substr(0, edit.caret), originX, originY, ink, target, nullptr);
    const std::u32string composition = DecodeUtf8(compositionUtf8);
    const int32_t width = font.Extent(composition).cx;
    font.Draw(composition, x, originY, ink, target, GlyphSmoothing::AntiAliased);
    // A one-pixel underline along the bottom row of the cell marks the composition, and the caret
    // is drawn right after it.
    canvas.Fill(x, originY + font.CellHeight() - 1, width, 1, ink);
    x += width;
    canvas.Fill(x, originY, 1, font.CellHeight(), ink);
    DrawRun(text.substr(edit.caret), x, originY, ink, target, nullptr);
    return;
  }
  // Without a composition three runs are drawn: the text before the selection, the selection over
  // its background, and the rest. Each run starts where the last one ended.
  const size_t start = edit.SelectionStart();
  const size_t end = edit.SelectionEnd();
  int32_t x = originX;
  x += DrawRun(text.substr(0, start), x, originY, ink, target, nullptr);
  x += DrawRun(text.substr(start, end - start), x, originY, ink, target, &background);
  DrawRun(text.substr(end), x, originY, ink, target, nullptr);
  // The caret is a one-pixel line of cell height, placed at the width of the text before it.
  if (focused) canvas.Fill(originX + RunWidth(text.substr(0, edit.caret)), originY, 1, font.CellHeight(), ink);
}

struct ControlView {
  std::shared_ptr<EditControl> control;
  Rect area;  // the client area in the parent's coordinates
};

// Looks the window up under the UI state's lock and copies out a shared pointer and the client
// area, so the control outlives the lock even if the window is destroyed meanwhile. A gone window,
// or a painter that is not an EditControl, gives a null control.
ControlView ControlOf(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  if (!IsWindowLocked(ui, window)) return {};
  return ControlView{std::dynamic_pointer_cast<EditControl>(window->painter), ChildArea(*window)};
}

// With a display, an input method composes at the caret: its window is put there.
void PlaceInputMethod(const ControlView& view) {
  if (!HasRealDisplay()) return;
  int32_t caretX = 0;
  int32_t height = 0;
  {
    // The width and height are read under the control's lock, and SDL is called only after it is
    // released.
    std::lock_guard lock(view.control->mutex);
    caretX = view.control->RunWidth(std::string_view(view.control->edit.text).substr(0, view.control->edit.caret));
    height = view.control->font.CellHeight();
  }
  // The rectangle is one pixel wide at the caret, in parent coordinates, and at least one pixel
  // high even without a font. The x sum is done in 64 bits and saturated.
  SDL_Rect rect{SaturateToInt32(int64_t{view.area.left} + caretX), view.area.top, 1, std::max(height, 1)};
  SDL_SetTextInputRect(&rect);
  SDL_StartTextInput();
}

// A message the control acts on; changed is set when what it shows may have changed. False for a message
// it leaves to the default handling.
bool HandleLocked(EditControl& control, const Rect& area, uint32_t message, WParam wParam, LParam lParam,
                  LResult& result, bool& changed) {
  const CodePage codePage = CurrentCodePage();
  EditText& edit = control.edit;
  // A copy of the state before the message, used by the change checks of EmSetSel and WmMouseMove.
  const EditText before = edit;
  switch (message) {
    case WmSetText:
      // A zero lParam clears the text.
      SetEditText(edit, codePage, lParam != 0 ? *reinterpret_cast<const std::string*>(lParam) : std::string());
      result = 1;
      changed = true;
      return true;
    case WmGetText:
      // A null lParam only reports the length.
      if (lParam != 0) *reinterpret_cast<std::string*>(lParam) = edit.text;
      result = static_cast<LResult>(edit.text.size());
      return true;
    case WmGetTextLength:
      result = static_cast<LResult>(edit.text.size());
      return true;
    case WmSetFont:
      // A zero wParam opens no font, yet still counts as a change, so the control is redrawn.
      if (wParam != 0) control.OpenFont(*reinterpret_cast<const FontSpec*>(wParam));
      changed = true;
      return true;
    case EmSetColours:
      // Only the low 24 bits are kept, as 0x00BBGGRR has them.
      control.textColour = static_cast<uint32_t>(wParam) & 0xFFFFFF;
      control.selectionBackground = static_cast<uint32_t>(lParam) & 0xFFFFFF;
      changed = true;
      return true;
    case EmGetSel: {
      const auto start = static_cast<uint32_t>(edit.SelectionStart());
      const auto end = static_cast<uint32_t>(edit.SelectionEnd());
      if (wParam != 0) *reinterpret_cast<uint32_t*>(wParam) = start;
      if (lParam != 0) *reinterpret_cast<uint32_t*>(lParam) = end;
      // Each end is capped at 0xFFFF before packing: a start of 3 and an end of 70000 give
      // 0xFFFF0003. The pointers receive the uncapped values.
      result = static_cast<LResult>(std::min<uint32_t>(start, 0xFFFF) | (std::min<uint32_t>(end, 0xFFFF) << 16));
      return true;
    }
    case EmSetSel:
      // wParam is read through intptr_t so that a start of -1 stays -1 rather than becoming a huge
      // unsigned value.
      SetEditSelection(edit, codePage, static_cast<int64_t>(static_cast<intptr_t>(wParam)), lParam);
      changed = edit.caret != before.caret || edit.anchor != before.anchor;
      return true;
    case WmChar: {
      // A lead byte returns empty and waits for its trail byte in the next WmChar.
      const std::string character = TakeTypedByte(edit, codePage, static_cast<uint8_t>(wParam));
      if (character.empty()) return true;
      const std::string typed = TextWithTyped(edit, character);
      const int32_t width = area.right - area.left;
      // The character is tried on a copy first. It is refused when the result would exceed
      // EditTextLimit or, with a font open, be wider than the client area; the text and the
      // selection then stay as they were.
      if (typed.size() > EditTextLimit || (control.font.IsOpen() && control.RunWidth(typed) > width)) return true;
      InsertTyped(edit, character);
      changed = true;
      return true;
    }
    case WmKeyDown:
      // Shift comes from the keyboard state at handling time, not from the message.
      changed = EditKeyDown(edit, codePage, static_cast<uint32_t>(wParam), IsKeyDown(VkShiftKey));
      return true;
    case WmLButtonDown:
    case WmLButtonDblClk: {
      // The low word of lParam is the client x, read as signed, so a press left of the control
      // gives a negative x and position 0. A double click acts like a single press.
      const size_t position = control.PositionAt(static_cast<int16_t>(lParam & 0xFFFF));
      edit.caret = position;
      // Without Shift the anchor moves too, which collapses the selection; with Shift it stays.
      if ((wParam & MkShift) == 0) edit.anchor = position;
      control.dragging = true;
      changed = true;
      return true;
    }
    case WmMouseMove:
      // Both the drag flag and the button bit in wParam must be set; otherwise the move is ignored
      // but still counts as handled.
      if (!control.dragging || (wParam & MkLButton) == 0) return true;
      edit.caret = control.PositionAt(static_cast<int16_t>(lParam & 0xFFFF));
      changed = edit.caret != before.caret;
      return true;
    case WmLButtonUp:
      control.dragging = false;
      return true;
    case WmSetFocus:
      control.focused = true;
      changed = true;
      return true;
    case WmKillFocus:
      control.focused = false;
      control.dragging = false;
      // Losing the focus drops any composition and ends a drag, so neither carries over to the
      // next focus.
      control.compositionUtf8.clear();
      changed = true;
      return true;
    default:
      return false;
  }
}

// WmCreate builds the control and its default font, then attaches it as the window's painter under
// the UI lock; if the window vanished meanwhile, the control is discarded. Every other message
// looks the control up and falls back to DefWindowProc when there is none.
LResult EditProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  if (message == WmCreate) {
    auto control = std::make_shared<EditControl>();
    FontSpec spec;
    spec.height = DefaultFontHeight;
    spec.codePage = CurrentCodePage();
    control->OpenFont(spec);
    UiState& ui = Ui();
    std::lock_guard lock(ui.mutex);
    if (IsWindowLocked(ui, window)) window->painter = std::move(control);
    return 0;
  }
  const ControlView view = ControlOf(window);
  if (view.control == nullptr) return DefWindowProc(window, message, wParam, lParam);
  // A click gives the control the focus first (which sends it WmSetFocus).
  if (message == WmLButtonDown || message == WmLButtonDblClk) (void)SetFocus(window);
  LResult result = 0;
  bool changed = false;
  bool handled = false;
  {
    std::lock_guard lock(view.control->mutex);
    handled = HandleLocked(*view.control, view.area, message, wParam, lParam, result, changed);
  }
  if (!handled) return DefWindowProc(window, message, wParam, lParam);
  // The repaint request and the input-method move happen after the control's lock is released. The
  // focus is read again under the lock, since WmKillFocus may have just cleared it.
  if (changed) {
    ChildPictureChanged(window);
    bool focused = false;
    {
      std::lock_guard lock(view.control->mutex);
      focused = view.control->focused;
    }
    if (focused) PlaceInputMethod(view);
  }
  return result;
}

}  // namespace

WindowClass EditWindowClass() {
  WindowClass windowClass;
  windowClass.name = EditClassName;
  windowClass.procedure = &EditProcedure;
  return windowClass;
}

bool GetWindowText(WindowHandle window, std::string& text) {
  if (!IsWindow(window)) return false;
  std::string read;
  (void)SendMessage(window, WmGetText, 0, reinterpret_cast<LParam>(&read));
  text = std::move(read);
  return true;
}

bool SetWindowText(WindowHandle window, std::string_view text) {
  if (!IsWindow(window)) return false;
  // The copy must live until SendMessage returns, since the control reads it through the pointer
  // in lParam.
  const std::string copy(text);
  (void)SendMessage(window, WmSetText, 0, reinterpret_cast<LParam>(&copy));
  return true;
}

void ShowEditComposition(std::string_view compositionUtf8) {
  // Acts on the focused window; with the focus on another kind of window, or on none, the control
  // is null and nothing happens.
  const WindowHandle focus = GetFocus();
  const ControlView view = ControlOf(focus);
  if (view.control == nullptr) return;
  {
    std::lock_guard lock(view.control->mutex);
    // An unchanged composition returns early and requests no repaint.
    if (view.control->compositionUtf8 == compositionUtf8) return;
    view.control->compositionUtf8 = std::string(compositionUtf8);
  }
  ChildPictureChanged(focus);
}

}  // namespace platform
