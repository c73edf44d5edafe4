// The private window messages and menu command ids by which other threads hand work to the UI thread.
//
// The engine thread and the script commands get window work done by sending these messages, to the frame
// window for work that needs no game window, and to the game window for the rest. Every floor above this
// one may send them; the frame window (shell/frame_window.h) and the game window (window/game_window.h)
// handle them.
#pragma once

#include <cstdint>

namespace core {

// Private messages (values that games' behaviour depends on; 0x8006 is not used).
constexpr uint32_t MsgCreateWindow = 0x8001;
constexpr uint32_t MsgDestroyWindow = 0x8002;
constexpr uint32_t MsgSaveMenu = 0x8003;
constexpr uint32_t MsgLoadMenu = 0x8004;
constexpr uint32_t MsgFontMenu = 0x8005;
constexpr uint32_t MsgListenerRemoved = 0x8007;
constexpr uint32_t MsgMovieOpen = 0x8008;
constexpr uint32_t MsgMovieClose = 0x8009;
constexpr uint32_t MsgConfirmOkCancel = 0x800A;
constexpr uint32_t MsgShowCursor = 0x800B;
constexpr uint32_t MsgHideCursor = 0x800C;
constexpr uint32_t MsgWriteSystemData = 0x800D;
constexpr uint32_t MsgWriteSeenData = 0x800E;
constexpr uint32_t MsgSaveFileDialog = 0x800F;
constexpr uint32_t MsgConfirmOk = 0x8010;
constexpr uint32_t MsgConfirmYesNo = 0x8011;
constexpr uint32_t MsgHideTextWindow = 0x8064;

// Menu command ids sent with WmCommand to the game window: the items of its popup menu.
constexpr uint32_t CmdFullScreen = 40005;
constexpr uint32_t CmdWindowed = 40006;
constexpr uint32_t CmdQuit = 40010;
constexpr uint32_t CmdTextSpeedSlow = 40012;
constexpr uint32_t CmdTextSpeedNormal = 40013;
constexpr uint32_t CmdTextSpeedFast = 40014;
constexpr uint32_t CmdTextSpeedNoWait = 40015;
constexpr uint32_t CmdSkipToChoice = 40016;
constexpr uint32_t CmdEffectQuality = 40019;
constexpr uint32_t CmdEffectNormal = 40020;
constexpr uint32_t CmdEffectSpeed = 40021;
constexpr uint32_t CmdReturnToTitle = 40023;  // lParam nonzero: without the question
constexpr uint32_t CmdSkipRead = 40024;
constexpr uint32_t CmdAutoPlay = 40044;
constexpr uint32_t CmdSaveMenu = 40046;
constexpr uint32_t CmdLoadMenu = 40047;
constexpr uint32_t CmdHideTextWindow = 40050;
// The slot items are 48000 + n (save) and 49000 + n (load) for the slots n = 1 to 10; the face items
// 47000 + n, n counting the faces listed.
constexpr uint32_t CmdFontBase = 47000;
constexpr uint32_t CmdSaveSlotBase = 48000;
constexpr uint32_t CmdLoadSlotBase = 49000;

}  // namespace core
