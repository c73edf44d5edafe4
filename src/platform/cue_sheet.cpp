/*
 * Turns the text of a CUE sheet into a CueSheet of files and tracks, and says where each track
 * ends. ParseCueSheet reads the text line by line: Words splits each line, Upper makes the command
 * case-blind, and ParseNumber and ParseTime turn track numbers and mm:ss:ff times into integers
 * and sectors. Tracks are built in sheet order and tied to the last FILE seen, while lastPosition
 * keeps the latest INDEX position within that file. CueTrackEnd then reads the finished tracks, so
 * it is only meaningful on a sheet this parser accepted.
 */
#include "platform/cue_sheet.h"

#include <cctype>
#include <cstdio>

namespace platform {
namespace {

constexpr int32_t MaxTracks = 99;
constexpr size_t MaxFiles = 99;

// The sheet's words: blank-separated, a double-quoted word keeps its blanks (without the quotes).
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    // An unclosed quote runs the word to the end of the line.
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') word += line[i++];
      if (i < line.size()) ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string Upper(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// A decimal number of 1 to 6 digits.
bool ParseNumber(std::string_view text, int64_t& value) {
  // Six digits cap the value at 999999, so the int64_t cannot overflow.
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// mm:ss:ff as sectors.
bool ParseTime(std::string_view text, int64_t& sectors) {
  const size_t first = text.find(':');
  if (first == std::string_view::npos) return false;
  const size_t second = text.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  int64_t minutes = 0, seconds = 0, frames = 0;
  if (!ParseNumber(text.substr(0, first), minutes) || !ParseNumber(text.substr(first + 1, second - first - 1), seconds) ||
      !ParseNumber(text.substr(second + 1), frames))
    return false;
  // Minutes have no range of their own; e.g. "01:02:03" gives (1 * 60 + 2) * 75 + 3 = 4653
  // sectors.
  if (seconds >= 60 || frames >= CdSectorsPerSecond) return false;
  sectors = (minutes * 60 + seconds) * CdSectorsPerSecond + frames;
  return true;
}

}  // namespace

bool ParseCueSheet(std::string_view text, CueSheet& out) {
  // The sheet is built apart and moved into out only at the end, so every early false leaves out
  // empty.
  out = CueSheet{};
  CueSheet sheet;
  int64_t lastPosition = 0;  // within the current file
  size_t at = 0;
  // The bound includes text.size() so a last line without a line break is still read; the empty
  // line between "\r" and "\n" yields no words and is skipped.
  while (at <= text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (at == 1 && line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // UTF-8 mark
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string command = Upper(words[0]);
    if (command == "FILE") {
      if (words.size() < 2 || sheet.files.size() >= MaxFiles) return false;
      CueFile file;
      file.name = words[1];
      const std::string type = words.size() >= 3 ? Upper(words[2]) : std::string();
      file.playable = type == "BINARY" || type == "MOTOROLA";
      file.bigEndian = type == "MOTOROLA";
      sheet.files.push_back(std::move(file));
      // INDEX positions count from the start of each file, so the backwards check starts over.
      lastPosition = 0;
    } else if (command == "TRACK") {
      int64_t number = 0;
      if (sheet.files.empty() || words.size() < 3 || !ParseNumber(words[1], number)) return false;
      if (number < 1 || number > MaxTracks) return false;
      if (!sheet.tracks.empty()) {
        // Numbers must rise strictly, and the previous track must have had its INDEX 01 before the
        // next TRACK begins.
        if (sheet.tracks.back().number >= number) return false;
        if (sheet.tracks.back().start < 0) return false;  // the previous track had no INDEX 01
      }
      CueTrack track;
      track.number = static_cast<int32_t>(number);
      track.audio = Upper(words[2]) == "AUDIO";
      track.file = static_cast<int32_t>(sheet.files.size() - 1);
      // -1 marks "no INDEX 01 yet", which the checks above and after the loop look for.
      track.start = -1;
      sheet.tracks.push_back(track);
    } else if (command == "INDEX") {
      int64_t index = 0, position = 0;
      if (sheet.tracks.empty() || words.size() < 3 || !ParseNumber(words[1], index) || !ParseTime(words[2], position))
        return false;
      CueTrack& track = sheet.tracks.back();
      const auto currentFile = static_cast<int32_t>(sheet.files.size() - 1);
      // The track was opened under an earlier FILE; its INDEX 00 lay in that file, so its pregap
      // position is dropped.
      if (track.file != currentFile) {
        // A track whose pregap ends one file and whose audio begins the next.
        if (index != 1) return false;
        track.file = currentFile;
        track.pregap = -1;
      }
      // Positions may not fall within one file, across tracks as well as within one track.
      if (position < lastPosition) return false;
      lastPosition = position;
      // Index numbers other than 0 and 1 pass the order check but are otherwise ignored.
      if (index == 0) {
        if (track.start >= 0) return false;
        track.pregap = position;
      } else if (index == 1) {
        if (track.start >= 0) return false;
        track.start = position;
      }
    }
  }
  // The loop only checks earlier tracks for INDEX 01, so the last one is checked here.
  if (sheet.tracks.empty() || sheet.tracks.back().start < 0) return false;
  out = std::move(sheet);
  return true;
}

// index must be a valid track index; e.g. a next track in the same file with INDEX 00 at 4500 and
// INDEX 01 at 4650 ends this one at 4500.
int64_t CueTrackEnd(const CueSheet& sheet, size_t index, int64_t fileSectors) {
  if (index + 1 < sheet.tracks.size()) {
    const CueTrack& next = sheet.tracks[index + 1];
    if (next.file == sheet.tracks[index].file) return next.pregap >= 0 ? next.pregap : next.start;
  }
  return fileSectors;
}

}  // namespace platform
