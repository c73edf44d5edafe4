// The call stack of the script context and the variable tables, through the context's public operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_context.h"
#include "script/variables.h"

namespace script {
namespace {

// Each test builds its own context on the heap, so the frames it pushes never reach another test's
// stack.
std::unique_ptr<ScriptContext> NewContext() { return std::make_unique<ScriptContext>(); }

// The frames from bottom to top, following callee links, checked against the caller links on the way.
std::vector<ScriptFrame*> StackBottomUp(const ScriptContext& context) {
  std::vector<ScriptFrame*> frames;
  ScriptFrame* previous = nullptr;
  for (ScriptFrame* frame = context.bottomFrame; frame != nullptr; frame = frame->callee) {
    // Each frame's caller link must name the frame reached just before it, with the bottom frame's
    // caller null, so a stale back link is reported here rather than passing as a right-looking
    // list.
    EXPECT_EQ(frame->caller, previous);
    frames.push_back(frame);
    previous = frame;
  }
  // After the walk, previous holds the last frame reached through callee links, so topFrame must
  // equal it; on an empty stack both are null.
  EXPECT_EQ(context.topFrame, previous);
  return frames;
}

TEST(ContextFrames, FirstFrameIsBottomAndTopAndPoppingItEmptiesTheStack) {
  auto context = NewContext();
  ScriptFrame* frame = context->PushFrame();
  EXPECT_EQ(context->bottomFrame, frame);
  EXPECT_EQ(context->topFrame, frame);
  // A fresh frame holds no code, and with codeCount 0 it already counts as ended.
  EXPECT_EQ(frame->codeCount, 0);
  EXPECT_TRUE(frame->HasEnded());

  // The only frame is both bottom and top, so popping it must clear both ends of the stack.
  EXPECT_TRUE(context->PopFrame(frame));
  EXPECT_EQ(context->bottomFrame, nullptr);
  EXPECT_EQ(context->topFrame, nullptr);
}

TEST(ContextFrames, PoppingAnyPositionRelinksTheNeighbours) {
  struct Case {
    const char* name;
    int popIndex;  // of frames 0 (bottom) .. 2 (top)
    std::vector<int> remaining;
  };
  const Case cases[] = {
      {"bottom", 0, {1, 2}},
      {"middle", 1, {0, 2}},
      {"top", 2, {0, 1}},
  };
  // Each case pushes three frames on a fresh context and pops one, so the bottom, middle and top
  // positions are each tested.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto context = NewContext();
    std::vector<ScriptFrame*> pushed = {context->PushFrame(), context->PushFrame(), context->PushFrame()};
    EXPECT_TRUE(context->PopFrame(pushed[static_cast<size_t>(c.popIndex)]));
    std::vector<ScriptFrame*> expected;
    for (int index : c.remaining) expected.push_back(pushed[static_cast<size_t>(index)]);
    // StackBottomUp checks links in both directions, so a pop that fixes callee links but leaves a
    // caller link pointing at the removed frame still fails.
    EXPECT_EQ(StackBottomUp(*context), expected);
  }
}

TEST(ContextFrames, PoppingAFrameNotInTheStackChangesNothing) {
  auto context = NewContext();
  auto other = NewContext();
  ScriptFrame* bottom = context->PushFrame();
  ScriptFrame* top = context->PushFrame();
  ScriptFrame* stranger = other->PushFrame();

  // A frame pushed on another context is not in this stack, so PopFrame returns false and must not
  // unlink it from its own stack, as the check on other's topFrame confirms; a null frame is
  // refused the same way.
  EXPECT_FALSE(context->PopFrame(stranger));
  EXPECT_FALSE(context->PopFrame(nullptr));
  EXPECT_EQ(StackBottomUp(*context), (std::vector<ScriptFrame*>{bottom, top}));
  EXPECT_EQ(other->topFrame, stranger);
}

TEST(ContextFrames, NewFrameInheritsSkipModeAndMenuMarksOnly) {
  auto context = NewContext();
  ScriptFrame* caller = context->PushFrame();
  caller->frameSkipMode = 2;
  caller->subMenuEnabled = 1;
  caller->menuFrame = 1;
  caller->pc = 7;
  caller->nextPc = 9;
  caller->selectId = 4;
  caller->selectIdSet = 1;
  caller->pendingAssignment = 1;
  caller->pendingTarget = 3;
  caller->strOutProgress[0] = 5;

  // PushFrame copies only frameSkipMode, subMenuEnabled and menuFrame from the current top;
  // program counters, choice state, the pending assignment, text output progress, read marks and
  // script name all start empty.
  ScriptFrame* callee = context->PushFrame();
  EXPECT_EQ(callee->caller, caller);
  EXPECT_EQ(caller->callee, callee);
  EXPECT_EQ(callee->frameSkipMode, 2);
  EXPECT_EQ(callee->subMenuEnabled, 1);
  EXPECT_EQ(callee->menuFrame, 1);
  EXPECT_EQ(callee->pc, 0);
  EXPECT_EQ(callee->nextPc, 0);
  EXPECT_EQ(callee->selectId, 0);
  EXPECT_EQ(callee->selectIdSet, 0);
  EXPECT_EQ(callee->pendingAssignment, 0);
  EXPECT_EQ(callee->pendingTarget, 0);
  EXPECT_EQ(callee->strOutProgress[0], 0);
  EXPECT_EQ(callee->seenMarks, nullptr);
  EXPECT_TRUE(callee->scriptName.empty());
}

TEST(ContextFrames, BottomFrameInheritsNothing) {
  auto context = NewContext();
  // With no top frame to copy from, the three inherited fields keep their zero start values.
  ScriptFrame* frame = context->PushFrame();
  EXPECT_EQ(frame->frameSkipMode, 0);
  EXPECT_EQ(frame->subMenuEnabled, 0);
  EXPECT_EQ(frame->menuFrame, 0);
}

TEST(ContextFrames, ReleaseClearsTheFrameButKeepsTheReadMarks) {
  auto context = NewContext();
  ScriptFrame* frame = context->PushFrame();
  uint8_t marks[3] = {1, 0, 1};
  CompiledScript script;
  // One code word and one record give codeCount 1 after Adopt; localCount is set on the script
  // before it is moved into the frame.
  script.SetTables({0}, {CodeRecord{}}, {});
  script.localCount = 2;
  // The frame keeps the marks array's address, not a copy, as the pointer comparison after Release
  // shows.
  frame->Adopt("a.mvs", std::move(script), marks, 3);
  EXPECT_EQ(frame->codeCount, 1);
  EXPECT_EQ(frame->localCount(), 2);
  // Index 1 lies within the two locals the script declared, so MakeLocal returns a slot.
  LocalVariable* local = frame->MakeLocal(1);
  ASSERT_NE(local, nullptr);
  local->type = LocalVariable::Text;
  local->text = "x";
  frame->pc = 1;
  frame->strOutProgress[3] = 2;
  frame->selectIdSet = 1;

  // Release clears code, locals, program counter, name and output and choice state, but seenMarks
  // still points at the caller's buffer, whose contents stay unchanged.
  frame->Release();
  EXPECT_EQ(frame->codeCount, 0);
  EXPECT_EQ(frame->pc, 0);
  EXPECT_EQ(frame->localCount(), 0);
  EXPECT_TRUE(frame->scriptName.empty());
  EXPECT_EQ(frame->strOutProgress[3], 0);
  EXPECT_EQ(frame->selectIdSet, 0);
  EXPECT_EQ(frame->seenMarks, marks);
  EXPECT_EQ(marks[0], 1);
}

TEST(ContextFrames, LocalClearDropsTypeValueAndText) {
  LocalVariable local;
  local.type = LocalVariable::Text;
  local.value = 9;
  local.text = "abc";
  // Clear resets all three fields, so a reused local shows no trace of its earlier type or text.
  local.Clear();
  EXPECT_EQ(local.type, LocalVariable::Unassigned);
  EXPECT_EQ(local.value, 0);
  EXPECT_TRUE(local.text.empty());
}

TEST(ContextFrames, StartValues) {
  auto context = NewContext();
  // A new context starts with these choice and history settings, the pause event present and set,
  // and the three named strings absent rather than empty.
  EXPECT_EQ(context->selectFunctionMask, 127);
  EXPECT_EQ(context->mouseSelectFunctionMask, 0);
  EXPECT_EQ(context->historyPageSize, 2);
  EXPECT_EQ(context->selectTransitionKind, 2);
  EXPECT_EQ(context->selectTransitionTime, -1);
  EXPECT_EQ(context->restrictedMode, 0);
  ASSERT_NE(context->pauseEvent, nullptr);
  EXPECT_TRUE(context->pauseEvent->IsSet());
  EXPECT_FALSE(context->tempGlobalString.has_value());
  EXPECT_FALSE(context->generalString.has_value());
  EXPECT_FALSE(context->sceneIndex.has_value());
}

TEST(ContextFrames, ResetRestoresChoiceTransitionAndKeyWaitIcon) {
  auto context = NewContext();
  context->selectTransitionKind = 7;
  context->selectTransitionTime = 300;
  context->keyWaitIconOn = 1;
  // Dropping pauseEvent first shows that Reset creates a new event in the set state instead of
  // relying on the old one.
  context->pauseEvent.reset();
  context->Reset();
  EXPECT_EQ(context->selectTransitionKind, 2);
  EXPECT_EQ(context->selectTransitionTime, -1);
  EXPECT_EQ(context->keyWaitIconOn, 0);
  ASSERT_NE(context->pauseEvent, nullptr);
  EXPECT_TRUE(context->pauseEvent->IsSet());
}

TEST(ContextFrames, SelectTextLayerWithoutLayerManagerChangesNothing) {
  auto context = NewContext();
  context->textLayerNumber = 3;
  // With no layer manager behind the context, SelectTextLayer returns false and changes neither
  // the layer number nor the layer pointer.
  EXPECT_FALSE(context->SelectTextLayer(10));
  EXPECT_EQ(context->textLayerNumber, 3);
  EXPECT_EQ(context->textLayer, nullptr);
}

TEST(ContextVariables, StringElementReadsEmptyAndMaterialisesOnce) {
  auto context = NewContext();
  // An element starts null and reads as empty text; Materialize creates its storage once and then
  // returns the same pointer, and Free makes the element null again.
  EXPECT_TRUE(context->String.IsNull(5));
  EXPECT_EQ(context->String.Get(5), "");
  std::string* element = context->String.Materialize(5);
  ASSERT_NE(element, nullptr);
  EXPECT_FALSE(context->String.IsNull(5));
  EXPECT_EQ(context->String.Materialize(5), element);
  context->String.Set(5, "abc");
  EXPECT_EQ(context->String.Get(5), "abc");
  context->String.Free(5);
  EXPECT_TRUE(context->String.IsNull(5));
}

// Texts at the ends of the table and on both sides of the places where its storage is divided are kept
// apart, listed in index order, and all made null again by FreeAll; a new context starts with every
// Flag element 0.
TEST(ContextVariables, StringTextsAcrossTheTableAndFreshFlags) {
  auto context = NewContext();
  // Flag is sampled every 1000 elements plus the last one instead of being read in full.
  for (size_t i = 0; i < context->Flag.size(); i += 1000) EXPECT_EQ(context->Flag[i], 0) << i;
  EXPECT_EQ(context->Flag[FlagCount - 1], 0);
  const std::vector<int32_t> indexes = {0, 255, 256, 511, 40000, StringCount - 1};
  // Each index gets text that names it, so a text read back under the wrong index would show.
  for (int32_t index : indexes) context->String.Set(index, "t" + std::to_string(index));
  for (int32_t index : indexes) EXPECT_EQ(context->String.Get(index), "t" + std::to_string(index));
  // The neighbours of the written indexes must stay null, so setting one element never
  // materialises the next.
  for (int32_t index : {1, 254, 257, 512, StringCount - 2}) EXPECT_TRUE(context->String.IsNull(index)) << index;
  std::vector<int32_t> listed;
  context->String.ForEachText([&](int32_t index, std::string_view text) {
    listed.push_back(index);
    EXPECT_EQ(text, "t" + std::to_string(index));
  });
  // The indexes are listed in ascending order, so this equality also shows that ForEachText visits
  // in index order and skips null elements.
  EXPECT_EQ(listed, indexes);
  context->String.FreeAll();
  for (int32_t index : indexes) EXPECT_TRUE(context->String.IsNull(index)) << index;
  // After FreeAll no element has text left, so any call of this callback is a failure.
  context->String.ForEachText([](int32_t index, std::string_view) { ADD_FAILURE() << index; });
}

TEST(ContextVariables, StringIndexesOutsideTheTableAreIgnored) {
  auto context = NewContext();
  // For negative, one-past-the-end and both int32 extremes, Materialize gives null, Set does
  // nothing, and reads see empty, null text.
  for (int32_t index : {-1, StringCount, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(context->String.Materialize(index), nullptr);
    context->String.Set(index, "x");
    EXPECT_EQ(context->String.Get(index), "");
    EXPECT_TRUE(context->String.IsNull(index));
  }
}

TEST(ContextVariables, TableNamesAndIndexRanges) {
  struct Case {
    std::string_view name;
    VariableTable table;
    int32_t lastValid;
  };
  // The last valid index is 65535 for Flag and String and 9999 for the Global tables; the checks
  // one past it and at -1 fix both ends of each range.
  const Case cases[] = {
      {"Flag", VariableTable::Flag, 65535},
      {"GlobalFlag", VariableTable::GlobalFlag, 9999},
      {"String", VariableTable::String, 65535},
      {"GlobalString", VariableTable::GlobalString, 9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TableOfName(c.name), c.table);
    EXPECT_TRUE(IsValidIndex(c.table, 0));
    EXPECT_TRUE(IsValidIndex(c.table, c.lastValid));
    EXPECT_FALSE(IsValidIndex(c.table, c.lastValid + 1));
    EXPECT_FALSE(IsValidIndex(c.table, -1));
  }
  // Names match whole and case-sensitively, so a lower-case name or one with an extra letter gives
  // None.
  EXPECT_EQ(TableOfName("flag"), VariableTable::None);
  EXPECT_EQ(TableOfName("Flags"), VariableTable::None);
}

TEST(ContextVariables, NamedStringsByName) {
  auto context = NewContext();
  // "主人公" and "汎用文字変数" in Shift-JIS bytes.
  const std::string protagonist = "\x8e\xe5\x90\x6c\x8c\xf6";
  const std::string general = "\x94\xc4\x97\x70\x95\xb6\x8e\x9a\x95\xcf\x90\x94";
  // Named strings are found by their exact bytes; tempglobalstring matches only in lower case.
  EXPECT_EQ(NamedStringOfName(protagonist), NamedString::Protagonist);
  EXPECT_EQ(NamedStringOfName(general), NamedString::General);
  EXPECT_EQ(NamedStringOfName("tempglobalstring"), NamedString::TempGlobal);
  EXPECT_EQ(NamedStringOfName("TempGlobalString"), NamedString::None);
  EXPECT_EQ(NamedStringOfName("String"), NamedString::None);

  // A named string starts absent; writing empty text makes it present but empty, and None reads as
  // absent.
  EXPECT_FALSE(ReadNamedString(*context, NamedString::TempGlobal).has_value());
  WriteNamedString(*context, NamedString::TempGlobal, "t");
  WriteNamedString(*context, NamedString::General, "");
  EXPECT_EQ(ReadNamedString(*context, NamedString::TempGlobal), std::optional<std::string>("t"));
  EXPECT_EQ(ReadNamedString(*context, NamedString::General), std::optional<std::string>(""));
  EXPECT_FALSE(ReadNamedString(*context, NamedString::None).has_value());
}

}  // namespace
}  // namespace script
