/*
 * Holds the process-wide record and the values kept beside it, and gives the record's fields their
 * start values. Global strings and the protagonist name are read and changed only under
 * stringLock, so a copy is returned rather than a reference. The cursors are changed through
 * ReplaceCursor, which swaps the handle under cursorLock and frees the old cursor after the lock
 * is released. Cursor file names are stored and read back as zero-terminated code-page bytes in
 * fixed buffers.
 */
#include "core/system_record.h"

#include <cstring>
#include <utility>

#include "core/cursor_file.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace core {
namespace {

// The zero-terminated name in a cursor file name buffer.
std::string_view CursorName(const std::array<char, CursorFileNameSize>& buffer) {
  // strnlen bounds the scan, so a buffer with no zero yields all CursorFileNameSize bytes rather
  // than reading past it.
  return std::string_view(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// The current file, else the "default.ini" one.
std::string CursorFileToLoad(const std::array<char, CursorFileNameSize>& current,
                             const std::array<char, CursorFileNameSize>& fallback) {
  const std::string_view name = CursorName(current);
  // An empty current name falls back to the "default.ini" name; when both are empty the result is
  // empty.
  return std::string(name.empty() ? CursorName(fallback) : name);
}

// Replaces the handle under the lock; the old cursor is let go after the lock is released.
void ReplaceCursor(std::mutex& lock, CursorHandle& slot, CursorHandle cursor) {
  {
    std::lock_guard<std::mutex> guard(lock);
    // After the swap the local holds the old handle, and the slot holds the new one.
    std::swap(slot, cursor);
  }
  // The old cursor is let go here, outside the lock, so freeing it never runs while cursorLock is
  // held.
  cursor.reset();
}

}  // namespace

SystemRecord systemRecord;
std::optional<std::string> fileSearchVolumeName;
// The brace initialiser starts both curve switches at zero.
std::array<std::atomic<uint8_t>, 2> logVolumeCurve{};

// Gives the same values as the field initialisers, so a Reset on a fresh record and on a used one
// end alike.
bool SystemRecord::Reset(ModuleHandle instanceHandle) {
  instance = instanceHandle;
  fullScreen = 0;
  skipKey = 17;             // VK_CONTROL
  decideKey = 13;           // VK_RETURN
  windowEraseKey = 32;      // VK_SPACE
  historyBackKey = 37;      // VK_LEFT
  historyForwardKey = 39;   // VK_RIGHT
  historyPageUpKey = 33;    // VK_PRIOR
  historyPageDownKey = 34;  // VK_NEXT
  textSpeed = 30;
  autoSpeed = 1000;
  transitionMode = 2;
  transitionSkip = 0;
  silencedSoundNumbers.clear();
  // shrink_to_fit also gives back the capacity that clear keeps.
  silencedSoundNumbers.shrink_to_fit();
  silencedSoundCount = 0;
  defaultFontEffect = 2;
  textWindowGroupCount = 0;
  textWindowGroup.fill(0);
  scriptTimers.fill(0);
  selectNormalColour = 0x030303;
  selectFocusColour = 0xFFFFFF;
  selectChosenNormalColour = -1;
  selectChosenFocusColour = -1;
  selectModeKind = 0;
  selectModeValue1 = 0;
  selectModeValue2 = 0;
  selectPositionLayer = 0;
  selectPositionX = 0;
  selectPositionY = 0;
  selectPositionStepX = 0;
  selectPositionStepY = 30;
  windowWidth = 640;
  windowHeight = 480;
  keepVoicesAtKeyIn = 0;
  // Passing null through the setter also lets go of any cursor held before.
  SetNormalCursor(nullptr);  // the standard arrow
  SetSelectCursor(nullptr);
  normalCursorFile.fill(0);
  selectCursorFile.fill(0);
  defaultNormalCursorFile.fill(0);
  defaultSelectCursorFile.fill(0);
  transitionWaitType = 0;
  saveDataIndexCommentStartLength = 0;
  saveDataIntoSelectPointData = 0;
  saveDataIntoHistoryData = 1;
  historyStringVisibleCompleteOnly = 0;
  saveDataDirectory.clear();
  fileWriteFalseContinue = 0;
  historyRowsMargin = 30;
  historySoundIconPositionType = 9;
  historySoundIconX = 0;
  historySoundIconY = 0;
  popmenuDisableViewMode = 0;
  popmenuDisableHistoryMode = 0;
  popupMenuOffForSubMenu = 0;
  popupMenuOffWhileWindowHidden = 0;
  skipDrawSmooth = 0;
  selectIdAutoSet = 0;
  fontShadowThickSize = 2;
  fontBorderThickSize = 2;
  saveDataIntoKeyWaitIconNumber = 0;
  saveDataIntoMouseCursor = 0;
  saveDataWithoutScriptData = 0;
  historyExitToNext = 0;
  saveDataWithoutGraphicTransmittance.clear();
  saveDataWithoutGraphicLayer.clear();
  spriteWithoutGraphicAttribute.clear();
  playTimeSeconds = 0;
  // This run's play time counts from this call.
  playStartTick = platform::TimeGetTime();
  cursorAutoHideMs = 0;
  autoModeCancelLKey = 1;
  alreadySkipModeCancelLKey = 1;
  skipModeCancelLKey = 1;
  alreadyReadColour = -1;
  renderModeInEffect = 0;
  renderMode = 0;
  keepDesktopResolution = 0;
  waitForVerticalSync = 0;
  SetProtagonistName({});
  return true;
}

std::string SystemRecord::GetGlobalString(int index) const {
  // Out-of-range indexes are rejected before the lock is taken.
  if (index < 0 || index >= GlobalStringCount) return {};
  std::lock_guard<std::mutex> guard(stringLock);
  // An index inside the range but past the vector's end has never been given a text and reads as
  // empty.
  if (static_cast<size_t>(index) >= globalStrings.size()) return {};
  return globalStrings[static_cast<size_t>(index)];
}

void SystemRecord::SetGlobalString(int index, std::string_view bytes) {
  if (index < 0 || index >= GlobalStringCount) return;
  std::lock_guard<std::mutex> guard(stringLock);
  const auto at = static_cast<size_t>(index);
  if (at >= globalStrings.size()) {
    // An empty text past the end does not grow the vector: with 3 entries, Set(5, "") changes
    // nothing, while Set(5, "a") resizes to 6.
    if (bytes.empty()) return;
    globalStrings.resize(at + 1);
  }
  globalStrings[at].assign(bytes);
}

std::vector<std::pair<int, std::string>> SystemRecord::NonEmptyGlobalStrings() const {
  std::vector<std::pair<int, std::string>> texts;
  std::lock_guard<std::mutex> guard(stringLock);
  for (size_t i = 0; i < globalStrings.size(); ++i)
    if (!globalStrings[i].empty()) texts.emplace_back(static_cast<int>(i), globalStrings[i]);
  return texts;
}

std::string SystemRecord::GetProtagonistName() const {
  std::lock_guard<std::mutex> guard(stringLock);
  return protagonistName;
}

void SystemRecord::SetProtagonistName(std::string_view bytes) {
  std::lock_guard<std::mutex> guard(stringLock);
  protagonistName.assign(bytes);
}

CursorHandle SystemRecord::NormalCursor() const {
  std::lock_guard<std::mutex> guard(cursorLock);
  return normalCursor;
}

CursorHandle SystemRecord::SelectCursor() const {
  std::lock_guard<std::mutex> guard(cursorLock);
  return selectCursor;
}

void SystemRecord::SetNormalCursor(CursorHandle cursor) { ReplaceCursor(cursorLock, normalCursor, std::move(cursor)); }

void SystemRecord::SetSelectCursor(CursorHandle cursor) { ReplaceCursor(cursorLock, selectCursor, std::move(cursor)); }

void SystemRecord::ReloadCursors() {
  // A null result from LoadCursorFile leaves the cursor in place.
  if (CursorHandle cursor = LoadCursorFile(CursorFileToLoad(normalCursorFile, defaultNormalCursorFile)))
    SetNormalCursor(std::move(cursor));
  if (CursorHandle cursor = LoadCursorFile(CursorFileToLoad(selectCursorFile, defaultSelectCursorFile)))
    SetSelectCursor(std::move(cursor));
}

// Stops before a character that would pass the 259th byte or that is cut off at the end of name:
// after 258 bytes, a lead byte gives 258 + 2 = 260 > 259, so 258 bytes are kept; a lone lead byte
// at the end is dropped.
void StoreCursorFileName(std::array<char, CursorFileNameSize>& buffer, std::string_view name) {
  size_t length = 0;
  while (length < name.size()) {
    const size_t step = platform::IsLeadByte(static_cast<uint8_t>(name[length])) ? 2 : 1;
    if (length + step > buffer.size() - 1 || length + step > name.size()) break;
    length += step;
  }
  // Zeroing the whole buffer first gives the terminating zero and clears bytes left by a longer
  // earlier name.
  buffer.fill('\0');
  name.copy(buffer.data(), length);
}

}  // namespace core
