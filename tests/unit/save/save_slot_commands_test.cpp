// The slot commands' decisions that need the interpreter's state: saving inside a choice or a menu script
// copies the checkpoint, and a load request reaches the run loop and the waiting listeners.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "save/commands/save_commands.h"
#include "save/save_slot_preview.h"
#include "unit/save/save_file_image.h"
#include "unit/save/save_fixture.h"
#include "window/game_window.h"

namespace {

using savetest::CommandArguments;

// The load test sets the record's load request and slot, which ResetSettings leaves alone, so they
// are cleared here.
class SaveSlotCommandsTest : public savetest::SaveTest {
 protected:
  void TearDown() override {
    core::systemRecord.loadRequest = 0;
    core::systemRecord.loadSlot = 0;
    SaveTest::TearDown();
  }
  // The read's result is ignored; the comment is whatever the read left in the string, read with a
  // buffer of 256.
  std::string CommentOf(int32_t slot) {
    std::string comment;
    (void)save::ReadSaveSlotComment(slot, comment, 256);
    return comment;
  }
};

TEST_F(SaveSlotCommandsTest, InsideAChoiceOrAMenuTheCheckpointIsSaved) {
  // The cases set two states: this frame's menu flag and the context's choice kind.
  script::ScriptFrame* frame = context->PushFrame();
  const std::vector<uint8_t> checkpoint = savetest::BuildSaveFileImage({.comment = "before the menu"});
  struct Case {
    const char* name;
    int32_t choiceKind;
    uint8_t menuFrame;
    bool checkpointCopied;
  };
  // Only live state, with no choice and no menu frame, saves fresh; a Select choice, a MouseSelect
  // choice or a menu script each copy the checkpoint.
  const Case cases[] = {
      {"live state", 0, 0, false},
      {"a Select choice", 1, 0, true},
      {"a MouseSelect choice", 2, 0, true},
      {"a menu script", 0, 1, true},
  };
  for (const Case& c : cases) {
    // Each pass writes the checkpoint again, so every case starts from the same file.
    folder.Write("savedata.---", checkpoint);
    context->activeChoiceKind = c.choiceKind;
    frame->menuFrame = c.menuFrame;
    (void)save::SaveDataSaveCommand(*context, CommandArguments().Int(6).Text("my save").Get());
    const std::vector<uint8_t> slot = folder.Read("savedata.006");
    // The bytes from 72 onward match the checkpoint only when it was copied.
    EXPECT_EQ(std::equal(checkpoint.begin() + 72, checkpoint.end(), slot.begin() + 72), c.checkpointCopied) << c.name;
    // Either way, the slot ends up with the command's comment.
    EXPECT_EQ(CommentOf(6), "my save") << c.name;
  }

  // Without a checkpoint nothing is copied and no comment is put on the slot's old file.
  std::filesystem::remove(folder.path() / "savedata.---");
  const std::vector<uint8_t> before = folder.Read("savedata.006");
  (void)save::SaveDataSaveCommand(*context, CommandArguments().Int(6).Text("lost").Get());
  EXPECT_EQ(folder.Read("savedata.006"), before);
  context->activeChoiceKind = 0;
}

// Counts the WM_DESTROY messages that reach it.
class CountingListener : public window::InputListener {
 public:
  // The listener is registered as a select-areas listener, and only a destroy with both parameters
  // zero counts.
  CountingListener() : InputListener(SelectAreasKind) {}
  platform::LResult HandleMessage(platform::WindowHandle, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) override {
    if (message == platform::WmDestroy && wParam == 0 && lParam == 0) ++destroys;
    return 0;
  }
  int destroys = 0;
};

TEST_F(SaveSlotCommandsTest, ALoadIsRequestedOnlyForAnExistingSlot) {
  CountingListener listener;
  window::GameWindow& game = window::gameWindow;
  ASSERT_TRUE(game.AddListener(&listener));
  core::SystemRecord& record = core::systemRecord;
  folder.MakeFolder("savedata.003");
  // A negative slot, a missing slot and a directory named like slot 3 each request nothing and
  // send no message.
  for (int32_t slot : {-1, 2, 3}) {
    (void)save::SaveDataLoadCommand(*context, CommandArguments().Int(slot).Get());
    EXPECT_EQ(record.loadRequest, 0) << slot;
  }
  EXPECT_EQ(listener.destroys, 0);

  folder.Write("savedata.002", savetest::BuildSaveFileImage({}));
  (void)save::SaveDataLoadCommand(*context, CommandArguments().Int(2).Get());
  // Once slot 2 exists, the record holds the request and its slot.
  EXPECT_EQ(record.loadRequest, 1);
  EXPECT_EQ(record.loadSlot, 2);
  EXPECT_EQ(listener.destroys, 1) << "the command that waits ends";
  (void)game.RemoveListener(&listener);
}

TEST_F(SaveSlotCommandsTest, CopyCommentAndThumbnailNeedTheirArguments) {
  folder.Write("savedata.001", savetest::BuildSaveFileImage({.comment = "one"}));
  (void)save::SaveDataCopyCommand(*context, CommandArguments().Int(1).Get());
  EXPECT_FALSE(folder.Exists("savedata.000")) << "one argument copies nothing";
  (void)save::SaveDataCopyCommand(*context, CommandArguments().Int(1).Int(2).Get());
  EXPECT_EQ(folder.Read("savedata.002"), folder.Read("savedata.001"));
  (void)save::SaveDataCopyCommand(*context, CommandArguments().Int(9).Int(2).Get());
  EXPECT_EQ(CommentOf(2), "one") << "no source, nothing copied";

  (void)save::SaveDataCommentChangeCommand(*context, CommandArguments().Int(2).Get());
  (void)save::SaveDataCommentChangeCommand(*context, CommandArguments().Int(2).Int(5).Get());
  EXPECT_EQ(CommentOf(2), "one") << "no text, no change";
  (void)save::SaveDataCommentChangeCommand(*context, CommandArguments().Int(2).Text("").Get());
  EXPECT_EQ(CommentOf(2), "") << "an empty text is a comment too";

  const std::vector<uint8_t> before = folder.Read("savedata.002");
  (void)save::SaveDataThumbnailChangeCommand(*context, CommandArguments().Int(2).Text("").Get());
  EXPECT_EQ(folder.Read("savedata.002"), before);

  (void)save::IndexCommand(*context, CommandArguments().Text("scene").Get());
  EXPECT_EQ(context->sceneIndex, "scene");
  (void)save::IndexCommand(*context, CommandArguments().Get());
  EXPECT_FALSE(context->sceneIndex.has_value());
}

}  // namespace
