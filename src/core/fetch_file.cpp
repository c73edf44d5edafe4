/*
 * Looks up a named entry first in the static archive slots, then on CD-ROM volumes whose label
 * matches the configured volume name. FetchFile and FetchFromDisc take archivesLock, name the
 * slots from the edition's archive list on first use, then run the unlocked steps
 * FetchFromArchives and FetchFromDiscDrives, which also accept fixture slots. ResetArchives clears
 * the slots and the naming flag under the same lock.
 */
#include "core/fetch_file.h"

#include <mutex>

#include "core/system_record.h"
#include "platform/codepage.h"
#include "resources/edition.h"

namespace core {
namespace {

// Guards the archive slots: FetchFile runs on the engine thread and on the UI thread (cursor files).
std::mutex archivesLock;
bool slotsNamed = false;  // guarded by archivesLock

// Callers hold archivesLock; names are copied only for as many slots as both lists have, once
// until ResetArchives.
void NameSlots() {
  if (slotsNamed) return;
  const auto names = resources::ArchiveNames();
  for (size_t i = 0; i < names.size() && i < archives.size(); ++i) archives[i].fileName = std::string(names[i]);
  slotsNamed = true;
}

std::vector<platform::Drive> CdRomDrives() {
  std::vector<platform::Drive> drives = platform::ListDrives();
  std::erase_if(drives, [](const platform::Drive& drive) { return drive.type != platform::DriveType::CdRom; });
  return drives;
}

bool FetchFromDiscLocked(std::string_view name, std::vector<uint8_t>& bytes) {
  // With no configured volume name the drives are never even listed.
  if (!fileSearchVolumeName.has_value()) return false;
  const std::vector<platform::Drive> drives = CdRomDrives();
  return FetchFromDiscDrives(archives, drives, *fileSearchVolumeName, name, bytes);
}

}  // namespace

bool VolumeNameMatches(std::string_view displayName, std::string_view volumeName) {
  for (size_t position = 0; position < displayName.size();) {
    // Once fewer bytes remain than volumeName holds, no later start can match; e.g. display "ABC"
    // and volume "BC" match at position 1.
    if (displayName.size() - position < volumeName.size()) return false;
    if (ArchiveNamesEqual(displayName.substr(position, volumeName.size()), volumeName)) return true;
    // A lead byte steps two so a trail byte never starts a match; a lead byte in the last position
    // steps one.
    const bool doubleByte = platform::IsLeadByte(static_cast<uint8_t>(displayName[position])) &&
                            position + 1 < displayName.size();
    position += doubleByte ? 2 : 1;
  }
  return false;
}

bool FetchFromArchives(std::span<DataArchive> slots, std::string_view name, std::vector<uint8_t>& bytes) {
  if (name.data() == nullptr) return false;
  for (DataArchive& slot : slots) {
    if (slot.ReadEntry(name, bytes)) return true;
  }
  return false;
}

bool FetchFromDiscDrives(std::span<DataArchive> slots, std::span<const platform::Drive> drives,
                         std::string_view volumeName, std::string_view name, std::vector<uint8_t>& bytes) {
  if (name.data() == nullptr) return false;
  for (DataArchive& slot : slots) {
    if (slot.fileName.empty()) continue;
    // The disc stands in only for archives missing from the game folder; one that is there keeps its
    // own index, which does not describe the disc's copy.
    if (slot.entryCount > 0 && slot.indexSource == slot.fileName) continue;
    // Set while this slot's drives are tried and cleared when none yields the entry, so only a
    // slot that found it keeps the disc path.
    slot.useDiscPath = true;
    for (const platform::Drive& drive : drives) {
      if (drive.type != platform::DriveType::CdRom || drive.displayName.empty()) continue;
      if (!VolumeNameMatches(drive.displayName, volumeName)) continue;
      slot.discPath = platform::FromUtf8(drive.root) + slot.fileName;
      // An index read from another drive does not describe this one's archive.
      if (slot.entryCount == 0 || slot.indexSource != slot.discPath) (void)slot.LoadIndex();
      // Marked loaded whatever LoadIndex returned; a slot left with no entries is not read from
      // this drive.
      slot.indexLoaded = true;
      if (slot.entryCount > 0 && slot.ReadEntry(name, bytes)) return true;
    }
    slot.useDiscPath = false;
  }
  return false;
}

bool FetchFile(std::string_view name, std::vector<uint8_t>& bytes) {
  std::lock_guard lock(archivesLock);
  NameSlots();
  if (name.data() == nullptr) return false;
  if (FetchFromArchives(archives, name, bytes)) return true;
  return FetchFromDiscLocked(name, bytes);
}

bool FetchFromDisc(std::string_view name, std::vector<uint8_t>& bytes) {
  std::lock_guard lock(archivesLock);
  NameSlots();
  if (name.data() == nullptr) return false;
  return FetchFromDiscLocked(name, bytes);
}

void ResetArchives() {
  std::lock_guard lock(archivesLock);
  // A default DataArchive drops index, disc path and name; clearing slotsNamed lets NameSlots fill
  // the names again.
  for (DataArchive& slot : archives) slot = DataArchive{};
  slotsNamed = false;
}

}  // namespace core
