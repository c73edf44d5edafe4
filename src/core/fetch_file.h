// FetchFile: the one way every subsystem reads a named file from the data archives, first in the game
// folder and then, when "FileSearchVolumeName" is configured, from the same archives on a game disc.
//
// Callers that get nothing fall back to the file system themselves. Names are code-page bytes compared
// with ASCII letters folded to one case (double-byte characters exactly). FetchFile never touches the
// file system with the name it is given: it only looks it up in the archives' indexes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/archive.h"
#include "platform/drives.h"

namespace core {

// The data of the first entry of that name, searching the archives of the edition
// (resources::ArchiveNames()) in order, then the disc. bytes receives exactly the entry's data; on false
// it is untouched. A null name (no data pointer) gives false. Safe to call from any thread.
[[nodiscard]] bool FetchFile(std::string_view name, std::vector<uint8_t>& bytes);

// The disc search of FetchFile over the mounted CD-ROM volumes whose label contains fileSearchVolumeName.
[[nodiscard]] bool FetchFromDisc(std::string_view name, std::vector<uint8_t>& bytes);

// Forgets every loaded index, the disc paths and the slot names, so that the next FetchFile looks for
// the archives afresh in the working directory of that moment (a new run's state). For tests that
// change the game folder.
void ResetArchives();

// The steps of FetchFile over slots and drives the caller gives (the static archives and the mounted
// drives in a run; fixtures in tests).

// The first slot, in order, that holds the entry.
[[nodiscard]] bool FetchFromArchives(std::span<DataArchive> slots, std::string_view name,
                                     std::vector<uint8_t>& bytes);
// For each named slot in order, each CD-ROM drive whose displayName contains volumeName: the slot's
// archive at the drive's root. An archive whose index came from the working directory is present there
// and is passed over. A slot that yields the entry keeps reading from that disc afterwards.
[[nodiscard]] bool FetchFromDiscDrives(std::span<DataArchive> slots, std::span<const platform::Drive> drives,
                                       std::string_view volumeName, std::string_view name,
                                       std::vector<uint8_t>& bytes);
// True when volumeName occurs in displayName at a character position (double-byte characters are stepped
// over whole), ignoring ASCII case. An empty volumeName matches any non-empty displayName.
bool VolumeNameMatches(std::string_view displayName, std::string_view volumeName);

}  // namespace core
