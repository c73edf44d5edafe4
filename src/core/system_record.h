// The process-wide record of settings and state (`systemRecord`), and the values kept beside it.
//
// The record holds the global script variables, the key codes, the reading settings, the modes, the
// requests that the UI thread and the engine thread pass to each other, every "default.ini" value, the
// play-time clock and the "SYSTEM CONFIG" choices. `Reset` gives every field its start value at the start
// of WinMain; ReadDefaultIni (core/default_ini.h) then applies "default.ini" and LoadSystemData applies
// "System.dat" (core/system_data_file.cpp).
//
// Threads: Reset, ReadDefaultIni and LoadSystemData run on the UI thread before any other thread reads the
// record. Afterwards fields that several threads change while others read them are std::atomic of the
// field's width (the requests, the modes, the popup-menu settings); the global strings and the
// protagonist name sit behind a small lock because the UI thread writes "System.dat" while the engine
// thread may change them. Everything else is written once at start-up or by a single thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/font_settings.h"
#include "platform/cursor.h"
#include "platform/window.h"

namespace core {

using ModuleHandle = void*;   // the program's instance, as WinMain received it
using CursorHandle = platform::CursorHandle;  // a shared cursor (core/cursor_file.h); null = the arrow / none

constexpr int GlobalFlagCount = 10000;
constexpr int GlobalStringCount = 10000;
constexpr int TextWindowGroupCapacity = 16;
constexpr int ScriptTimerCount = 16;
constexpr size_t CursorFileNameSize = 260;  // bytes of a cursor file name buffer, terminating zero included
constexpr int ModeIconCount = 4;  // the icons of auto mode, read-skip mode, skip mode and already-read text

// Where scripts want a mode icon shown (IconSetAutoMode and its kin): a character of a source layer's
// graphic at (x, y) of a target layer. All five zero: the icon is not configured.
struct ModeIcon {
  int32_t targetLayer = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t sourceLayer = 0;
  int32_t character = 0;
  bool IsConfigured() const { return targetLayer != 0 || x != 0 || y != 0 || sourceLayer != 0 || character != 0; }
};

// The sprite that shows a mode icon, found again by its serial number in the layer it was attached to;
// serial 0 while the icon is not shown.
struct ModeIconSprite {
  int32_t layer = 0;
  uint64_t serial = 0;
};

class SystemRecord {
 public:
  SystemRecord() = default;
  SystemRecord(const SystemRecord&) = delete;
  SystemRecord& operator=(const SystemRecord&) = delete;

  // Gives every field that does not start at zero its start value (the initialisers below); empties the
  // silenced sounds, the three layer lists and the four cursor file names; sets the protagonist name to an
  // empty text; starts the play-time clock. Always true.
  bool Reset(ModuleHandle instanceHandle);

  // "System.dat" (core/system_data.h): LoadSystemData reads it once at start-up, SaveSystemData writes it.
  // The font slots' settings travel beside the record: LoadSystemData replaces the entries of `fonts`
  // that the file gives (the caller hands them on to the slots), SaveSystemData stores `fonts`.
  // SaveSystemData writes nothing (and returns true) before LoadSystemData has run, and refuses (false)
  // while the last load found an existing file it could not read, so such a file is never replaced.
  // SaveSystemData holds the writing of the program's files (core/system_file_writer.h) while it runs.
  [[nodiscard]] bool LoadSystemData(FontSettingsTable& fonts);
  [[nodiscard]] bool SaveSystemData(const FontSettingsTable& fonts);

  // Global strings (code-page bytes; index 0..9999). Get returns a copy, empty when unset or out of
  // range; Set with an out-of-range index does nothing. Safe from any thread.
  std::string GetGlobalString(int index) const;
  void SetGlobalString(int index, std::string_view bytes);
  // Every non-empty global string with its index, in index order, copied under one hold of the lock.
  std::vector<std::pair<int, std::string>> NonEmptyGlobalStrings() const;
  // The named string "主人公" (code-page bytes). Safe from any thread.
  std::string GetProtagonistName() const;
  void SetProtagonistName(std::string_view bytes);

  // The normal cursor (null: the standard arrow) and the select cursor (null: none). The record holds one
  // handle to each; a cursor that is replaced is freed once nothing else holds it. Safe from any thread.
  CursorHandle NormalCursor() const;
  CursorHandle SelectCursor() const;
  void SetNormalCursor(CursorHandle cursor);
  void SetSelectCursor(CursorHandle cursor);
  // Loads both cursors again (LoadCursorFile) from normalCursorFile and selectCursorFile, or from the
  // "default.ini" names where those are empty. A cursor that does not load keeps the one in place, so an
  // empty name never replaces a cursor. Any thread.
  void ReloadCursors();

  // --- fields, in the record's order ---
  ModuleHandle instance = nullptr;
  platform::WindowHandle frameWindow = nullptr;
  bool instanceMutex = false;                         // the single-instance lock is held
  std::atomic<uint8_t> fullScreen{0};                 // stored in "System.dat"
  std::atomic<uint8_t> saveEnabled{0};                // SaveEnableMode
  std::atomic<uint8_t> loadEnabled{0};                // LoadEnableMode
  std::atomic<uint8_t> quitRequested{0};
  std::array<int32_t, GlobalFlagCount> globalFlags{};  // GlobalFlag variables
  // globalStrings and protagonistName: private below, reached through the accessors above.
  int32_t skipKey = 17;             // virtual-key codes of the game's keys
  int32_t decideKey = 13;
  int32_t windowEraseKey = 32;
  int32_t historyBackKey = 37;
  int32_t historyForwardKey = 39;
  int32_t historyPageUpKey = 33;
  int32_t historyPageDownKey = 34;
  std::atomic<int32_t> textSpeed{30};       // ms after each text unit; stored in "System.dat"
  std::atomic<int32_t> autoSpeed{1000};     // auto-mode wait in ms
  std::atomic<uint8_t> skipMode{0};
  std::atomic<uint8_t> alreadySkipMode{0};
  int32_t desktopBitsPerPixel = 0;
  int32_t desktopHeight = 0;
  int32_t desktopWidth = 0;
  std::atomic<int32_t> transitionMode{2};   // -1 off, 0 speed priority, 1 normal, 2 quality priority
  std::atomic<uint8_t> transitionSkip{0};   // every transition and effect is skipped
  std::vector<int32_t> silencedSoundNumbers;  // sound numbers that are never started; below 0 = free entry
  int32_t silencedSoundCount = 0;             // entries of silencedSoundNumbers in use
  // A load of loadSlot is pending. Store loadSlot before setting loadRequest; read loadRequest first.
  std::atomic<uint8_t> loadRequest{0};
  std::atomic<int32_t> loadSlot{0};
  std::atomic<uint8_t> restartRequest{0};
  std::atomic<uint8_t> frameWindowClosed{0};
  int32_t spareSetting1 = 0;        // stored in "System.dat" and read back; nothing else uses it
  int32_t spareSetting2 = 0;
  uint8_t selectOptionFlag = 0;       // stored in "System.dat"
  uint8_t mouseSelectOptionFlag = 0;  // stored in "System.dat"
  std::atomic<uint8_t> autoMode{0};
  int32_t defaultFontEffect = 2;
  int32_t defaultShadowColour = 0;  // 0x00BBGGRR
  int32_t defaultBorderColour = 0;
  int32_t textWindowGroupCount = 0;
  std::array<int32_t, TextWindowGroupCapacity> textWindowGroup{};
  uint8_t historySoundNumberSet = 0;
  int32_t historySoundNumber = 0;
  std::array<int32_t, ScriptTimerCount> scriptTimers{};  // start ticks (ms)
  int32_t selectNormalColour = 0x030303;
  int32_t selectFocusColour = 0xFFFFFF;
  int32_t selectChosenNormalColour = -1;
  int32_t selectChosenFocusColour = -1;
  int32_t selectModeKind = 0;
  int32_t selectModeValue1 = 0;
  int32_t selectModeValue2 = 0;
  int32_t selectPositionLayer = 0;
  int32_t selectPositionX = 0;
  int32_t selectPositionY = 0;
  int32_t selectPositionStepX = 0;
  int32_t selectPositionStepY = 30;
  int32_t windowWidth = 640;    // client size of the game window (pixels)
  int32_t windowHeight = 480;
  uint8_t keepVoicesAtKeyIn = 0;  // stored in "System.dat"
  int32_t rubyFontSlot = 0;
  // normalCursor and selectCursor: private below, reached through the accessors above.
  std::array<char, CursorFileNameSize> normalCursorFile{};   // zero-terminated code-page bytes
  std::array<char, CursorFileNameSize> selectCursorFile{};
  std::array<char, CursorFileNameSize> defaultNormalCursorFile{};  // "NomalCursor" of "default.ini"
  std::array<char, CursorFileNameSize> defaultSelectCursorFile{};  // "SelectCursor" of "default.ini"
  int32_t transitionWaitType = 0;
  int32_t saveDataIndexCommentStartLength = 0;
  uint8_t saveDataIntoSelectPointData = 0;
  uint8_t saveDataIntoHistoryData = 1;
  uint8_t historyStringVisibleCompleteOnly = 0;
  // Folder of the system and save files, ending with "\" (code-page bytes); empty = the working directory.
  std::string saveDataDirectory;
  uint8_t fileWriteFalseContinue = 0;
  int32_t historyRowsMargin = 30;
  int32_t historySoundIconPositionType = 9;
  int32_t historySoundIconX = 0;
  int32_t historySoundIconY = 0;
  uint8_t popmenuDisableViewMode = 0;
  uint8_t popmenuDisableHistoryMode = 0;
  uint8_t skipDrawSmooth = 0;
  uint8_t selectIdAutoSet = 0;
  int32_t fontShadowThickSize = 2;
  int32_t fontBorderThickSize = 2;
  uint8_t saveDataIntoKeyWaitIconNumber = 0;
  uint8_t saveDataIntoMouseCursor = 0;
  uint8_t saveDataWithoutScriptData = 0;
  uint8_t historyExitToNext = 0;
  std::vector<int32_t> saveDataWithoutGraphicTransmittance;  // layer numbers
  std::vector<int32_t> saveDataWithoutGraphicLayer;
  std::vector<int32_t> spriteWithoutGraphicAttribute;
  int32_t playTimeSeconds = 0;  // play time of earlier runs (s)
  uint32_t playStartTick = 0;   // TimeGetTime (ms) from which this run's play time counts
  std::atomic<int32_t> cursorAutoHideMs{0};  // idle time before the cursor hides (ms); 0 never
  uint8_t autoModeCancelLKey = 1;
  uint8_t alreadySkipModeCancelLKey = 1;
  uint8_t skipModeCancelLKey = 1;
  // The mode icons, by index: 0 auto, 1 read-skip, 2 skip, 3 already-read. Engine thread; the sprites are
  // changed under the engine lock.
  std::array<ModeIcon, ModeIconCount> modeIconTable{};
  std::array<ModeIconSprite, ModeIconCount> modeIconSprites{};
  int32_t alreadyReadColour = -1;  // -1 off
  int32_t renderModeInEffect = 0;  // 0 GDI, 1 Direct3D
  int32_t renderMode = 0;          // chosen in "SYSTEM CONFIG"; stored in "System.dat"
  uint8_t keepDesktopResolution = 0;
  uint8_t waitForVerticalSync = 0;
  std::atomic<int32_t> menuScriptOrigin{0};  // 0 key wait, 1 choice
  // The right button's popup menu is switched off while either is set: a sub-menu script is in force
  // (SubMenuScript), or the message window is hidden until a click with "PopmenuDisableViewMode" on. The
  // UI thread reads them at every right click (PopupMenuSwitchedOff); the engine thread sets them.
  std::atomic<uint8_t> popupMenuOffForSubMenu{0};
  std::atomic<uint8_t> popupMenuOffWhileWindowHidden{0};
  std::atomic<uint32_t> tteRegister{0};      // ms of the last timed key wait or choice
  uint32_t choiceTimingStart = 0;            // TimeGetTime when a timed choice began
  std::atomic<uint8_t> choiceTimingActive{0};

 private:
  // State of "System.dat" for this run: whether a save may replace the file.
  enum class SystemDataState : uint8_t {
    NotLoaded,   // LoadSystemData has not run: saving writes nothing
    Loaded,      // read, or there was no file: saving allowed
    LoadFailed,  // an existing file could not be read: saving refused until a load succeeds
  };

  mutable std::mutex stringLock;  // guards globalStrings and protagonistName
  mutable std::mutex cursorLock;  // guards normalCursor and selectCursor
  CursorHandle normalCursor;
  CursorHandle selectCursor;
  // Entries up to the highest index ever given a text; the indexes past its end read as empty.
  std::vector<std::string> globalStrings;
  std::string protagonistName;
  SystemDataState systemDataState = SystemDataState::NotLoaded;
  bool systemDataFromBackup = false;  // the last load read the ".bak" copy (the main file was unusable)
};

extern SystemRecord systemRecord;

// Stores a cursor file name (code-page bytes) in a cursor name buffer with its terminating zero: at most
// CursorFileNameSize - 1 bytes, cut before a double-byte character that would not fit whole.
void StoreCursorFileName(std::array<char, CursorFileNameSize>& buffer, std::string_view name);

// True while a script has switched the right button's popup menu off (see popupMenuOffForSubMenu): a right
// click then reaches the waiting commands instead of opening the menu. Any thread.
inline bool PopupMenuSwitchedOff(const SystemRecord& record) {
  return record.popupMenuOffForSubMenu.load() != 0 || record.popupMenuOffWhileWindowHidden.load() != 0;
}

// Text that the disc search looks for in CD-ROM display names ("FileSearchVolumeName" of "default.ini",
// code-page bytes). Unset: no disc search; set but empty: every CD-ROM with a display name matches.
extern std::optional<std::string> fileSearchVolumeName;
// Volumes follow the logarithmic curve ("SoundVolumeType"): [0] sound objects, [1] movies.
extern std::array<std::atomic<uint8_t>, 2> logVolumeCurve;

}  // namespace core
