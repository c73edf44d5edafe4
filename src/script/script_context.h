// The state of the script interpreter (`scriptContext`): the call stack of frames, the script variables
// of the game state, the interpreter-wide settings that commands keep between commands, and the run loop.
//
// Everything here runs on the engine thread; the only other thread that touches the context is the UI
// thread, which resets and sets `pauseEvent` around a save from the popup menu.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sync.h"
#include "sound/sound_manager.h"
#include "script/script_frame.h"
#include "script/variables.h"
#include "text/area_set_record.h"
#include "text/history_ring.h"

namespace graphics {
class GraphicLayer;
class GraphicLayerManager;
}  // namespace graphics
namespace script {

constexpr int32_t HistorySoundGroupCapacity = 32;
constexpr int32_t KeyWaitLayerCapacity = 16;
constexpr int32_t AreaButtonCount = text::NamedAreaButtonCount;
// Bytes of the header of a state image.
constexpr size_t StateImageHeaderSize = 332;

class ScriptContext {
 private:
  // Every sound of the game state; built before the rest of the context and destroyed after it. Reached
  // through soundManager.
  sound::SoundManager embeddedSoundManager;
  // The text history; reached through historyRing.
  text::HistoryRing embeddedHistoryRing;

 public:
  // No frames, every variable and setting at its start value, pauseEvent created and signalled.
  ScriptContext();
  // Frees every frame from the top down and everything the context owns.
  ~ScriptContext();
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

  // Creates pauseEvent when missing (signalled), clears the history ring, sets selectTransitionKind 2 and
  // selectTransitionTime -1 and clears keyWaitIconOn. The state loader does the same before a restore.
  void Reset();

  // --- frames ---
  // Pushes a zeroed frame above topFrame; it inherits frameSkipMode, subMenuEnabled and menuFrame from its
  // caller. The frame stays valid until it is popped.
  ScriptFrame* PushFrame();
  // Unlinks, releases and deletes the frame. False, with nothing changed, when it is not in the stack.
  bool PopFrame(ScriptFrame* frame);
  // Pops every frame from the top down.
  void PopAllFrames();
  // Pushes a frame and loads the named script into it (through keptScripts). Always true: a frame whose
  // load failed has no code and the run loop pops it at its first look.
  bool CallScriptFile(std::string_view fileName);

  // Stores the number in textLayerNumber and makes that layer of layerManager the text layer. False
  // without a layer manager (nothing changed) or when the layer does not exist (textLayer kept).
  bool SelectTextLayer(int32_t layerNumber);

  // --- the state image (written and read by the save floor, through the hooks of script_hooks.h) ---
  // Appends the state image at the end of `file`. Every offset inside it is a position in `file`, which
  // is the whole save file being built in memory (the image is serialised under the locks into memory
  // and the file is written afterwards, outside every lock). True on success.
  // Runs on the engine thread, or on another thread while the engine thread is held parked
  // (window/engine_park_scope.h).
  [[nodiscard]] bool WriteStateImage(std::vector<std::uint8_t>& file);
  // Checks the whole state image whose header starts at `headerOffset` in `file` (every offset, size,
  // count and text bounded by the file, scripts through the compiled-image validator) and only when it is
  // sound replaces the running state with it. False, with the running state untouched and the reason in
  // `error`, when it is refused. Engine thread.
  [[nodiscard]] bool ReadStateImage(std::span<const std::uint8_t> file, std::uint32_t headerOffset,
                                    std::string& error);

  // --- the interpreter (instruction_loop.cpp) ---
  // Runs the call stack: pending loads, frames, the pops of ended frames, the unwinding on a load or a
  // return to the title. False when the program is quitting; true when the stack ran empty or a return
  // to the title unwound it.
  bool Run();
  // Runs the top frame until it ends or must yield (a command pushed a frame). False when a request (quit,
  // load, restart, closed window) stopped it.
  bool RunFrame();
  // True when a wait or text output should be cut short: the top frame is skippable and a skip mode, a
  // new click or decide press, or the held skip key says so.
  bool IsSkipping() const;

  // Scripts kept after they were loaded, so that the frames pushed for the same file skip the compiler.
  KeptScripts keptScripts;

  // --- the call stack ---
  ScriptFrame* bottomFrame = nullptr;  // the first script run; null when the stack is empty
  ScriptFrame* topFrame = nullptr;     // the frame that runs now; null when the stack is empty
  // The frameSkipMode of the frame whose instruction ran last, for the popup menu on the UI thread, which
  // must not follow the engine thread's frame pointers.
  std::atomic<int32_t> runningFrameSkipMode{0};

  // --- text layer (not owned) ---
  graphics::GraphicLayer* textLayer = nullptr;  // target of StrOut with one argument and of LF
  int32_t textLayerNumber = 0;
  // The game window's layer manager; replaced at every pass of the title loop.
  graphics::GraphicLayerManager* layerManager = nullptr;

  // --- state kept by other subsystems; each is created and owned by its subsystem, which attaches it
  // here at start-up (null until then), except the sounds, which the context embeds ---
  sound::SoundManager* soundManager = &embeddedSoundManager;  // every sound of the game state; never null
  text::HistoryRing* historyRing = &embeddedHistoryRing;  // the text history; never null

  // --- saving ---
  // The header of the state image written or read last (the writer builds it here).
  std::array<uint8_t, StateImageHeaderSize> stateImageHeader{};

  // --- CD ---
  int32_t cdTrack = 0;  // CD track last requested by the CD command, 0 for none
  int32_t cdLoop = 0;

  // --- history settings ---
  uint8_t historyTextColorSet = 0;
  int32_t historyTextColor = 0;
  int32_t historyTextColor2 = 0;
  uint8_t historyWindowSet = 0;
  int32_t historyWindowLayer = 0;
  std::array<int32_t, HistorySoundGroupCapacity> historySoundGroups{};
  int32_t historySoundGroupCount = 0;
  int32_t historySoundIconLayer = 0;
  uint8_t historySoundIconSet = 0;
  int32_t historySoundIconCharacter = 0;
  int32_t historySoundIconHoverCharacter = 0;

  // --- variables ---
  FlagTable Flag;
  StringTable String;
  std::optional<std::string> tempGlobalString;  // "tempglobalstring"; no value until assigned
  std::optional<std::string> generalString;     // "汎用文字変数"; no value until assigned
  std::optional<std::string> sceneIndex;        // scene index text set by Index

  // --- the running instruction ---
  uint8_t alreadyExecuted = 0;  // read mark of the instruction that runs now
  uint8_t alreadyNoWait = 0;    // already-read text is printed without per-character delay
  // Signalled while the interpreter may run; waited on before every instruction. The UI thread resets
  // it while it saves from the popup menu.
  std::unique_ptr<platform::Event> pauseEvent;

  // --- choices ---
  int32_t activeChoiceKind = 0;  // 1 Select family, 2 MouseSelect family, else 0
  int32_t selectTransitionKind = 2;
  int32_t selectTransitionTime = -1;  // ms
  int32_t selectFunctionMask = 127;
  int32_t mouseSelectFunctionMask = 0;
  // 1 while the choice engine runs option heads: only commands that run in restricted mode execute.
  uint8_t restrictedMode = 0;

  // --- key wait, sub-menu and buttons ---
  int32_t keyWaitIconCharacter = 0;
  std::optional<std::string> subMenuScript;  // script name of SubMenuScript
  int32_t subMenuFlags = 0;                  // bit 0: voices keep playing
  // The named message-window buttons (AreaSet commands), indexed by text::AreaButton.
  std::array<text::AreaSetRecord, AreaButtonCount> areaButtons{};
  // The button-script list (AreaSetMouseLeftScript, AreaSetIndicate), in order of first definition.
  std::vector<text::AreaScriptEntry> mouseLeftScripts;
  // The state loaded last was saved while drawing was stopped: Run skips its load transition.
  uint8_t drawingStoppedAtLoad = 0;
  uint8_t keyWaitIconOn = 0;
  int32_t historyPageSize = 2;  // entries per page step of history mode
  std::array<int32_t, KeyWaitLayerCapacity> keyWaitShownLayers{};
  int32_t keyWaitShownLayerCount = 0;
  std::array<int32_t, KeyWaitLayerCapacity> keyWaitHiddenLayers{};
  int32_t keyWaitHiddenLayerCount = 0;
};

// The interpreter of the program. Its constructor depends on no other static object.
extern ScriptContext scriptContext;

}  // namespace script
