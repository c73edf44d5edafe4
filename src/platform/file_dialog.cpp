/*
 * Asks the player for one file name to save under, in a modal dialog drawn by hand into a pixel
 * buffer and shown in an SDL window. GetSaveFileName runs it on the UI thread, handing the work
 * there from any other thread. An answer prepared by the automation takes the player's place, both
 * before the window opens and while it is open; with no UI, or once the session ends, nothing is
 * asked. DialogWindow's loop keeps dispatching the program's messages, receives the window's SDL
 * events through a ModalEventScope that calls Handle, and redraws only when something marked the
 * picture dirty. The name is edited as UTF-32 and stored in the request through FromUtf8.
 */
#include "platform/file_dialog.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/automation.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/modal_event_scope.h"
#include "platform/modal_window.h"
#include "platform/platform.h"
#include "platform/session_end.h"
#include "platform/ui_font.h"
#include "platform/ui_pump.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// The edition's texts; read by the dialog on the UI thread while an edition may be selected elsewhere.
std::atomic<const SaveFileDialogTexts*> selectedTexts{nullptr};

// Falls back to a default-constructed set when no edition has stored texts, so callers never
// dereference null. The stored pointer is used as given, so the texts it points to must live while
// a dialog can open.
const SaveFileDialogTexts& Texts() {
  static constexpr SaveFileDialogTexts none{};
  const SaveFileDialogTexts* texts = selectedTexts.load();
  return texts != nullptr ? *texts : none;
}

// Layout in pixels.
constexpr int DialogWidth = 440;
constexpr int DialogHeight = 132;
constexpr int Margin = 12;
constexpr int LabelBaseline = 26;
constexpr SDL_Rect EditBox = {Margin, 38, DialogWidth - 2 * Margin, 28};
// OK sits at 440 - 12 - 192 - 8 = 228 and Cancel at 332, leaving an 8-pixel gap between the two
// 96-pixel buttons.
constexpr SDL_Rect OkButton = {DialogWidth - Margin - 2 * 96 - 8, 88, 96, 30};
constexpr SDL_Rect CancelButton = {DialogWidth - Margin - 96, 88, 96, 30};
constexpr int FontHeight = 16;

// Colours, 0x00RRGGBB.
constexpr uint32_t Background = 0xF0F0F0;
constexpr uint32_t EditBackground = 0xFFFFFF;
constexpr uint32_t Border = 0x7A7A7A;
constexpr uint32_t FocusBorder = 0x0078D7;
constexpr uint32_t ButtonFace = 0xE1E1E1;
constexpr uint32_t TextColour = 0x000000;

// Each code point takes 1 to 4 bytes, chosen by its range. For example, U+00E9 is below 0x800, so
// it gives 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Half-open: a point at x == rect.x + rect.w is outside.
bool Inside(const SDL_Rect& rect, int x, int y) {
  return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

// The edit line: text and caret (an index into the text).
struct EditLine {
  std::u32string text;
  size_t caret = 0;

  // The caret moves past each inserted character, so a pasted or composed string keeps its order.
  void Insert(std::u32string_view typed) {
    for (char32_t c : typed) {
      if (c < 0x20 || c == 0x7F) continue;  // no control characters in a file name
      text.insert(text.begin() + static_cast<std::ptrdiff_t>(caret), c);
      ++caret;
    }
  }
  // Backspace removes the character before the caret and moves the caret back; Delete removes the
  // one at the caret and leaves the caret in place.
  void Backspace() {
    if (caret == 0) return;
    text.erase(--caret, 1);
  }
  void Delete() {
    if (caret < text.size()) text.erase(caret, 1);
  }
};

// An answer the automation prepared stands for the player: an empty one cancels.
bool TakeAnswer(const std::string& nameUtf8, SaveFileRequest& request) {
  if (nameUtf8.empty()) return false;
  // Converted as Accept converts typed text, but with no overwrite question.
  request.fileName = FromUtf8(nameUtf8);
  return true;
}

// Chosen is set only after request.fileName has been written.
enum class Outcome { Open, Chosen, Cancelled };

class DialogWindow {
 public:
  // Pre-fills the line with the request's current name (code page to UTF-8 to UTF-32), with the
  // caret at the end.
  explicit DialogWindow(SaveFileRequest& request) : request(request) {
    edit.text = DecodeUtf8(ToUtf8(request.fileName));
    edit.caret = edit.text.size();
  }
  // Runs the modal loop; false when the window cannot be made (no SDL video, no font).
  bool Run(Outcome& outcome) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;  // the platform layer has not started SDL
    if (!font.Open(CurrentCodePage(), FontHeight) || !Open()) return false;
    pixels.assign(static_cast<size_t>(DialogWidth) * DialogHeight, Background);
    // Routes this window's SDL events to Handle for as long as the scope lives, that is, until Run
    // returns.
    ModalEventScope scope(window, [this](const SDL_Event& event) { Handle(event); });
    SDL_StartTextInput();
    SDL_Rect inputArea = EditBox;
    // Tells SDL where typing happens, so an input method can place its candidate window near the
    // edit box.
    SDL_SetTextInputRect(&inputArea);
    while (state == Outcome::Open) {
      // The program's posted messages and timers keep being dispatched, as in any modal loop.
      Message message;
      while (state == Outcome::Open && PeekMessage(message)) DispatchMessage(message);
      // Nobody chooses any more once the session ends or another program destroyed the window.
      if (state == Outcome::Open && (SessionEnding() || window.Destroyed())) state = Outcome::Cancelled;
      std::string prepared;
      // Checked on every pass, so the automation can answer while the window is already open.
      if (state == Outcome::Open && TakePreparedFileAnswer(prepared)) Finish(prepared);
      // Leaves before drawing, so a dialog that has ended is not redrawn.
      if (state != Outcome::Open) break;
      if (dirty) Draw();
      WaitForUiWork(10);
    }
    SDL_StopTextInput();
    // Run returns true even for a cancel; only the outcome tells the two apart.
    outcome = state;
    return true;
  }

 private:
  bool Open() { return window.Open(request.titleUtf8, request.owner, DialogWidth, DialogHeight, false); }

  // The close box, Escape and the Cancel button all cancel in the same way. Clicks act on the left
  // button's release only.
  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) state = Outcome::Cancelled;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) dirty = true;
        return;
      case SDL_TEXTINPUT:
        edit.Insert(DecodeUtf8(event.text.text));
        dirty = true;
        return;
      case SDL_KEYDOWN:
        HandleKey(event.key.keysym);
        return;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) return;
        if (Inside(OkButton, event.button.x, event.button.y)) Accept();
        else if (Inside(CancelButton, event.button.x, event.button.y)) state = Outcome::Cancelled;
        return;
      default:
        return;
    }
  }

  // Keys that return here, including Ctrl+V with no clipboard text, leave dirty unchanged. Keys
  // that break fall through to the redraw.
  void HandleKey(const SDL_Keysym& key) {
    switch (key.sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER: Accept(); return;
      case SDLK_ESCAPE: state = Outcome::Cancelled; return;
      case SDLK_BACKSPACE: edit.Backspace(); break;
      case SDLK_DELETE: edit.Delete(); break;
      // The caret is bounded at both ends, so Left at 0 stays at 0.
      case SDLK_LEFT: edit.caret -= edit.caret > 0 ? 1 : 0; break;
      case SDLK_RIGHT: edit.caret += edit.caret < edit.text.size() ? 1 : 0; break;
      case SDLK_HOME: edit.caret = 0; break;
      case SDLK_END: edit.caret = edit.text.size(); break;
      case SDLK_v:
        if ((key.mod & KMOD_CTRL) == 0 || !SDL_HasClipboardText()) return;
        if (char* clip = SDL_GetClipboardText()) {
          edit.Insert(DecodeUtf8(clip));
          SDL_free(clip);
        }
        break;
      default: return;
    }
    dirty = true;
  }

  // OK: an empty name does nothing; an existing file is replaced only when the player agrees.
  void Accept() {
    // An empty line keeps the dialog open.
    if (edit.text.empty()) return;
    const std::string name = FromUtf8(EncodeUtf8(edit.text));
    // Asks only when the caller set OfnOverwritePrompt and a file, not a directory, exists under
    // the name.
    if ((request.flags & OfnOverwritePrompt) != 0 && FileExistsPlain(name)) {
      const std::string text =
          EncodeUtf8(edit.text) + std::string(Texts().overwriteQuestion);
      // Any answer but Yes keeps the dialog open with the text unchanged.
      if (MessageBox(request.owner, text, request.titleUtf8, MbYesNo | MbIconWarning) != IdYes) return;
    }
    request.fileName = name;
    state = Outcome::Chosen;
  }

  // An answer the automation prepared while the dialog was open.
  void Finish(const std::string& nameUtf8) { state = TakeAnswer(nameUtf8, request) ? Outcome::Chosen : Outcome::Cancelled; }

  // Clips the rectangle to the dialog, skipping the parts that lie outside it.
  void Fill(const SDL_Rect& rect, uint32_t colour) {
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.h, DialogHeight); ++y)
      for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.w, DialogWidth); ++x)
        pixels[static_cast<size_t>(y) * DialogWidth + x] = colour;
  }

  void Frame(const SDL_Rect& rect, uint32_t colour) {
    Fill({rect.x, rect.y, rect.w, 1}, colour);
    Fill({rect.x, rect.y + rect.h - 1, rect.w, 1}, colour);
    Fill({rect.x, rect.y, 1, rect.h}, colour);
    Fill({rect.x + rect.w - 1, rect.y, 1, rect.h}, colour);
  }

  void Text(std::u32string_view text, int x, int baseline) {
    font.Draw(text, x, baseline, TextColour, pixels.data(), DialogWidth, DialogHeight, DialogWidth);
  }

  void Button(const SDL_Rect& rect, std::string_view labelUtf8) {
    Fill(rect, ButtonFace);
    Frame(rect, Border);
    const std::u32string label = DecodeUtf8(labelUtf8);
    // Centres the label. A 40-pixel label in OK gives x = 228 + (96 - 40) / 2 = 256.
    const int x = rect.x + (rect.w - font.TextWidth(label)) / 2;
    Text(label, x, rect.y + (rect.h - font.LineHeight()) / 2 + font.Ascent());
  }

  void Draw() {
    dirty = false;
    Fill({0, 0, DialogWidth, DialogHeight}, Background);
    Text(DecodeUtf8(Texts().fileNameLabel), Margin, LabelBaseline);

    Fill(EditBox, EditBackground);
    Frame(EditBox, FocusBorder);
    // Scroll the line so the caret stays inside the box.
    const int inner = EditBox.w - 8;
    const int caretX = font.TextWidth(std::u32string_view(edit.text).substr(0, edit.caret));
    // The caret is kept within the 408-pixel view. With caretX = 500, scroll is at least 92, which
    // puts the caret at the right edge. Moving the caret left of scroll pulls scroll down to
    // caretX.
    scroll = std::clamp(scroll, std::max(0, caretX - inner), caretX);
    // The text is drawn into a box-sized buffer, so characters scrolled out of view cannot spill
    // over the rest of the dialog.
    std::vector<uint32_t> line(static_cast<size_t>(inner) * EditBox.h, EditBackground);
    const int baseline = (EditBox.h - font.LineHeight()) / 2 + font.Ascent();
    font.Draw(edit.text, -scroll, baseline, TextColour, line.data(), inner, EditBox.h, inner);
    // The copied rows cover the full height of the box, including its top and bottom border; this
    // is why Frame is drawn again below.
    for (int y = 0; y < EditBox.h; ++y)
      std::copy_n(&line[static_cast<size_t>(y) * inner], inner,
                  &pixels[static_cast<size_t>(EditBox.y + y) * DialogWidth + EditBox.x + 4]);
    // The caret is a 1-pixel bar, inset 5 pixels from the top and bottom of the box.
    Fill({EditBox.x + 4 + caretX - scroll, EditBox.y + 5, 1, EditBox.h - 10}, TextColour);
    Frame(EditBox, FocusBorder);

    Button(OkButton, "OK");
    Button(CancelButton, Texts().cancelButton);
    window.Show(pixels.data());
  }

  SaveFileRequest& request;
  EditLine edit;
  UiFont font;
  ModalWindow window;
  std::vector<uint32_t> pixels;
  // Kept between draws, so the view moves only when the caret leaves it.
  int scroll = 0;
  // Starts true so that the first pass of the loop draws the dialog.
  bool dirty = true;
  Outcome state = Outcome::Open;
};

bool RunOnUiThread(SaveFileRequest& request) {
  std::string prepared;
  // The prepared answer is taken before the headless check, so the automation can answer even when
  // no window could be shown.
  if (TakePreparedFileAnswer(prepared)) return TakeAnswer(prepared, request);
  if (IsHeadless() || SessionEnding()) return false;  // nobody to ask
  DialogWindow dialog(request);
  Outcome outcome = Outcome::Cancelled;
  // A window that cannot be made counts as a cancel.
  if (!dialog.Run(outcome)) return false;
  return outcome == Outcome::Chosen;
}

}  // namespace

// The pointer is stored, not copied; null restores the empty default texts.
void SetSaveFileDialogTexts(const SaveFileDialogTexts* texts) { selectedTexts.store(texts); }

bool GetSaveFileName(SaveFileRequest& request) {
  if (IsUiThread()) return RunOnUiThread(request);
  LResult result = 0;
  // The task's 1 or 0 comes back through result. If the task cannot be sent, the call returns
  // false, just as a cancel does.
  if (!SendTaskToUi([&request] { return static_cast<LResult>(RunOnUiThread(request) ? 1 : 0); }, result)) return false;
  return result != 0;
}

}  // namespace platform
