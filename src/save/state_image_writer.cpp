// Writing the state image into a save file being built in memory. The sound records are taken under the
// sound lock and the layer records under the engine lock; the file itself is written by the caller, after
// both are released.
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "commands/sound/voice_history.h"
#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/graphic_layer.h"
#include "graphics/layer_manager.h"
#include "window/transition_layer.h"
#include "graphics/particle_state.h"
#include "platform/byte_fields.h"
#include "platform/game_clock.h"
#include "save/state_image.h"
#include "script/wait_loops.h"
#include "window/game_window.h"

namespace save {
namespace {

uint32_t Position(const std::vector<uint8_t>& file) { return static_cast<uint32_t>(file.size()); }

// A zero-terminated name buffer (a cursor file name); the whole buffer when it has no zero.
std::string_view NameIn(const std::array<char, core::CursorFileNameSize>& buffer) {
  return {buffer.data(), strnlen(buffer.data(), buffer.size())};
}

void WriteStrings(const script::StringTable& strings, std::vector<uint8_t>& file, StateImageHeader& header) {
  std::vector<std::pair<int32_t, StringIndexEntry>> written;
  strings.ForEachText([&](int32_t index, std::string_view text) {
    const uint32_t offset = Position(file);
    platform::AppendText(file, text, 1);
    written.emplace_back(index, StringIndexEntry{offset, Position(file) - offset});
  });
  header.stringIndexOffset = Position(file);
  header.stringIndexSize = StringIndexSize;
  const size_t index = file.size();
  file.resize(index + StringIndexSize);  // null entries are {0, 0}
  for (const auto& [i, entry] : written) platform::OverwriteBytes(file, index + static_cast<size_t>(i) * sizeof(entry), entry);
}

void WriteLayers(graphics::GraphicLayerManager* manager, std::vector<uint8_t>& file, StateImageHeader& header) {
  if (manager == nullptr) return;
  graphics::EngineLockHold hold(graphics::engineLock);
  header.firstLayerOffset = Position(file);
  for (const auto& layer : manager->Layers()) {
    // The old picture of an accelerated transition under way (a save from the popup menu holds the
    // engine thread inside the transition) is no part of the game's state.
    if (layer->number == window::TransitionLayerNumber) continue;
    layer->WriteSaveRecord(file);
    ++header.layerCount;
  }
}

void WriteParticles(std::vector<uint8_t>& file, StateImageHeader& header) {
  const graphics::ParticleState& particles = graphics::particleState;
  header.particleLeft = particles.spawnLeft;
  header.particleTop = particles.spawnTop;
  header.particleRight = particles.spawnRight;
  header.particleBottom = particles.spawnBottom;
  header.particleMode = static_cast<int32_t>(particles.mode.load());
  for (int i = 0; i < ParticleLayerSlots; ++i) header.particleLayers[i] = particles.layers[static_cast<size_t>(i)];
  header.particleInterval = particles.spawnInterval;
  header.particleCountdown = particles.spawnCountdown;
  graphics::EngineLockHold hold(graphics::engineLock);
  const std::string& name = graphics::particleSurface.ColourFileName();
  if (!name.empty()) platform::AppendTextPair(file, name, header.particleNameOffset, header.particleNameLength);
}

void WriteChoiceSettings(const core::SystemRecord& record, StateImageHeader& header) {
  const int32_t settings[ChoiceSettingCount] = {
      record.selectNormalColour,  record.selectFocusColour, record.selectModeKind,      record.selectModeValue1,
      record.selectModeValue2,    record.selectPositionLayer, record.selectPositionX,   record.selectPositionY,
      record.selectPositionStepX, record.selectPositionStepY};
  std::memcpy(header.choiceSettings, settings, sizeof(settings));
  header.chosenNormalColour = record.selectChosenNormalColour;
  header.chosenFocusColour = record.selectChosenFocusColour;
}

}  // namespace

bool WriteStateImage(script::ScriptContext& context, std::vector<uint8_t>& file) {
  const size_t at = file.size();
  core::SystemRecord& record = core::systemRecord;
  StateImageHeader header;
  file.resize(at + sizeof(header));  // the header's place; written once its offsets are known
  header.textLayerNumber = context.textLayer != nullptr ? context.textLayer->number : 0;
  header.cdTrack = context.cdTrack;
  header.cdLoop = context.cdLoop;

  header.flagOffset = Position(file);
  header.flagSize = FlagTableSize;
  const auto* flagBytes = reinterpret_cast<const uint8_t*>(context.Flag.data());
  file.insert(file.end(), flagBytes, flagBytes + context.Flag.size() * sizeof(int32_t));
  WriteStrings(context.String, file, header);

  sound::WriteSoundSaveRecords(*context.soundManager, file, header.firstSoundOffset, header.soundCount);
  WriteLayers(context.layerManager, file, header);
  if (context.bottomFrame != nullptr) header.firstFrameOffset = Position(file);
  const bool withScripts = record.saveDataWithoutScriptData == 0;
  for (script::ScriptFrame* frame = context.bottomFrame; frame != nullptr; frame = frame->callee) {
    (void)frame->WriteSaveRecord(file, withScripts);
    ++header.frameCount;
  }

  header.saveEnabled = record.saveEnabled != 0 ? 1 : 0;
  header.loadEnabled = record.loadEnabled != 0 ? 1 : 0;
  header.selectTransitionKind = context.selectTransitionKind;
  header.selectTransitionTime = context.selectTransitionTime;
  WriteParticles(file, header);
  WriteChoiceSettings(record, header);
  header.selectFunctionMask = context.selectFunctionMask;
  header.mouseSelectFunctionMask = context.mouseSelectFunctionMask;
  const uint32_t now = platform::GameTime();  // the script timers count the game clock
  for (int i = 0; i < SavedTimerCount; ++i)
    header.timers[i] = script::ScriptTimerToSaved(record.scriptTimers[static_cast<size_t>(i)], now);
  header.tteRegister = record.tteRegister;
  header.drawStopped = window::gameWindow.drawStopped != 0 ? 1 : 0;
  const std::optional<std::string> voices = sound::PendingVoiceNames(context);
  if (voices.has_value()) platform::AppendTextPair(file, *voices, header.voiceNamesOffset, header.voiceNamesLength);
  header.keyWaitIconOn = context.keyWaitIconOn;
  header.keyWaitIconCharacter = context.keyWaitIconCharacter;
  platform::AppendTextPair(file, NameIn(record.normalCursorFile), header.normalCursorOffset, header.normalCursorLength);
  platform::AppendTextPair(file, NameIn(record.selectCursorFile), header.selectCursorOffset, header.selectCursorLength);

  // Every offset is a 32-bit file position: a state that does not fit is not written at all.
  if (file.size() > std::numeric_limits<uint32_t>::max()) {
    std::fprintf(stderr, "save: the state is too large for a save file\n");
    file.resize(at);
    return false;
  }
  platform::OverwriteBytes(file, at, header);
  std::memcpy(context.stateImageHeader.data(), &header, sizeof(header));
  return true;
}

}  // namespace save
