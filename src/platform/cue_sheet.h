// CUE sheets: the text that describes a CD image, its files and where each track lies in them.
//
// Accepted: FILE "name" with the types BINARY (16-bit little-endian samples), MOTOROLA (big-endian) or any
// other type (its tracks are kept but cannot be played); TRACK nn with a type (AUDIO plays, data types
// are kept as unplayable tracks); INDEX 00 and INDEX 01 as mm:ss:ff (75 frames a second); every other
// command (REM, TITLE, PERFORMER, FLAGS, PREGAP, POSTGAP, ISRC, CATALOG, ...) is ignored. Refused, as a
// damaged sheet: a TRACK before any FILE, track numbers outside 1-99 or not increasing, a track without
// INDEX 01, an INDEX before any TRACK, a time with seconds ≥ 60 or frames ≥ 75, positions going backwards
// within a file, more than 99 tracks or 99 files, and a sheet without tracks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One sector of CD audio: 2352 bytes, 588 stereo frames of 16-bit samples at 44100 Hz.
constexpr uint32_t CdSectorBytes = 2352;
constexpr uint32_t CdSectorFrames = 588;
constexpr uint32_t CdSectorsPerSecond = 75;

struct CueFile {
  std::string name;        // as written in the sheet (bytes), relative to the sheet's folder
  bool playable = false;   // BINARY or MOTOROLA
  bool bigEndian = false;  // MOTOROLA
};

struct CueTrack {
  int32_t number = 0;        // 1-99
  bool audio = false;        // AUDIO
  int32_t file = 0;          // index into CueSheet::files
  int64_t start = 0;         // INDEX 01, sectors from the start of the file
  int64_t pregap = -1;       // INDEX 00, sectors from the start of the file; -1 when absent
};

struct CueSheet {
  std::vector<CueFile> files;
  std::vector<CueTrack> tracks;  // in sheet order, numbers increasing
};

// False, with out left empty, when the text is not a usable sheet (see above).
[[nodiscard]] bool ParseCueSheet(std::string_view text, CueSheet& out);

// Where track `index` of the sheet (an index into tracks) ends, in sectors from the start of its file:
// the next track's INDEX 00 (else INDEX 01) when it lies in the same file, otherwise the file's end,
// given as fileSectors.
int64_t CueTrackEnd(const CueSheet& sheet, size_t index, int64_t fileSectors);

}  // namespace platform
