// The mode icons: the status icons of auto mode, read-skip mode and skip mode, and the icon of text that was
// read before, each a character of a layer's graphic that scripts place on a layer of their choice
// (systemRecord.modeIconTable, set by IconSetAutoMode and its kin).
//
// An icon is shown by a sprite attached to its target layer and remembered by that sprite's serial number
// (systemRecord.modeIconSprites), never by its address: a script may delete the layer with the sprite in
// it, and another sprite may then be made at the same address. An icon whose sprite is gone counts as
// hidden, so the next UpdateModeIcons shows it again.
//
// Engine thread; sprites are looked up, made and deleted under the engine lock. An icon that is not
// configured costs nothing: UpdateModeIcons before every instruction only reads the table then.
#pragma once

#include <cstdint>

#include "core/system_record.h"

namespace graphics {
class GraphicLayerManager;
}  // namespace graphics

namespace text {

enum ModeIconIndex : int32_t {
  AutoModeIcon = 0,
  AlreadySkipModeIcon = 1,
  SkipModeIcon = 2,
  AlreadyReadIcon = 3,
};

// Shows the icon (0 to 3): a new sprite of the entry's character of the source layer's graphic, still (no
// animation), visible, at (x, y) of the target layer. Nothing when the icon is shown already, when its entry
// is not configured, when either layer is missing (or the manager is null) or the character does not exist.
void ShowModeIcon(graphics::GraphicLayerManager* manager, int32_t index);
// Forgets the icon; its sprite, when its layer still holds it, is hidden, redrawn away and deleted.
void HideModeIcon(graphics::GraphicLayerManager* manager, int32_t index);
// Shows or hides the icons of the three modes (0 auto, 1 read-skip, 2 skip) so that each is shown exactly
// when its mode is on; an icon counts as shown while it is configured and its sprite is there. The
// already-read icon is left as it is.
void UpdateModeIcons(graphics::GraphicLayerManager* manager, bool autoMode, bool alreadySkipMode, bool skipMode);
// UpdateModeIcons with the three mode flags as the system record held them (non-zero: on); out of line, as
// it is only reached when a mode is on or an icon is shown.
void UpdateModeIconsOfFlags(graphics::GraphicLayerManager* manager, uint8_t autoMode, uint8_t alreadySkipMode,
                            uint8_t skipMode);
// The same with the three mode flags as the system record holds them now. Called before every instruction:
// with no mode on and no icon shown it only reads the flags and the serials, each once, and tests them
// together with one branch.
inline void UpdateModeIcons(graphics::GraphicLayerManager* manager) {
  const core::SystemRecord& record = core::systemRecord;
  const uint8_t autoMode = record.autoMode;
  const uint8_t alreadySkipMode = record.alreadySkipMode;
  const uint8_t skipMode = record.skipMode;
  const auto& shown = record.modeIconSprites;
  const uint32_t modes = static_cast<uint32_t>(autoMode | alreadySkipMode | skipMode);
  if ((shown[AutoModeIcon].serial | shown[AlreadySkipModeIcon].serial | shown[SkipModeIcon].serial | modes) == 0)
    [[likely]] return;
  UpdateModeIconsOfFlags(manager, autoMode, alreadySkipMode, skipMode);
}
// True while the already-read icon is configured and shown.
bool IsAlreadyIconShown(const graphics::GraphicLayerManager* manager);

}  // namespace text
