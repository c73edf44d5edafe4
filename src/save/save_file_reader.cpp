/*
 * Checks save files and loads them. CheckSaveFile tests the header and every section range it will
 * use, and returns an empty text when the file is sound or else a reason. ReadSaveFile reads the
 * bytes, runs those checks, and resumes the state image. Only then does it restore the scene
 * index, window title and history, rewrite slot 0 from an embedded select-point save, and redraw.
 * SaveSlotLoadable runs the same read and checks without changing any state. Each refusal prints a
 * line on standard error and shows a warning box.
 */
#include "save/save_file_reader.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/system_record.h"
#include "graphics/layer_manager.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/edition.h"
#include "resources/save_texts.h"
#include "save/history_section.h"
#include "save/save_file_writer.h"
#include "save/save_slot_files.h"
#include "save/save_slot_header.h"
#include "save/state_image.h"
#include "script/script_context.h"
#include "window/game_window.h"

namespace save {
namespace {

// The embedded select-point save is taken only from a file that is not slot 0 itself.
bool EmbedsSelectPoint(const SaveSlotHeader& header, std::string_view path) {
  // An embedded save is used only when the system flag is set and both the offset and the length
  // of its pair are nonzero.
  return core::systemRecord.saveDataIntoSelectPointData != 0 && header.selectPoint.offset > 0 &&
         header.selectPoint.length > 0 && path != SaveSlotFileName(0);
}

void ShowRefusal(std::string_view path, std::string_view reason) {
  std::fprintf(stderr, "load refused: %.*s: %.*s\n", static_cast<int>(path.size()), path.data(),
               static_cast<int>(reason.size()), reason.data());
  // The box shows the edition's refusal text, then the path converted to UTF-8, then the reason,
  // each on its own line.
  std::string text(resources::Pick(resources::LoadRefusedText));
  text += "\n";
  text += platform::ToUtf8(path);
  text += "\n";
  text += reason;
  (void)platform::MessageBox(window::gameWindow.window, text, resources::LoadRefusedCaption,
                             platform::MbOk | platform::MbIconWarning | platform::MbTopmost);
}

// Whole window dirty, composed and presented now (nothing shows while drawing is stopped).
void RedrawWholeWindow() {
  window::GameWindow& game = window::gameWindow;
  if (game.layerManager != nullptr) game.layerManager->DirtyAll();
  (void)game.ComposeAndPresent();
}

}  // namespace

std::string CheckSaveFile(std::span<const uint8_t> file, std::string_view path) {
  // A file of exactly the header's size is refused as well, since it has no bytes after the
  // header.
  if (file.size() <= SaveSlotHeaderSize) return "the file is too short";
  if (!HasSaveSlotSignature(file)) return "the file is not a save file of this program";
  const SaveSlotHeader header = DecodeSaveSlotHeader(file);
  if (!SectionInside(header.stateImage, file.size())) return "the state image lies outside the file";
  // An offset of 0 marks a file without a scene index, so only a nonzero offset is range-checked.
  if (header.sceneIndex.offset != 0 && !platform::RangeInside(header.sceneIndex.offset, header.sceneIndex.length,
                                                              file.size()))
    return "the scene index text lies outside the file";
  if (header.title.length != 0 && !SectionInside(header.title, file.size()))
    return "the window title lies outside the file";
  // The history is checked only under the same flag that later restores it, and only when its
  // length is nonzero.
  if (core::systemRecord.saveDataIntoHistoryData != 0 && header.history.length != 0) {
    if (!SectionInside(header.history, file.size())) return "the history lies outside the file";
    if (!HistorySectionSound(SectionBytes(file, header.history))) return "the history is damaged";
  }
  if (EmbedsSelectPoint(header, path) && !SectionInside(header.selectPoint, file.size()))
    return "the select-point save lies outside the file";
  return {};
}

bool ReadSaveFile(std::string_view path, script::ScriptContext& context) {
  std::vector<uint8_t> file;
  if (!ReadSaveFileBytes(path, file)) {
    ShowRefusal(path, "the file cannot be read");
    return false;
  }
  std::string reason = CheckSaveFile(file, path);
  const SaveSlotHeader header = DecodeSaveSlotHeader(file);
  // A failed resume that gives no reason still gets one, so every refusal shows a reason. The
  // header decoded above is used only when the reason stays empty.
  if (reason.empty() && !ResumeStateImage(context, file, header.stateImage.offset, reason) && reason.empty())
    reason = "the state image cannot be read";
  if (!reason.empty()) {
    ShowRefusal(path, reason);
    return false;
  }

  // The state image is in place: the rest of the file follows.
  core::SystemRecord& record = core::systemRecord;
  // Once the state image is in place, auto mode, already-skip mode and the executed flag are
  // cleared and the mode icons hidden, before the other sections are restored.
  record.autoMode = 0;
  record.alreadySkipMode = 0;
  context.alreadyExecuted = 0;
  HideModeIcons(context);
  if (context.layerManager != nullptr) context.layerManager->ReleaseWorkSurfaces();

  if (header.sceneIndex.offset != 0) {
    context.sceneIndex =
        SectionText(std::span<const uint8_t>(file).subspan(header.sceneIndex.offset, header.sceneIndex.length), SIZE_MAX);
  } else {
    context.sceneIndex.reset();
  }
  // A file without a title keeps the one shown.
  if (header.title.length != 0) {
    const std::string title = SectionText(SectionBytes(file, header.title), TitleLimit);
    if (window::gameWindow.window != nullptr)
      (void)platform::SetWindowTitle(window::gameWindow.window, platform::ToUtf8(title));
  }
  // Entries go into the ring oldest first. The section was found sound in CheckSaveFile, so none
  // is skipped.
  if (record.saveDataIntoHistoryData != 0)
    ForEachHistoryEntry(SectionBytes(file, header.history),
                        [&](const HistoryEntryImage& entry) { RestoreHistoryEntry(context, entry); });

  (void)DeleteSaveSlot(0);
  // A failure to write slot 0 is only logged, and the load still counts as done.
  if (EmbedsSelectPoint(header, path) &&
      !ReplaceSaveFileBytes(SaveSlotFileName(0), SectionBytes(file, header.selectPoint)))
    std::fprintf(stderr, "load: the select-point save could not be written back\n");

  RedrawWholeWindow();
  return true;
}

bool LoadFromSlot(int32_t slot, script::ScriptContext& context) { return ReadSaveFile(SaveSlotFileName(slot), context); }

// The same read and checks as ReadSaveFile, with the same refusal box, but no state changes, so a
// caller can refuse a slot before it acts.
bool SaveSlotLoadable(int32_t slot) {
  const std::string path = SaveSlotFileName(slot);
  std::vector<uint8_t> file;
  if (!ReadSaveFileBytes(path, file)) {
    ShowRefusal(path, "the file cannot be read");
    return false;
  }
  const std::string reason = CheckSaveFile(file, path);
  if (reason.empty()) return true;
  ShowRefusal(path, reason);
  return false;
}

}  // namespace save
