// Applying a checked state image to the running state, and ScriptContext::ReadStateImage, which checks
// first and applies only what passed.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "commands/sound/voice_history.h"
#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/graphic_layer.h"
#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "platform/game_clock.h"
#include "platform/cursor.h"
#include "platform/window.h"
#include "save/state_image.h"
#include "script/wait_loops.h"
#include "sound/sound_manager.h"
#include "text/game_text_box.h"
#include "window/game_window.h"

namespace save {
namespace {

// Sounds fade out over 500 ms while the picture loads (the rate per ms is volume × 0.002).
constexpr double LoadFadeRatePerMs = 0.002;

// A linear search, used for the game's lists of layer numbers left out of saves.
bool Listed(const std::vector<int32_t>& numbers, int32_t number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The table is zeroed first so that Flag values past the stored bytes read as 0; every String is
// freed, and only the image's non-null entries are set again.
void ApplyVariables(script::ScriptContext& context, const StateImage& image) {
  context.Flag.fill(0);
  if (!image.flagBytes.empty()) std::memcpy(context.Flag.data(), image.flagBytes.data(), image.flagBytes.size());
  context.String.FreeAll();
  for (const auto& [index, text] : image.strings) context.String.Set(index, text);
}

// The layers: those the image does not name go (unless the game keeps them out of saves), the saved ones
// are found or made and take their records over, and the text layer is chosen again.
void ApplyLayers(script::ScriptContext& context, const StateImage& image) {
  graphics::GraphicLayerManager* manager = context.layerManager;
  if (manager == nullptr) return;
  const core::SystemRecord& record = core::systemRecord;
  graphics::EngineLockHold hold(graphics::engineLock);
  // The text layer is cleared before any layer is deleted so that it never points to a deleted
  // layer; SelectTextLayer picks it again at the end.
  context.textLayer = nullptr;
  context.textLayerNumber = 0;

  std::unordered_set<int32_t> saved;
  for (const graphics::LayerSaveData& layer : image.layers) saved.insert(layer.record.number);
  // Numbers are collected first and deleted afterwards so that the walk over Layers() is not
  // disturbed by deletions.
  std::vector<int32_t> doomed;
  for (const auto& layer : manager->Layers())
    if (saved.count(layer->number) == 0 && !Listed(record.saveDataWithoutGraphicLayer, layer->number))
      doomed.push_back(layer->number);
  for (int32_t number : doomed) manager->DeleteLayer(number);

  for (const graphics::LayerSaveData& data : image.layers) {
    const int32_t number = data.record.number;
    // A layer kept out of saves is left as it is even when the image has a record for it.
    if (Listed(record.saveDataWithoutGraphicLayer, number)) continue;
    graphics::GraphicLayer* layer = manager->FindLayer(number);
    if (layer == nullptr) layer = manager->CreateLayer(number);
    // The current values are kept because ReadSaveRecord overwrites them, and layers listed in
    // saveDataWithoutGraphicTransmittance get them back.
    const double transmittance = layer->transmittance;
    const int32_t transparency = layer->transparency;
    layer->ReadSaveRecord(data);
    if (Listed(record.saveDataWithoutGraphicTransmittance, number)) {
      layer->transmittance = transmittance;
      layer->transparency = transparency;
    }
  }
  (void)context.SelectTextLayer(image.header.textLayerNumber);
}

void ApplyFrames(script::ScriptContext& context, StateImage& image) {
  // Frames are pushed in the image's order, bottom first, so the last one becomes the running
  // frame; each record is moved out of the image.
  for (script::FrameSaveData& frame : image.frames) context.PushFrame()->ReadSaveRecord(std::move(frame));
}

// A particle mode that is not one, or a spawn interval that could never end the spawn clock's loop, turns
// the particles off.
void ApplyParticles(const StateImage& image) {
  const StateImageHeader& header = image.header;
  graphics::ParticleState& particles = graphics::particleState;
  // Called before the engine lock is taken; an image with no stored name passes an empty name.
  graphics::LoadParticleGraphic(image.particleName.value_or(std::string()));
  graphics::EngineLockHold hold(graphics::engineLock);
  particles.spawnLeft = header.particleLeft;
  particles.spawnTop = header.particleTop;
  particles.spawnRight = header.particleRight;
  particles.spawnBottom = header.particleBottom;
  const bool known = header.particleMode >= static_cast<int32_t>(graphics::ParticleMode::Off) &&
                     header.particleMode <= static_cast<int32_t>(graphics::ParticleMode::Petals);
  // For example, a known mode with an interval of 0 gives Off, as does a mode outside Off to
  // Petals; the interval and countdown are still copied as stored.
  const bool on = known && header.particleInterval > 0;
  particles.mode = on ? static_cast<graphics::ParticleMode>(header.particleMode) : graphics::ParticleMode::Off;
  for (int i = 0; i < ParticleLayerSlots; ++i) particles.layers[static_cast<size_t>(i)] = header.particleLayers[i];
  particles.spawnInterval = header.particleInterval;
  particles.spawnCountdown = header.particleCountdown;
}

// The ten values are read in the order the header's choiceSettings comment gives.
void ApplyChoiceSettings(core::SystemRecord& record, const StateImageHeader& header) {
  const int32_t* settings = header.choiceSettings;
  record.selectNormalColour = settings[0];
  record.selectFocusColour = settings[1];
  record.selectModeKind = settings[2];
  record.selectModeValue1 = settings[3];
  record.selectModeValue2 = settings[4];
  record.selectPositionLayer = settings[5];
  record.selectPositionX = settings[6];
  record.selectPositionY = settings[7];
  record.selectPositionStepX = settings[8];
  record.selectPositionStepY = settings[9];
}

void ApplyCursors(const StateImage& image) {
  core::SystemRecord& record = core::systemRecord;
  // Only names stored in the image are applied; the normal cursor is also set at once and the
  // window is sent a set-cursor message so that the new cursor shows without waiting for the mouse
  // to move.
  if (image.normalCursor.has_value()) {
    core::StoreCursorFileName(record.normalCursorFile, *image.normalCursor);
    record.ReloadCursors();
    (void)platform::SetCursor(record.NormalCursor());
    if (window::gameWindow.window != nullptr)
      (void)platform::SendMessage(window::gameWindow.window, platform::WmSetCursor, 0, 1);
  }
  if (image.selectCursor.has_value()) {
    core::StoreCursorFileName(record.selectCursorFile, *image.selectCursor);
    record.ReloadCursors();
  }
}

}  // namespace

// Frames are popped and the context reset before anything is applied, so nothing of the previous
// state's frames remains; the header is also kept in raw form in stateImageHeader.
void ApplyStateImage(script::ScriptContext& context, StateImage&& image) {
  core::SystemRecord& record = core::systemRecord;
  const StateImageHeader& header = image.header;
  context.PopAllFrames();
  context.Reset();
  // The text box is no part of a saved state: the loaded page has none until its script makes one.
  text::DeleteTextBox();
  context.alreadyExecuted = 0;
  std::memcpy(context.stateImageHeader.data(), &header, sizeof(header));
  context.cdTrack = header.cdTrack;
  context.cdLoop = header.cdLoop;
  ApplyVariables(context, image);

  // Running sounds start fading out before the layers change, and the saved sounds are restored
  // after the layers, followed by the frames.
  context.soundManager->FadeOutAndDeleteAll(LoadFadeRatePerMs);
  ApplyLayers(context, image);
  sound::RestoreSavedSounds(*context.soundManager, image.sounds);
  ApplyFrames(context, image);

  record.saveEnabled = header.saveEnabled != 0 ? 1 : 0;
  record.loadEnabled = header.loadEnabled != 0 ? 1 : 0;
  context.selectTransitionKind = header.selectTransitionKind;
  context.selectTransitionTime = header.selectTransitionTime;
  ApplyParticles(image);
  ApplyChoiceSettings(record, header);
  context.selectFunctionMask = header.selectFunctionMask;
  context.mouseSelectFunctionMask = header.mouseSelectFunctionMask;
  const uint32_t now = platform::GameTime();  // the script timers count the game clock
  for (int i = 0; i < SavedTimerCount; ++i)
    record.scriptTimers[static_cast<size_t>(i)] = script::ScriptTimerFromSaved(header.timers[i], now);
  record.tteRegister = header.tteRegister;
  context.drawingStoppedAtLoad = header.drawStopped != 0 ? 1 : 0;
  // A stored pair with a zero offset or a zero length gives no pending voice names, even when a
  // text was read.
  const bool voices = image.voiceNames.has_value() && header.voiceNamesOffset != 0 && header.voiceNamesLength != 0;
  sound::SetPendingVoiceNames(context, voices ? std::move(image.voiceNames) : std::nullopt);
  context.keyWaitIconOn = header.keyWaitIconOn != 0 ? 1 : 0;
  record.selectChosenNormalColour = header.chosenNormalColour;
  record.selectChosenFocusColour = header.chosenFocusColour;
  // The key-wait icon character and the cursors are taken from the image only when the game's
  // record asks for them to be saved.
  if (record.saveDataIntoKeyWaitIconNumber != 0) context.keyWaitIconCharacter = header.keyWaitIconCharacter;
  if (record.saveDataIntoMouseCursor != 0) ApplyCursors(image);
}

bool ReadStateImage(script::ScriptContext& context, std::span<const uint8_t> file, uint32_t headerOffset,
                    std::string& error) {
  StateImage image;
  // Parsing fills a local image, and the running state is touched only after the whole image has
  // passed.
  if (!ParseStateImage(file, headerOffset, &context.keptScripts, image, error)) return false;
  ApplyStateImage(context, std::move(image));
  return true;
}

bool ResumeStateImage(script::ScriptContext& context, std::span<const uint8_t> file, uint32_t headerOffset,
                      std::string& error) {
  StateImage image;
  if (!ParseStateImage(file, headerOffset, &context.keptScripts, image, error)) return false;
  // The resume check comes after parsing and before applying, so an image whose frames cannot run
  // leaves the running state unchanged.
  if (!StateImageCanResume(image, error)) return false;
  ApplyStateImage(context, std::move(image));
  return true;
}

}  // namespace save
