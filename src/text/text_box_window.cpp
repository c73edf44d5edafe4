/*
 * Wraps a platform edit control as a child text box of the game window. Create opens the measuring
 * font, creates the window, sends its font and colours, then subclasses it. After that,
 * HandleMessage sees each message before the saved edit procedure, which DefaultHandling calls.
 * HandleMessage passes keys the game still needs on to the parent and swallows mouse moves beyond
 * the text. The destructor puts the edit procedure back before the window is destroyed.
 */
#include "text/text_box_window.h"

#include <cstring>

#include "core/system_record.h"
#include "platform/codepage.h"
#include "platform/edit.h"
#include "platform/edit_text.h"
#include "resources/edition.h"
#include "text/font_slot.h"

namespace text {
namespace {

// The system's colour of highlighted text (COLOR_HIGHLIGHTTEXT): white.
constexpr uint32_t HighlightTextColour = 0xFFFFFF;
constexpr uint32_t Blue = 0xFF0000;  // 0x00BBGGRR
constexpr uint8_t Gb2312CharSet = 134;
constexpr uint32_t WsChildVisible = platform::WsChild | platform::WsVisible;

// Any character set other than GB2312 is treated as Shift-JIS.
platform::CodePage CodePageOfCharSet(uint8_t charSet) {
  return charSet == Gb2312CharSet ? platform::CodePage::Gb2312 : platform::CodePage::ShiftJis;
}

// Keys that only edit: the game window does not get them.
bool OnlyEdits(platform::WParam key) {
  return key == platform::VkBack || key == platform::VkSpace || key == platform::VkDelete ||
         (key >= platform::VkNumpad0 && key <= platform::VkNumpad9);
}

bool IsArrow(platform::WParam key) { return key >= platform::VkLeft && key <= platform::VkDown; }

}  // namespace

// The face name comes from font slot 0 when that slot exists, cut at its first zero or at the
// array's end; otherwise the spec keeps its default face.
platform::FontSpec TextBoxFontSpec(int32_t boxHeight) {
  platform::FontSpec spec;
  if (const FontSlot* slot = FindFontSlot(0)) {
    const char* face = slot->logFont.lfFaceName.data();
    spec.faceName = platform::ToUtf8(std::string_view(face, strnlen(face, slot->logFont.lfFaceName.size())));
  }
  spec.height = boxHeight;
  spec.codePage = CodePageOfCharSet(resources::FontCharSet());
  return spec;
}

// With these constants, any text colour but white gets a white selection background, and white
// text gets blue.
uint32_t SelectionBackgroundFor(uint32_t textColour) {
  if (HighlightTextColour != textColour) return HighlightTextColour;
  return textColour == Blue ? 0 : Blue;
}

TextBoxWindow::TextBoxWindow() {
  className = window::EditClassName;
  style = WsChildVisible;
}

TextBoxWindow::~TextBoxWindow() {
  platform::WindowHandle handle = window;
  if (handle == nullptr) return;
  // exchange takes the saved procedure and nulls it in one step, so it is put back at most once
  // and DefaultHandling falls back to DefWindowProc afterwards.
  const platform::WindowProcedure own = editProcedure.exchange(nullptr);
  if (own != nullptr) (void)platform::SetWindowProcedure(handle, own);
  // The window goes now, on the UI thread, which has by then finished any message it was handing to this
  // object; the members this object's message handling uses are destroyed only after that.
  if (platform::IsUiThread()) {
    (void)Destroy();
  } else {
    (void)RequestDestroy();
  }
}

bool TextBoxWindow::Create(platform::WindowHandle parent, int32_t boxX, int32_t boxY, int32_t boxWidth,
                           int32_t boxHeight, uint32_t colour) {
  if (parent == nullptr) return false;
  x = boxX;
  y = boxY;
  width = boxWidth;
  height = boxHeight;
  parentWindow = parent;
  boxTextColour = colour & 0xFFFFFF;
  // Opened before the window exists, so the UI thread never meets it half made.
  boxFont = TextBoxFontSpec(boxHeight);
  (void)measuringFont.Open(boxFont);

  (void)RequestCreate();
  platform::WindowHandle handle = window;
  if (handle == nullptr) return false;
  (void)platform::SendMessage(handle, platform::WmSetFont, reinterpret_cast<platform::WParam>(&boxFont), 0);
  (void)platform::SendMessage(handle, platform::EmSetColours, boxTextColour, SelectionBackgroundFor(boxTextColour));
  // Subclassing comes after the font and colours are sent, so those messages reach the edit
  // procedure directly.
  editProcedure = platform::SetWindowProcedure(handle, &WindowObject::StaticWndProc);
  platform::SetWindowUserData(handle, this);
  return true;
}

platform::LResult TextBoxWindow::HandleMessage(platform::WindowHandle handle, uint32_t message,
                                               platform::WParam wParam, platform::LParam lParam) {
  const platform::WindowHandle parent = parentWindow;
  switch (message) {
    case platform::WmKeyDown:
    case platform::WmKeyUp:
      // Ordinary keys are posted to the parent unless they only edit, move the caret, or are the
      // decide key; the edit still handles every key itself afterwards.
      if (parent != nullptr && !OnlyEdits(wParam) && !IsArrow(wParam) &&
          static_cast<int32_t>(wParam) != core::systemRecord.decideKey)
        (void)platform::PostMessage(parent, message, wParam, lParam);
      break;
    case platform::WmSysKeyDown:
    case platform::WmSysKeyUp:
      if (parent != nullptr) (void)platform::PostMessage(parent, message, wParam, lParam);
      break;
    case platform::WmMouseMove:
      // A move beyond the text returns 1 without reaching the edit procedure.
      if (BeyondText(handle, lParam)) return 1;
      break;
    case platform::WmDestroy: {
      // The handle is cleared only after the default handling, so a later destructor finds it null
      // and neither restores the procedure nor destroys again.
      const platform::LResult result = DefaultHandling(handle, message, wParam, lParam);
      window = nullptr;
      return result;
    }
    default:
      break;
  }
  return DefaultHandling(handle, message, wParam, lParam);
}

platform::LResult TextBoxWindow::DefaultHandling(platform::WindowHandle handle, uint32_t message,
                                                 platform::WParam wParam, platform::LParam lParam) {
  const platform::WindowProcedure own = editProcedure;
  if (own == nullptr) return platform::DefWindowProc(handle, message, wParam, lParam);
  // On losing focus, the selection is first collapsed to position 0.
  if (message == platform::WmKillFocus) (void)platform::CallWindowProc(own, handle, platform::EmSetSel, 0, 0);
  return platform::CallWindowProc(own, handle, message, wParam, lParam);
}

bool TextBoxWindow::BeyondText(platform::WindowHandle handle, platform::LParam lParam) {
  const platform::WindowProcedure own = editProcedure;
  if (own == nullptr) return false;
  std::string text;
  (void)platform::CallWindowProc(own, handle, platform::WmGetText, 0, reinterpret_cast<platform::LParam>(&text));
  int32_t extentX = 0;
  int32_t extentY = 0;
  if (!text.empty() && measuringFont.IsOpen()) {
    // The whole text with its terminating zero, which measures as one more single-byte cell.
    extentX = measuringFont.Extent(platform::ToUtf32(text)).cx + measuringFont.CellHeight() / 2;
    extentY = measuringFont.CellHeight();
  }
  // The point comes from lParam's low and high words, read unsigned; an empty text or unopened
  // font leaves both extents 0, so any point right of or below the corner counts as beyond.
  const auto mouseX = static_cast<int32_t>(lParam & 0xFFFF);
  const auto mouseY = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
  return mouseX > extentX || mouseY > extentY;
}

}  // namespace text
