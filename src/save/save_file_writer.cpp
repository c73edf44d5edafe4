/*
 * Builds a whole save file in memory and hands it to the slot file layer, which replaces the
 * target file whole. BuildSaveFile reserves 72 zero bytes for the header, then appends each
 * section in turn, recording its offset and length in a SaveSlotHeader. Only at the end does it
 * encode that header over the reserved bytes. WriteSaveFile wraps the build between hiding the
 * mode icons and updating them again. The slot and named-file entry points only choose the path.
 */
#include "save/save_file_writer.h"

#include <cstdio>
#include <span>
#include <string>

#include "core/system_record.h"
#include "platform/codepage.h"
#include "platform/window.h"
#include "save/history_section.h"
#include "save/save_slot_files.h"
#include "save/save_slot_header.h"
#include "save/save_thumbnail.h"
#include "save/state_image.h"
#include "script/script_context.h"
#include "text/mode_icons.h"
#include "window/game_window.h"

namespace save {
namespace {

// Appends a text with its zero; the section covers both.
SaveSection AppendTextSection(std::vector<uint8_t>& file, std::string_view text) {
  // The offset is where the text begins: on a 72-byte file, "abc" gives {72, 4}, and the next
  // section starts at 76.
  const auto offset = static_cast<uint32_t>(file.size());
  file.insert(file.end(), text.begin(), text.end());
  file.push_back(0);
  return {offset, static_cast<uint32_t>(text.size() + 1)};
}

// The text up to its first zero, at most limit bytes.
std::string_view Bounded(std::string_view text, size_t limit) {
  // A zero inside the text ends it first, then the limit applies: "ab\0cd" with limit 1 gives "a".
  text = text.substr(0, text.find('\0'));
  return text.substr(0, limit);
}

// The length of everything appended since `offset`, which callers take before appending; an append
// of nothing gives 0.
uint32_t SectionLengthFrom(const std::vector<uint8_t>& file, uint32_t offset) {
  return static_cast<uint32_t>(file.size() - offset);
}

}  // namespace

void HideModeIcons(script::ScriptContext& context) {
  for (int32_t icon : {text::AutoModeIcon, text::AlreadySkipModeIcon, text::SkipModeIcon, text::AlreadyReadIcon})
    text::HideModeIcon(context.layerManager, icon);
}

// Prefers the live window's title, converted from UTF-8 to the code page, and falls back to the
// stored title when there is no window or its title cannot be read.
std::string GameWindowTitle() {
  const window::GameWindow& game = window::gameWindow;
  std::string utf8;
  std::string title = game.window != nullptr && platform::GetWindowTitle(game.window, utf8)
                          ? platform::FromUtf8(utf8)
                          : game.title;
  return std::string(Bounded(title, TitleLimit));
}

bool BuildSaveFile(std::string_view path, script::ScriptContext& context, std::optional<std::string_view> comment,
                   std::vector<uint8_t>& file) {
  const core::SystemRecord& record = core::systemRecord;
  SaveSlotHeader header;
  // Every section lands after these 72 zero bytes, which are overwritten by the encoded header
  // once all pairs are known.
  file.assign(SaveSlotHeaderSize, 0);

  header.comment = AppendTextSection(file, Bounded(comment.value_or(""), CommentLimit));
  // Without a scene index the pair stays {0, 0}, which readers take as absent.
  if (context.sceneIndex.has_value()) header.sceneIndex = AppendTextSection(file, Bounded(*context.sceneIndex, SIZE_MAX));
  header.title = AppendTextSection(file, GameWindowTitle());

  std::vector<uint8_t> thumbnail;
  // The offset is taken before the capture, so a failed capture leaves a section of length 0,
  // which SectionInside treats as absent.
  header.thumbnail.offset = static_cast<uint32_t>(file.size());
  if (CaptureThumbnail(thumbnail)) file.insert(file.end(), thumbnail.begin(), thumbnail.end());
  header.thumbnail.length = SectionLengthFrom(file, header.thumbnail.offset);

  header.stateImage.offset = static_cast<uint32_t>(file.size());
  if (!WriteStateImage(context, file)) {
    std::fprintf(stderr, "save: the state image could not be written\n");
    return false;
  }
  // The header's offsets and lengths are 32-bit, so the size is checked after each section whose
  // length is not bounded here.
  if (file.size() > UINT32_MAX) return false;
  header.stateImage.length = SectionLengthFrom(file, header.stateImage.offset);

  header.history.offset = static_cast<uint32_t>(file.size());
  // When the history is not saved the pair is {offset, 0}.
  if (record.saveDataIntoHistoryData != 0) AppendHistoryEntries(HistoryEntriesToSave(context), file);
  if (file.size() > UINT32_MAX) return false;
  header.history.length = SectionLengthFrom(file, header.history.offset);

  // The select-point save travels with every other save, so that loading it can bring the choice back.
  const std::string selectPointPath = SaveSlotFileName(0);
  // Skipped when slot 0 itself is written, so it never embeds itself; a missing slot 0 file leaves
  // the section with length 0.
  if (record.saveDataIntoSelectPointData != 0 && path != selectPointPath) {
    header.selectPoint.offset = static_cast<uint32_t>(file.size());
    std::vector<uint8_t> selectPoint;
    if (ReadSaveFileBytes(selectPointPath, selectPoint)) file.insert(file.end(), selectPoint.begin(), selectPoint.end());
    if (file.size() > UINT32_MAX) return false;
    header.selectPoint.length = SectionLengthFrom(file, header.selectPoint.offset);
  }

  const auto bytes = EncodeSaveSlotHeader(header);
  // Overwrites the 72 reserved bytes; the file is never shorter than that here.
  std::copy(bytes.begin(), bytes.end(), file.begin());
  return true;
}

bool WriteSaveFile(std::string_view path, script::ScriptContext& context, std::optional<std::string_view> comment) {
  // The icons are not part of the scene the thumbnail shows.
  HideModeIcons(context);
  std::vector<uint8_t> file;
  // The file is written only when the build succeeded, and the icons are updated again on either
  // outcome.
  bool written = BuildSaveFile(path, context, comment, file) && ReplaceSaveFileBytes(path, file);
  if (!written)
    std::fprintf(stderr, "save: %.*s was not written\n", static_cast<int>(path.size()), path.data());
  text::UpdateModeIcons(context.layerManager);
  return written;
}

bool SaveToSlot(int32_t slot, script::ScriptContext& context) {
  return WriteSaveFile(SaveSlotFileName(slot), context, std::nullopt);
}

bool SaveToSlotWithComment(int32_t slot, script::ScriptContext& context, std::string_view comment) {
  return WriteSaveFile(SaveSlotFileName(slot), context, comment);
}

bool SaveToNamedFile(std::string_view name, script::ScriptContext& context, std::optional<std::string_view> comment) {
  return WriteSaveFile(SaveFileName(name), context, comment);
}

bool InsideChoiceOrMenu(const script::ScriptContext& context) {
  return context.activeChoiceKind == 1 || context.activeChoiceKind == 2 ||
         (context.topFrame != nullptr && context.topFrame->menuFrame == 1);
}

}  // namespace save
