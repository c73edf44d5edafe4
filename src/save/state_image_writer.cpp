// Writing the state image into a save file being built in memory. The sound records are taken under the
// sound lock and the layer records under the engine lock; the file itself is written by the caller, after
// both are released.
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/graphic_layer.h"
#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "platform/byte_fields.h"
#include "platform/clock.h"
#include "save/state_image.h"
#include "script/wait_loops.h"
#include "sound/commands/voice_history.h"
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

}  // namespace save

namespace script {

bool ScriptContext::WriteStateImage(std::vector<uint8_t>& file) {
  const size_t at = file.size();
  core::SystemRecord& record = core::systemRecord;
  save::StateImageHeader header;
  file.resize(at + sizeof(header));  // the header's place; written once its offsets are known
  header.textLayerNumber = textLayer != nullptr ? textLayer->number : 0;
  header.cdTrack = cdTrack;
  header.cdLoop = cdLoop;

  header.flagOffset = save::Position(file);
  header.flagSize = save::FlagTableSize;
  const auto* flagBytes = reinterpret_cast<const uint8_t*>(Flag.data());
  file.insert(file.end(), flagBytes, flagBytes + Flag.size() * sizeof(int32_t));
  save::WriteStrings(String, file, header);

  sound::WriteSoundSaveRecords(*soundManager, file, header.firstSoundOffset, header.soundCount);
  save::WriteLayers(layerManager, file, header);
  if (bottomFrame != nullptr) header.firstFrameOffset = save::Position(file);
  const bool withScripts = record.saveDataWithoutScriptData == 0;
  for (ScriptFrame* frame = bottomFrame; frame != nullptr; frame = frame->callee) {
    (void)frame->WriteSaveRecord(file, withScripts);
    ++header.frameCount;
  }

  header.saveEnabled = record.saveEnabled != 0 ? 1 : 0;
  header.loadEnabled = record.loadEnabled != 0 ? 1 : 0;
  header.selectTransitionKind = selectTransitionKind;
  header.selectTransitionTime = selectTransitionTime;
  save::WriteParticles(file, header);
  save::WriteChoiceSettings(record, header);
  header.selectFunctionMask = selectFunctionMask;
  header.mouseSelectFunctionMask = mouseSelectFunctionMask;
  const uint32_t now = platform::TimeGetTime();
  for (int i = 0; i < save::SavedTimerCount; ++i)
    header.timers[i] = ScriptTimerToSaved(record.scriptTimers[static_cast<size_t>(i)], now);
  header.tteRegister = record.tteRegister;
  header.drawStopped = window::gameWindow.drawStopped != 0 ? 1 : 0;
  const std::optional<std::string> voices = sound::PendingVoiceNames(*this);
  if (voices.has_value()) platform::AppendTextPair(file, *voices, header.voiceNamesOffset, header.voiceNamesLength);
  header.keyWaitIconOn = keyWaitIconOn;
  header.keyWaitIconCharacter = keyWaitIconCharacter;
  platform::AppendTextPair(file, save::NameIn(record.normalCursorFile), header.normalCursorOffset, header.normalCursorLength);
  platform::AppendTextPair(file, save::NameIn(record.selectCursorFile), header.selectCursorOffset, header.selectCursorLength);

  // Every offset is a 32-bit file position: a state that does not fit is not written at all.
  if (file.size() > std::numeric_limits<uint32_t>::max()) {
    std::fprintf(stderr, "save: the state is too large for a save file\n");
    file.resize(at);
    return false;
  }
  platform::OverwriteBytes(file, at, header);
  std::memcpy(stateImageHeader.data(), &header, sizeof(header));
  return true;
}

}  // namespace script
