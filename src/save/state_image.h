// The state image: the section of a save file that holds the game state proper. WriteStateImage and
// ReadStateImage are ScriptContext's state image (script/script_context.h), which reaches them through the
// hooks of script/script_hooks.h.
//
// Layout, little-endian, every offset an absolute position in the save file: a 332-byte StateImageHeader,
// then the `Flag` table, the `String` texts and their index, one record per sound, per layer (with its
// sprites) and per frame of the call stack from the bottom up, and the few texts the header names (the
// particle graphic, the history's pending voice names, the two cursor file names).
//
// Reading happens in two steps, so that a damaged or hostile image never leaves the game half loaded:
// ReadStateImage parses and checks the whole image into a StateImage (every offset, size, count and text
// bounded by the file, scripts through the compiled-image validator, scripts named instead of stored
// loaded there and then), and only an image that passed is applied to the running state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/layer_save_record.h"
#include "script/frame_save_record.h"
#include "script/script_context.h"
#include "sound/sound_save_record.h"

namespace script {
class KeptScripts;
}  // namespace script

namespace save {

constexpr uint32_t FlagTableSize = 262144;        // 65536 × 4 bytes
constexpr uint32_t StringIndexSize = 524288;      // 65536 × {offset, length}
constexpr int32_t ParticleLayerSlots = 10;
constexpr int32_t ChoiceSettingCount = 10;
constexpr int32_t SavedTimerCount = 16;

struct StateImageHeader {
  uint32_t headerSize = 332;
  int32_t unused4 = 0;
  int32_t textLayerNumber = 0;  // the current text layer
  int32_t cdTrack = 0;
  int32_t cdLoop = 0;
  uint32_t flagOffset = 0;
  uint32_t flagSize = 0;
  uint32_t firstSoundOffset = 0;  // 0 when none
  int32_t soundCount = 0;
  uint32_t firstLayerOffset = 0;  // 0 when there was no layer manager
  int32_t layerCount = 0;
  uint32_t firstFrameOffset = 0;  // 0 when there was no frame
  int32_t frameCount = 0;
  int32_t saveEnabled = 0;  // 0 or 1
  int32_t loadEnabled = 0;
  int32_t unused60[2] = {};
  int32_t selectTransitionKind = 0;
  int32_t selectTransitionTime = 0;
  uint32_t particleNameOffset = 0;  // 0, 0 when none
  uint32_t particleNameLength = 0;
  int32_t particleLeft = 0;
  int32_t particleTop = 0;
  int32_t particleRight = 0;
  int32_t particleBottom = 0;
  int32_t particleMode = 0;
  int32_t particleLayers[ParticleLayerSlots] = {};
  int32_t particleInterval = 0;
  int32_t particleCountdown = 0;
  // SelectMode and SelectPosition: normal colour, focus colour, mode, the two further values of mode 2,
  // then layer, x, y, step x, step y.
  int32_t choiceSettings[ChoiceSettingCount] = {};
  int32_t selectFunctionMask = 0;
  int32_t mouseSelectFunctionMask = 0;
  int32_t timers[SavedTimerCount] = {};  // start minus the time of saving (ms); 0 never started
  uint32_t tteRegister = 0;
  int32_t unused268 = 0;
  uint32_t stringIndexOffset = 0;
  uint32_t stringIndexSize = 0;
  int32_t unused280[2] = {};
  int32_t drawStopped = 0;  // the picture was frozen
  uint32_t voiceNamesOffset = 0;  // 0, 0 when none
  uint32_t voiceNamesLength = 0;
  uint8_t keyWaitIconOn = 0;
  uint8_t unused301[3] = {};
  int32_t chosenNormalColour = 0;
  int32_t chosenFocusColour = 0;
  int32_t keyWaitIconCharacter = 0;
  uint32_t normalCursorOffset = 0;  // an empty name is stored as its single zero
  uint32_t normalCursorLength = 0;
  uint32_t selectCursorOffset = 0;
  uint32_t selectCursorLength = 0;
};
static_assert(sizeof(StateImageHeader) == script::StateImageHeaderSize);
static_assert(offsetof(StateImageHeader, particleNameOffset) == 76);
static_assert(offsetof(StateImageHeader, choiceSettings) == 152);
static_assert(offsetof(StateImageHeader, timers) == 200);
static_assert(offsetof(StateImageHeader, stringIndexOffset) == 272);
static_assert(offsetof(StateImageHeader, drawStopped) == 288);
static_assert(offsetof(StateImageHeader, keyWaitIconOn) == 300);
static_assert(offsetof(StateImageHeader, normalCursorOffset) == 316);

// One {offset, length} entry of the String index; length counts the text, its zero and one more zero.
struct StringIndexEntry {
  uint32_t offset = 0;
  uint32_t length = 0;
};
static_assert(sizeof(StringIndexEntry) == 8);

// A whole state image as parsed and checked, ready to be applied. The Flag table and the String texts are
// views into the file, valid as long as the file's bytes.
struct StateImage {
  StateImageHeader header;
  std::span<const uint8_t> flagBytes;  // the stored Flag values, at most FlagCount; the rest are 0
  std::vector<std::pair<int32_t, std::string_view>> strings;  // the String entries that are not null
  std::vector<sound::SavedSound> sounds;
  bool hasLayers = false;  // the image has layer records (it was saved with a layer manager)
  std::vector<graphics::LayerSaveData> layers;
  std::vector<script::FrameSaveData> frames;
  std::optional<std::string> particleName;
  std::optional<std::string> voiceNames;
  std::optional<std::string> normalCursor;
  std::optional<std::string> selectCursor;
};

// Parses and checks the image whose header starts at headerOffset in the file (which must stay until the
// image is applied). Scripts that frames name
// instead of storing are loaded here (through `kept`), with the loader's boxes for a script that does not
// convert. False, with the reason in `error`, when the image is refused; nothing outside `out` changes
// then, except what loading a named script leaves (the kept scripts and the script's read-mark block).
[[nodiscard]] bool ParseStateImage(std::span<const uint8_t> file, uint32_t headerOffset, script::KeptScripts* kept,
                                   StateImage& out, std::string& error);

// True when the game can resume the parsed image's script: it holds a frame, the running frame (the last)
// stands on an instruction of its code and each frame below it inside its code or at its end. A save is
// always made while a script runs; an image that breaks this would end the game at once, as if the player
// had quit. False, with the reason in `error`, otherwise.
[[nodiscard]] bool StateImageCanResume(const StateImage& image, std::string& error);

// Replaces the running state of the context with a parsed image. Engine thread, with no frame running.
void ApplyStateImage(script::ScriptContext& context, StateImage&& image);

// Appends the context's state image at the end of `file`. Every offset inside it is a position in `file`,
// which is the whole save file being built in memory (the image is serialised under the locks into memory
// and the file is written afterwards, outside every lock). True on success. Runs on the engine thread, or
// on another thread while the engine thread is held parked (window/engine_park_scope.h).
[[nodiscard]] bool WriteStateImage(script::ScriptContext& context, std::vector<uint8_t>& file);
// Checks the whole state image whose header starts at `headerOffset` in `file` (ParseStateImage) and only
// when it is sound replaces the running state with it (ApplyStateImage). False, with the running state
// untouched and the reason in `error`, when it is refused. Engine thread.
[[nodiscard]] bool ReadStateImage(script::ScriptContext& context, std::span<const uint8_t> file,
                                  uint32_t headerOffset, std::string& error);
// ReadStateImage for a save the game resumes (a slot loaded): the image must also pass
// StateImageCanResume before anything changes.
[[nodiscard]] bool ResumeStateImage(script::ScriptContext& context, std::span<const uint8_t> file,
                                    uint32_t headerOffset, std::string& error);

}  // namespace save
