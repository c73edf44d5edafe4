// Windows with a procedure, one UI-thread message queue, and the messages that cross threads.
//
// The UI thread is the process's main thread. Every window lives on it. Other threads reach a window only
// through SendMessage (blocks until the UI thread has handled the message and returns its result) and
// PostMessage (queues it and returns). The UI thread serves messages sent from other threads inside every
// modal loop it runs (message boxes, menus, dialogs), so a sender never waits on a UI thread that waits
// on it.
//
// Message numbers, wParam/lParam layouts and virtual-key codes are the Win32 values that games rely on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cursor.h"

namespace platform {

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

struct Window;                  // opaque; owned by the platform layer
using WindowHandle = Window*;   // null is "no window"

using WindowProcedure = LResult (*)(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// Window messages used by the program (Win32 values).
constexpr uint32_t WmCreate = 0x0001;
constexpr uint32_t WmDestroy = 0x0002;
constexpr uint32_t WmMove = 0x0003;
constexpr uint32_t WmSize = 0x0005;
constexpr uint32_t WmActivate = 0x0006;
constexpr uint32_t WmSetFocus = 0x0007;
constexpr uint32_t WmKillFocus = 0x0008;
constexpr uint32_t WmPaint = 0x000F;
constexpr uint32_t WmClose = 0x0010;
constexpr uint32_t WmQuit = 0x0012;
constexpr uint32_t WmEraseBkgnd = 0x0014;
// The desktop session ends (wParam 1): sent to every top-level window, after which the loop ends
// (platform/session_end.h).
constexpr uint32_t WmEndSession = 0x0016;
constexpr uint32_t WmShowWindow = 0x0018;
constexpr uint32_t WmActivateApp = 0x001C;
constexpr uint32_t WmSetCursor = 0x0020;
constexpr uint32_t WmGetMinMaxInfo = 0x0024;
constexpr uint32_t WmDisplayChange = 0x007E;
constexpr uint32_t WmSetIcon = 0x0080;
constexpr uint32_t WmNcHitTest = 0x0084;
constexpr uint32_t WmKeyDown = 0x0100;
constexpr uint32_t WmKeyUp = 0x0101;
constexpr uint32_t WmChar = 0x0102;
constexpr uint32_t WmSysKeyDown = 0x0104;
constexpr uint32_t WmSysKeyUp = 0x0105;
constexpr uint32_t WmCommand = 0x0111;
constexpr uint32_t WmSysCommand = 0x0112;
constexpr uint32_t WmTimer = 0x0113;
constexpr uint32_t WmInitMenuPopup = 0x0117;
constexpr uint32_t WmMouseMove = 0x0200;
constexpr uint32_t WmLButtonDown = 0x0201;
constexpr uint32_t WmLButtonUp = 0x0202;
constexpr uint32_t WmLButtonDblClk = 0x0203;
constexpr uint32_t WmRButtonDown = 0x0204;
constexpr uint32_t WmRButtonUp = 0x0205;
constexpr uint32_t WmRButtonDblClk = 0x0206;
constexpr uint32_t WmMButtonDown = 0x0207;
constexpr uint32_t WmMButtonUp = 0x0208;
constexpr uint32_t WmMButtonDblClk = 0x0209;
constexpr uint32_t WmMouseWheel = 0x020A;
constexpr uint32_t WmEnterMenuLoop = 0x0211;
constexpr uint32_t WmExitMenuLoop = 0x0212;
constexpr uint32_t WmWtsSessionChange = 0x02B1;
constexpr uint32_t WmApp = 0x8000;

// Hit-test code in the low word of WmSetCursor's lParam: the point is in the client area.
constexpr uint16_t HtClient = 1;

// Key-state bits carried in wParam of mouse messages.
constexpr WParam MkLButton = 0x0001;
constexpr WParam MkRButton = 0x0002;
constexpr WParam MkShift = 0x0004;
constexpr WParam MkControl = 0x0008;
constexpr WParam MkMButton = 0x0010;
constexpr int WheelDelta = 120;

// lParam of key messages: bit 30 is set when the key was already down (an auto-repeat).
constexpr LParam KeyRepeatBit = LParam{1} << 30;
// The low word of WmActivate's wParam.
constexpr WParam WaInactive = 0;
constexpr WParam WaActive = 1;
constexpr WParam WaClickActive = 2;

// Virtual-key codes the program itself acts on.
constexpr WParam VkReturn = 0x0D;
constexpr WParam VkEscape = 0x1B;

// Window styles (the subset the program uses).
constexpr uint32_t WsPopup = 0x80000000u;
constexpr uint32_t WsChild = 0x40000000u;       // lives inside its parent: no system window of its own
constexpr uint32_t WsVisible = 0x10000000u;
constexpr uint32_t WsCaption = 0x00C00000u;
constexpr uint32_t WsSysMenu = 0x00080000u;
constexpr uint32_t WsMinimizeBox = 0x00020000u;
constexpr uint32_t WsOverlappedWindow = 0x00CF0000u;
constexpr uint32_t WsThickFrame = 0x00040000u;   // the player may resize the window

// Class styles.
constexpr uint32_t CsDblClks = 0x0008;           // the window receives double-click messages

// Show commands.
constexpr int SwHide = 0;
constexpr int SwShow = 5;

struct Icon;

struct WindowClass {
  std::string name;                 // class name, compared exactly
  WindowProcedure procedure = nullptr;
  uint32_t style = 0;
  CursorHandle cursor;  // shown over the client area of the class's windows; null: the standard arrow
  const Icon* icon = nullptr;  // the big icon of the class's windows (platform/icon.h); null: none
};

struct Message {
  WindowHandle window = nullptr;
  uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

[[nodiscard]] bool RegisterWindowClass(const WindowClass& windowClass);

// Creates a window of a registered class on the UI thread. A window that is not WsVisible stays hidden
// (no SDL window is made for it until it is shown). The procedure receives WmCreate before this returns.
// titleUtf8 is UTF-8. Returns null when the class is unknown or the system window cannot be made.
WindowHandle CreateWindow(std::string_view className, std::string_view titleUtf8, uint32_t style, int x, int y,
                          int width, int height, WindowHandle parent);
// Sends WmDestroy to the procedure, then frees the window. UI thread only.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

// From any thread. From the UI thread the procedure is called directly. From another thread the message
// is handed to the UI thread and the caller blocks until it has been handled; returns 0 when the window
// is gone or the UI thread's loop has ended.
LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// From any thread; false when the window is gone or the loop has ended.
bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Posts WmQuit with the exit code to the UI thread's queue.
void PostQuitMessage(int exitCode);

// UI thread: waits for the next message (serving sent messages and turning SDL input into window
// messages meanwhile). Returns false when the message is WmQuit; message.wParam then holds the exit code.
bool GetMessage(Message& message);
// UI thread: like GetMessage without waiting; false when nothing is queued. A posted quit is left for
// GetMessage to take.
bool PeekMessage(Message& message);
// Translates key messages into WmChar where a character results. Does nothing: WmChar comes from text
// input events directly.
void TranslateMessage(const Message& message);
LResult DispatchMessage(const Message& message);
// The default handling: WmClose destroys the window; WmSetCursor over the client area shows the class's
// cursor and returns 1; WmSetIcon makes lParam (a const Icon*, null for none) the window's big or small
// icon (wParam IconBig or IconSmall, platform/icon.h) and returns the one it replaces.
LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// UI thread: serves every message that other threads have sent and are waiting on. Modal loops call this.
void ServeSentMessages();
// True on the UI thread.
bool IsUiThread();

// Removes the first posted message of the window whose number lies in first..last (inclusive) from the
// queue; false when there is none. UI thread.
bool RemovePostedMessage(WindowHandle window, uint32_t first, uint32_t last);

// SwShow also brings a minimised window back.
bool ShowWindow(WindowHandle window, int showCommand);
// Replaces the window's style (its frame follows WsCaption); WsVisible in the new style shows the window,
// while a style without it leaves the window as shown or hidden as it was.
bool SetWindowStyle(WindowHandle window, uint32_t style);
// Minimises a top-level window (the desktop's other windows come to the front); IsIconic tells.
bool MinimizeWindow(WindowHandle window);
bool IsIconic(WindowHandle window);
bool SetWindowTitle(WindowHandle window, std::string_view titleUtf8);
// The window's title as set last (UTF-8), from any thread; false when the window is gone.
bool GetWindowTitle(WindowHandle window, std::string& titleUtf8);
// Client size and position in screen pixels.
bool SetWindowPosition(WindowHandle window, int x, int y, int width, int height);
bool GetClientRect(WindowHandle window, Rect& rect);
// A point of the window's client area in screen pixels and back (a full-screen window's client area
// starts at the screen's corner). False when the window is gone. Any thread.
bool ClientToScreen(WindowHandle window, Point& point);
bool ScreenToClient(WindowHandle window, Point& point);
// Subclassing: the window's procedure becomes `procedure` from the next message on; returns the one it
// had (null when the window is gone, which then stays unchanged). Any thread.
WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure);
// Hands a message to a procedure taken by SetWindowProcedure (nothing and 0 for a null procedure).
LResult CallWindowProc(WindowProcedure procedure, WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Per-window user data (the window object that owns it).
void SetWindowUserData(WindowHandle window, void* data);
void* GetWindowUserData(WindowHandle window);

// Keyboard focus: the window that receives key and character messages while its top-level window has
// the input. Null (the default) sends them to the top-level window itself. Returns the previous focus.
// A change of focus sends WmKillFocus to the window losing it (wParam: the new one) and then WmSetFocus to
// the window taking it (wParam: the old one), on the UI thread; from another thread the call waits for it.
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();

// Timers: WmTimer with wParam = id every periodMs milliseconds (at least 10), from the UI thread's loop
// when nothing else is queued.
bool SetTimer(WindowHandle window, uintptr_t id, uint32_t periodMs);
bool KillTimer(WindowHandle window, uintptr_t id);

// Size of the primary screen in pixels (SM_CXSCREEN, SM_CYSCREEN).
int ScreenWidth();
int ScreenHeight();

}  // namespace platform
