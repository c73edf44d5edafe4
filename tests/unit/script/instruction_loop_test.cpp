// The instruction loop and the run loop on small compiled scripts, with recording command handlers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "script/command_table.h"
#include "core/system_record.h"
#include "script/engine_hooks.h"
#include "script/instruction_loop.h"
#include "script/script_context.h"
#include "support/script_writer.h"
#include "unit/script/compiler_box_capture.h"

namespace script {
namespace {

// What one call of a recording handler saw.
struct Call {
  // Name text of the command record at the frame's pc while the handler runs, or "?" when RecordAt
  // finds no record there.
  std::string command;
  // One entry per argument cell; ints and texts below are filled for the same arguments in the
  // same order, so index i in all three vectors means the same argument.
  std::vector<ArgumentCell::Kind> kinds;
  std::vector<int32_t> ints;
  std::vector<std::string> texts;
  // Copied from the context at the moment of the call, so tests can see what the read marks made
  // of this instruction.
  uint8_t alreadyExecuted = 0;
  bool skipping = false;
};

// Log shared by every test in the file; SetUp clears it, and Record appends one entry per handler
// call in call order.
std::vector<Call> calls;
// Results queued for the recording handler, used front first with one reaction per call; once the
// queue is empty, Record returns a null pointer.
std::deque<std::function<CommandResultPtr(ScriptContext&, const Arguments&)>> reactions;

// Replaces the handler of every name in recordedCommands. It logs what the call saw before running
// the next queued reaction, so a reaction that changes context state cannot alter the logged
// entry.
CommandResultPtr Record(ScriptContext& context, const Arguments& arguments) {
  Call call;
  const ScriptFrame* frame = context.topFrame;
  // The loop is expected to leave pc on the command word while the handler runs; the StrOut
  // reactions below rely on the same position.
  const CodeRecord* command = RecordAt(*frame, frame->pc);
  call.command = command != nullptr ? std::string(RecordText(*frame, *command)) : "?";
  // Each argument is read as an integer and as text whatever its kind, so the vectors stay
  // parallel even for Null cells.
  for (int32_t i = 0; i < arguments.Count(); ++i) {
    call.kinds.push_back(arguments.Cell(i).kind);
    call.ints.push_back(arguments.Int(i));
    call.texts.emplace_back(arguments.Text(i));
  }
  call.alreadyExecuted = context.alreadyExecuted;
  call.skipping = context.IsSkipping();
  calls.push_back(std::move(call));
  // A null pointer is what a handler returns when it gives no result; the pending-target test
  // shows a call made this way leaves its target unwritten.
  if (reactions.empty()) return nullptr;
  auto reaction = std::move(reactions.front());
  reactions.pop_front();
  return reaction(context, arguments);
}

// Commands whose handlers the tests replace: one that runs in restricted mode (Random), some that do
// not (Wait, KeyWait, SoundPlayWait), the text output family and "=".
const std::string_view recordedCommands[] = {"Random", "Wait", "KeyWait", "SoundPlayWait", "StrOut",
                                             "StrOutNW", "StrOutNWC", "=", "TimerStart"};

// Reaction that answers with an integer result, used to feed a value into the target before the
// call.
std::function<CommandResultPtr(ScriptContext&, const Arguments&)> Returns(int32_t value) {
  return [value](ScriptContext&, const Arguments&) { return CommandResult::MakeInteger(value); };
}
// Reaction that answers with a text result; the text is captured by value, so the lambda outlives
// the caller's string.
std::function<CommandResultPtr(ScriptContext&, const Arguments&)> ReturnsText(std::string text) {
  return [text](ScriptContext&, const Arguments&) { return CommandResult::MakeText(text); };
}
// Reaction with a result of type none, which the local-variable test expects to leave a local's
// value as it was.
std::function<CommandResultPtr(ScriptContext&, const Arguments&)> ReturnsNone() {
  return [](ScriptContext&, const Arguments&) { return CommandResult::MakeNone(); };
}
// Reaction that only runs a side effect on the context, such as raising a request flag, and then
// returns a null pointer as its result.
std::function<CommandResultPtr(ScriptContext&, const Arguments&)> Does(std::function<void(ScriptContext&)> action) {
  return [action](ScriptContext& context, const Arguments&) -> CommandResultPtr {
    action(context);
    return nullptr;
  };
}

// core::systemRecord is process-wide, so it is put back into one known state before and after
// every test; otherwise a flag, mode or request raised in one test would leak into the next.
void ResetSystemRecord() {
  core::SystemRecord& record = core::systemRecord;
  record.quitRequested = 0;
  record.loadRequest = 0;
  record.loadSlot = 0;
  record.restartRequest = 0;
  record.frameWindowClosed = 0;
  record.skipMode = 0;
  record.alreadySkipMode = 0;
  record.autoMode = 0;
  // All three cancel-key settings default to 1 here; NewInputCancelsModes overwrites them per
  // case.
  record.autoModeCancelLKey = 1;
  record.alreadySkipModeCancelLKey = 1;
  record.skipModeCancelLKey = 1;
  record.globalFlags.fill(0);
  record.SetGlobalString(9999, "");
  record.SetGlobalString(0, "");
  // Every input the tests touch gets held cleared and seen set to the current count; a test then
  // makes a new press by incrementing count after this point.
  for (PlayerInput input : {PlayerInput::Skip, PlayerInput::Decide, PlayerInput::WindowErase, PlayerInput::Left,
                            PlayerInput::Right, PlayerInput::Middle}) {
    InputCounter& counter = GameInputCounter(input);
    counter.held = 0;
    counter.seen = counter.count.load();
  }
}

// Fixture that routes the commands named in recordedCommands to Record and gives each test a new
// ScriptContext with no frames.
class InstructionLoop : public testing::Test {
 protected:
  // The handler swap happens in the order of recordedCommands, so saved[i] holds the previous
  // handler for recordedCommands[i]; TearDown depends on that index alignment.
  void SetUp() override {
    calls.clear();
    reactions.clear();
    ResetSystemRecord();
    for (std::string_view name : recordedCommands) saved.push_back(SwapCommandHandler(name, Record));
    context = std::make_unique<ScriptContext>();
  }
  // Restores each original handler by the same index, then drops the context before resetting the
  // system record again.
  void TearDown() override {
    for (size_t i = 0; i < std::size(recordedCommands); ++i) (void)SwapCommandHandler(recordedCommands[i], saved[i]);
    context.reset();
    ResetSystemRecord();
  }

  // Pushes a frame running the script.
  ScriptFrame* Push(ScriptWriter& script, int32_t localCount = 0, uint8_t* marks = nullptr, uint32_t markCount = 0,
                    std::string_view name = "test.mvs") {
    // The marks pointer is handed to the frame without copying;
    // ReadMarksAreCopiedIntoAlreadyExecutedAndSet checks the caller's vector afterwards, so the
    // buffer must outlive the run.
    ScriptFrame* frame = context->PushFrame();
    frame->Adopt(name, script.Locals(localCount).Script(), marks, markCount);
    return frame;
  }

  // Command names in the order their handlers were called, for whole-sequence comparisons.
  std::vector<std::string> CommandsCalled() const {
    std::vector<std::string> names;
    for (const Call& call : calls) names.push_back(call.command);
    return names;
  }

  // Replaced per test in SetUp; the assignment test also replaces it per run to start from an
  // empty context.
  std::unique_ptr<ScriptContext> context;
  // Handlers displaced by SetUp, index-aligned with recordedCommands; the assignment test takes
  // the real "=" handler from here.
  std::vector<CommandHandler> saved;
};

using Names = std::vector<std::string>;

// A label word as the first word must not stop the loop; pc equal to codeCount is how the tests
// tell that a frame ran to its end.
TEST_F(InstructionLoop, LabelFirstRunsAsNoOpAndTheFrameRunsToItsEnd) {
  ScriptWriter s;
  s.Label("*start");
  s.Call("Random");
  ScriptFrame* frame = Push(s);
  EXPECT_TRUE(context->RunFrame());
  EXPECT_EQ(CommandsCalled(), Names{"Random"});
  EXPECT_EQ(frame->pc, frame->codeCount);
}

// Each case puts a Target word before a single Random call, and the reaction's result must land in
// that target.
TEST_F(InstructionLoop, ResultGoesIntoTheTargetOfEachKind) {
  struct Case {
    const char* name;
    ScriptArg target;
    std::function<CommandResultPtr(ScriptContext&, const Arguments&)> result;
    std::function<void(ScriptContext&)> check;
  };
  // Two rows are not plain stores: a text result into a Flag stores 0, and an integer into a
  // String leaves an allocated empty text rather than null.
  const Case cases[] = {
      {"Flag[65535]", ScriptArg::Flag(65535), Returns(7),
       [](ScriptContext& c) { EXPECT_EQ(c.Flag[65535], 7); }},
      {"GlobalFlag[9999]", ScriptArg::GlobalFlag(9999), Returns(-4),
       [](ScriptContext&) { EXPECT_EQ(core::systemRecord.globalFlags[9999], -4); }},
      {"text into Flag[2] stores 0", ScriptArg::Flag(2), ReturnsText("a"),
       [](ScriptContext& c) { EXPECT_EQ(c.Flag[2], 0); }},
      {"String[3]", ScriptArg::String(3), ReturnsText("abc"),
       [](ScriptContext& c) { EXPECT_EQ(c.String.Get(3), "abc"); }},
      {"GlobalString[9999]", ScriptArg::GlobalString(9999),
       ReturnsText("g"), [](ScriptContext&) { EXPECT_EQ(core::systemRecord.GetGlobalString(9999), "g"); }},
      {"integer into String[4] makes it empty", ScriptArg::String(4),
       Returns(5), [](ScriptContext& c) {
         EXPECT_FALSE(c.String.IsNull(4));
         EXPECT_EQ(c.String.Get(4), "");
       }},
      {"tempglobalstring", ScriptArg::NamedString("tempglobalstring"),
       ReturnsText("t"), [](ScriptContext& c) { EXPECT_EQ(c.tempGlobalString, std::optional<std::string>("t")); }},
      {"unknown named string keeps nothing", ScriptArg::NamedString("String"),
       ReturnsText("t"), [](ScriptContext& c) { EXPECT_FALSE(c.tempGlobalString.has_value()); }},
  };
  // Cases share one context, so Flag[2] is preset to 99 to show the text case really writes 0, and
  // tempGlobalString is cleared before the named-string cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context->Flag[2] = 99;
    context->tempGlobalString.reset();
    ScriptWriter s;
    s.Target(c.target);
    s.Call("Random");
    reactions = {c.result};
    Push(s);
    EXPECT_TRUE(context->RunFrame());
    c.check(*context);
    // Clears the frame stack so the next case starts from an empty stack while keeping the same
    // context.
    context->PopAllFrames();
  }
}

// What a stored result can change: the variables the cases below write, the target record's type and
// value, the first local, and the boxes shown.
std::string StoredState(const ScriptContext& c, const ScriptFrame& frame, int32_t target,
                        const std::vector<std::string>& boxes) {
  // Folds everything a store could change into one string, so the "=" run and the Random run can
  // be compared with a single equality.
  std::string state = "Flag[3]=" + std::to_string(c.Flag[3]) +
                      " GlobalFlag[9999]=" + std::to_string(core::systemRecord.globalFlags[9999]) +
                      " String[4]=" + (c.String.IsNull(4) ? std::string("null") : std::string(c.String.Get(4))) +
                      " GlobalString[9999]=" + core::systemRecord.GetGlobalString(9999) +
                      " tempglobalstring=" + c.tempGlobalString.value_or("none");
  // The target record itself is part of the state, because storing into a local can retype its
  // record and storing into an integer constant rewrites its pool value.
  const CodeRecord& record = frame.script.Records()[static_cast<size_t>(target)];
  state += " type=" + std::to_string(static_cast<int>(record.type));
  int32_t value = 0;
  // The constant is only appended when the record is an IntConstant and its pool value can be
  // read.
  if (record.type == CodeRecordType::IntConstant && frame.script.ReadPoolInt(record.valueOffset, value)) {
    state += " constant=" + std::to_string(value);
  }
  // FindLocal gives null when the frame has no local 0, and then the local part is left out.
  if (const LocalVariable* local = frame.FindLocal(0)) {
    state += " local=" + std::to_string(static_cast<int>(local->type)) + "/" + std::to_string(local->value) + "/" +
             local->text;
  }
  for (const std::string& box : boxes) state += " box: " + box;
  return state;
}

// The loop stores the result of "=" with its inline store and the result of every other command with
// StoreAssignmentResult: the same result leaves every kind of target the same either way.
TEST_F(InstructionLoop, AssignmentAndOtherCommandsStoreTheirResultsAlike) {
  struct Case {
    const char* name;
    ScriptArg target;
    ScriptArg value;  // the operand of "=", whose value the other command returns
    std::function<CommandResultPtr(ScriptContext&, const Arguments&)> result;
  };
  const Case cases[] = {
      {"Flag", ScriptArg::Flag(3), ScriptArg::Int(7), Returns(7)},
      {"text into Flag", ScriptArg::Flag(3), ScriptArg::Text("a"), ReturnsText("a")},
      {"GlobalFlag", ScriptArg::GlobalFlag(9999), ScriptArg::Int(-4), Returns(-4)},
      {"Flag outside its table", ScriptArg::Flag(65536), ScriptArg::Int(1), Returns(1)},
      {"GlobalFlag outside its table", ScriptArg::GlobalFlag(10000), ScriptArg::Int(1), Returns(1)},
      {"String", ScriptArg::String(4), ScriptArg::Text("abc"), ReturnsText("abc")},
      {"integer into String", ScriptArg::String(4), ScriptArg::Int(5), Returns(5)},
      {"String outside its table", ScriptArg::String(65536), ScriptArg::Text("x"), ReturnsText("x")},
      {"GlobalString", ScriptArg::GlobalString(9999), ScriptArg::Text("g"), ReturnsText("g")},
      {"tempglobalstring", ScriptArg::NamedString("tempglobalstring"), ScriptArg::Text("t"), ReturnsText("t")},
      {"unknown named string", ScriptArg::NamedString("String"), ScriptArg::Text("t"), ReturnsText("t")},
      {"integer local", ScriptArg::Local(0), ScriptArg::Int(5), Returns(5)},
      {"text local", ScriptArg::Local(0), ScriptArg::Text("hi"), ReturnsText("hi")},
      {"integer constant", ScriptArg::Int(1), ScriptArg::Int(1234), Returns(1234)},
      {"table name without index", ScriptArg::Table("Flag"), ScriptArg::Int(3), Returns(3)},
  };
  // The real "=" handler is the one SetUp displaced, found by its position in recordedCommands.
  CommandHandler assignment = nullptr;
  for (size_t i = 0; i < std::size(recordedCommands); ++i) {
    if (recordedCommands[i] == "=") assignment = saved[i];
  }
  ASSERT_NE(assignment, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string states[2];
    // Two runs per case: true runs the real "=" with the operand, false runs Random returning the
    // same value through Record. Each run gets a new context and a reset system record, so neither
    // run sees the other's writes.
    for (const bool byAssignment : {true, false}) {
      ResetSystemRecord();
      context = std::make_unique<ScriptContext>();
      calls.clear();
      ScriptWriter s;
      // Record returns the target's record index, and Word puts that index before the call as the
      // pending target.
      const int32_t target = s.Record(c.target);
      s.Word(target);
      if (byAssignment) {
        s.Call("=", {c.value});
      } else {
        s.Call("Random");
        reactions = {c.result};
      }
      // "=" is swapped only for this run and swapped back right after, so the rest of the test
      // keeps Record on it.
      CommandHandler recorder = SwapCommandHandler("=", byAssignment ? assignment : Record);
      ScriptFrame* frame = Push(s, 1);
      // Boxes shown during the run are part of the compared state, so out-of-table targets must
      // raise the same boxes on both paths.
      const std::vector<std::string> boxes = CaptureBoxes([&] { EXPECT_TRUE(context->RunFrame()); });
      (void)SwapCommandHandler("=", recorder);
      // The real "=" does not go through Record, so only the Random run logs a call.
      EXPECT_EQ(CommandsCalled(), byAssignment ? Names{} : Names{"Random"});
      states[byAssignment ? 0 : 1] = StoredState(*context, *frame, target, boxes);
    }
    EXPECT_EQ(states[0], states[1]);
  }
}

// An out-of-table target must neither stop the frame nor be stored; the flag tables report a box
// on stderr, and the string tables report none.
TEST_F(InstructionLoop, ElementOutsideItsTableShowsTheBoxAndStoresNothing) {
  struct Case {
    const char* table;
    int32_t index;
    bool flag;
    // An empty caption switches the check to "no box text at all" on stderr.
    const char* caption;  // empty: no box
  };
  const Case cases[] = {
      {"Flag", 65536, true, "NomalFlag Out Of Area Error"},
      {"Flag", -1, true, "NomalFlag Out Of Area Error"},
      {"GlobalFlag", 10000, true, "GlobalFlag Out Of Area Error"},
      {"String", 65536, false, ""},
      {"GlobalString", 10000, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "[" + std::to_string(c.index) + "]");
    ScriptWriter s;
    // The global or per-context table is chosen from the table name's prefix, and the flag or
    // string kind from the flag field.
    const bool global = std::string_view(c.table).starts_with("Global");
    s.Target(c.flag ? (global ? ScriptArg::GlobalFlag(c.index) : ScriptArg::Flag(c.index))
                    : (global ? ScriptArg::GlobalString(c.index) : ScriptArg::String(c.index)));
    s.Call("Random");
    reactions = {c.flag ? Returns(3) : ReturnsText("x")};
    ScriptFrame* frame = Push(s);
    // Boxes are written to stderr here, so capturing it is how the caption is seen.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(context->RunFrame());
    std::string errors = testing::internal::GetCapturedStderr();
    if (*c.caption != 0) {
      EXPECT_NE(errors.find(c.caption), std::string::npos) << errors;
    } else {
      EXPECT_EQ(errors.find("box:"), std::string::npos) << errors;
    }
    EXPECT_EQ(frame->pc, frame->codeCount);
    context->PopAllFrames();
  }
  // After every case, the last Flag, Flag[0] and the last GlobalFlag are still 0, so neither 65536
  // nor -1 was folded onto a valid element.
  EXPECT_EQ(context->Flag[65535], 0);
  EXPECT_EQ(context->Flag[0], 0);
  EXPECT_EQ(core::systemRecord.globalFlags[9999], 0);
}

// Out-of-table elements used as arguments report their boxes but still let the handler run,
// receiving Null cells in their places.
TEST_F(InstructionLoop, ElementOutsideItsTableAsArgumentShowsTheBoxAndGivesANullCell) {
  ScriptWriter s;
  s.Call("Random", {ScriptArg::Flag(65536), ScriptArg::GlobalString(10000)});
  Push(s);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(context->RunFrame());
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("NomalFlag Out Of Area Error"), std::string::npos) << errors;
  EXPECT_NE(errors.find("GlobalString Out Of Area Error"), std::string::npos) << errors;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kinds, (std::vector<ArgumentCell::Kind>{ArgumentCell::Kind::Null, ArgumentCell::Kind::Null}));
}

// An element's table is told by its record's text alone: a text that only begins like a table name, or
// one at the very end of the pool (with or without its terminator), names no table and gives a null cell.
TEST_F(InstructionLoop, ElementTableIsToldByItsWholeName) {
  // Each case writes one name into the text of both element records; the expected cells show that
  // a FlagElement gives an Integer and a StringElement a Text only for a full, matching table
  // name.
  struct Case {
    const char* name;
    bool terminated;
    ArgumentCell::Kind flagCell;    // the cell of a FlagElement record with this text
    ArgumentCell::Kind stringCell;  // the cell of a StringElement record with this text
  };
  using enum ArgumentCell::Kind;
  // For example, "Flag" with no terminator still gives an Integer, while "Fla" and "Flags" give
  // Null. "String" read by a FlagElement gives Null, so the record type and the name must agree.
  const Case cases[] = {
      {"Flag", true, Integer, Null},     {"Flags", true, Null, Null},       {"Flax", true, Null, Null},
      {"Flag", false, Integer, Null},    {"Fla", false, Null, Null},        {"String", true, Null, Text},
      {"String", false, Null, Text},     {"Strin", true, Null, Null},       {"Stri", true, Null, Null},
      {"Stri", false, Null, Null},       {"Stringy", true, Null, Null},     {"GlobalFlag", true, Integer, Null},
      {"GlobalString", true, Null, Text}, {"S", false, Null, Null},        {"", true, Null, Null},
  };
  // The referenced elements hold non-default values, so a recognised table yields a real cell.
  context->Flag[3] = 7;
  context->String.Set(3, "s");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.terminated ? "" : " (no terminator)"));
    ScriptWriter s;
    s.Call("Random", {ScriptArg::Flag(3), ScriptArg::String(3)});
    std::vector<int32_t> code;
    std::vector<CodeRecord> records;
    std::vector<uint8_t> pool;
    int32_t locals = 0;
    // Takes the compiled tables out of the writer so the element records' text offsets can be
    // changed by hand.
    s.Tables(code, records, pool, locals);
    // The name goes last in the pool, so that nothing but the guard byte follows it.
    const auto offset = static_cast<uint32_t>(pool.size());
    pool.insert(pool.end(), c.name, c.name + std::strlen(c.name));
    // Without the terminator, the name runs right up to the end of the pool.
    if (c.terminated) pool.push_back(0);
    // Every element record in the call is pointed at the same appended name.
    for (CodeRecord& record : records) {
      if (record.type == CodeRecordType::FlagElement || record.type == CodeRecordType::StringElement) {
        record.textOffset = offset;
      }
    }
    // The script is built from the edited tables and adopted directly, since Push would rebuild it
    // from the writer.
    CompiledScript script;
    script.SetTables(std::move(code), std::move(records), std::move(pool));
    ScriptFrame* frame = context->PushFrame();
    frame->Adopt("test.mvs", std::move(script), nullptr, 0);
    calls.clear();
    EXPECT_TRUE(context->RunFrame());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kinds, (std::vector<ArgumentCell::Kind>{c.flagCell, c.stringCell}));
    context->PopAllFrames();
  }
}

// Three rounds of store, then read: an integer 5, the text "hi", then a result of type none. The
// reading call's argument must follow whatever the local last took.
TEST_F(InstructionLoop, LocalTakesTheResultTypeAndItsRecordFollows) {
  ScriptWriter s;
  const int32_t local = s.Record(ScriptArg::Local(0));
  s.Word(local);
  s.Call("Random");  // integer 5
  s.Call("Random", {ScriptArg::Record(local)});
  s.Word(local);
  s.Call("Random");  // text "hi"
  s.Call("Random", {ScriptArg::Record(local)});
  s.Word(local);
  s.Call("Random");  // type 0: the local keeps "hi"
  s.Call("Random", {ScriptArg::Record(local)});
  // Reactions alternate between a result for each storing call and ReturnsNone for each reading
  // call, which has no target before it.
  reactions = {Returns(5), ReturnsNone(), ReturnsText("hi"), ReturnsNone(), ReturnsNone(), ReturnsNone()};
  ScriptFrame* frame = Push(s, 1);
  EXPECT_TRUE(context->RunFrame());
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[1].kinds[0], ArgumentCell::Kind::Integer);
  EXPECT_EQ(calls[1].ints[0], 5);
  EXPECT_EQ(calls[3].kinds[0], ArgumentCell::Kind::Text);
  EXPECT_EQ(calls[3].texts[0], "hi");
  EXPECT_EQ(calls[5].texts[0], "hi");
  // After a text was stored, the local's record is LocalString and the local itself is Text, even
  // though the last result was of type none.
  EXPECT_EQ(frame->script.Records()[static_cast<size_t>(local)].type, CodeRecordType::LocalString);
  ASSERT_NE(frame->FindLocal(0), nullptr);
  EXPECT_EQ(frame->FindLocal(0)->type, LocalVariable::Text);
}

// Storing into an integer constant writes the result into that constant's pool value, so a later
// argument naming the same record reads 1234 instead of 1.
TEST_F(InstructionLoop, IntegerConstantTargetWritesThePool) {
  ScriptWriter s;
  const int32_t constant = s.Record(ScriptArg::Int(1));
  s.Word(constant);
  s.Call("Random");
  s.Call("Random", {ScriptArg::Record(constant)});
  // Only one reaction is queued; the second call takes the null-pointer default.
  reactions = {Returns(1234)};
  Push(s);
  EXPECT_TRUE(context->RunFrame());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].ints[0], 1234);
}

// Flag[1] is targeted, then something comes between, then Random returns 9. The target survives an
// "=" with no arguments, an unknown command and a call skipped in restricted mode, but is dropped
// by a call that is made, a label word or a string-literal word.
TEST_F(InstructionLoop, PendingTargetSurvivesCallsThatAreNotMade) {
  using Reaction = std::function<CommandResultPtr(ScriptContext&, const Arguments&)>;
  // A null result, unlike ReturnsNone, which produces a result object of type none.
  const Reaction nothing = [](ScriptContext&, const Arguments&) { return CommandResultPtr(); };
  struct Case {
    const char* name;
    bool restricted;
    std::function<void(ScriptWriter&)> between;
    std::vector<Reaction> reactions;
    bool stored;
  };
  const Case cases[] = {
      {"= without arguments", false, [](ScriptWriter& s) { s.Call("="); }, {Returns(9)}, true},
      {"unknown command", false, [](ScriptWriter& s) { s.Call("NoSuchCommand", {ScriptArg::Int(1)}); },
       {Returns(9)}, true},
      {"Wait in restricted mode", true, [](ScriptWriter& s) { s.Call("Wait", {ScriptArg::Int(100)}); },
       {Returns(9)}, true},
      {"a call that returns nothing", false, [](ScriptWriter& s) { s.Call("Wait", {ScriptArg::Int(1)}); },
       {nothing, Returns(9)}, false},
      {"a label word", false, [](ScriptWriter& s) {
         // A label record with keyword value 0, placed as a bare word between the target and the
         // call.
         const int32_t here = s.Record(ScriptArg::Label("*here"));
         s.SetKeywordValue(here, 0).Word(here);
       }, {Returns(9)}, false},
      {"a string literal word", false, [](ScriptWriter& s) { s.Target(ScriptArg::Text("x")); }, {Returns(9)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Flag[1] is reset per case because the context is shared; a 0 after the run means the pending
    // store was dropped.
    context->Flag[1] = 0;
    ScriptWriter s;
    s.Target(ScriptArg::Flag(1));
    c.between(s);
    s.Call("Random");
    reactions.assign(c.reactions.begin(), c.reactions.end());
    context->restrictedMode = c.restricted ? 1 : 0;
    Push(s);
    EXPECT_TRUE(context->RunFrame());
    EXPECT_EQ(context->Flag[1], c.stored ? 9 : 0);
    context->PopAllFrames();
    // Restricted mode is cleared after each case so it does not carry into the next case.
    context->restrictedMode = 0;
  }
}

// In restricted mode Wait and KeyWait are passed over without their handlers, while Random and
// TimerStart run.
TEST_F(InstructionLoop, RestrictedModeRunsOnlyFlaggedCommands) {
  ScriptWriter s;
  s.Call("Wait", {ScriptArg::Int(100)});
  s.Call("KeyWait");
  s.Call("Random", {ScriptArg::Int(5)});
  s.Call("TimerStart", {ScriptArg::Int(0)});
  context->restrictedMode = 1;
  Push(s);
  EXPECT_TRUE(context->RunFrame());
  EXPECT_EQ(CommandsCalled(), (Names{"Random", "TimerStart"}));
}

// An unknown command's three arguments must be stepped over so the next word is read as Random's
// command word; the handler then sees only Random(2).
TEST_F(InstructionLoop, UnknownCommandSkipsItsArgumentsAndIsLookedUpAgain) {
  ScriptWriter s;
  const int32_t unknown = s.CommandRecord("NoSuchCommand");
  s.Call("NoSuchCommand", {ScriptArg::Int(1), ScriptArg::Text("x"), ScriptArg::Flag(5)});
  s.Call("Random", {ScriptArg::Int(2)});
  ScriptFrame* frame = Push(s);
  EXPECT_TRUE(context->RunFrame());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ints, std::vector<int32_t>{2});
  // After the run, the unknown command's record still has extra equal to 0.
  EXPECT_EQ(frame->script.Records()[static_cast<size_t>(unknown)].extra, 0u);
}

// One argument of each kind reaches the handler. Named int, literal and label give values; table
// name, unset local, unset tempglobalstring and a command record give Null; String[5] gives empty
// text; the flags give their stored values.
TEST_F(InstructionLoop, CellsOfEachArgumentKind) {
  ScriptWriter s;
  s.Call("Random",
         {ScriptArg::Int(-5), ScriptArg::NamedInt("n", 8), ScriptArg::Text("lit"), ScriptArg::Label("*label"),
          ScriptArg::Table("Flag"), ScriptArg::Local(0), ScriptArg::NamedString("tempglobalstring"),
          ScriptArg::String(5), ScriptArg::Flag(3), ScriptArg::GlobalFlag(2),
          ScriptArg::Record(s.CommandRecord("Wait"))});
  // The label has keyword value 3, but its cell still carries the label's own name text.
  s.SetKeywordValue(s.Record(ScriptArg::Label("*label")), 3);
  context->Flag[3] = 33;
  core::systemRecord.globalFlags[2] = 22;
  reactions = {[](ScriptContext&, const Arguments& arguments) {
    EXPECT_TRUE(arguments.SetInt(8, 99));  // a handler may write a Flag element through its cell
    return CommandResultPtr();
  }};
  Push(s, 1);
  EXPECT_TRUE(context->RunFrame());
  ASSERT_EQ(calls.size(), 1u);
  using K = ArgumentCell::Kind;
  EXPECT_EQ(calls[0].kinds, (std::vector<K>{K::Integer, K::Integer, K::Text, K::Text, K::Null, K::Null, K::Null,
                                            K::Text, K::Integer, K::Integer, K::Null}));
  EXPECT_EQ(calls[0].ints[0], -5);
  EXPECT_EQ(calls[0].ints[1], 8);
  EXPECT_EQ(calls[0].texts[2], "lit");
  EXPECT_EQ(calls[0].texts[3], "*label");
  EXPECT_EQ(calls[0].texts[7], "");
  EXPECT_EQ(calls[0].ints[8], 33);
  EXPECT_EQ(calls[0].ints[9], 22);
  // Reading String[5] gave it an allocated empty text.
  EXPECT_FALSE(context->String.IsNull(5));
  EXPECT_EQ(context->Flag[3], 99);
}

// 130 arguments: stderr reports the overflow, the handler sees only the first 128 values 0 to 127,
// and the two extra arguments are still skipped so the following Wait reads 77 as its only
// argument.
TEST_F(InstructionLoop, MoreThan128ArgumentsReachTheHandlerAs128AndAreAllSkipped) {
  ScriptWriter s;
  std::vector<ScriptArg> arguments;
  for (int32_t i = 0; i < 130; ++i) arguments.push_back(ScriptArg::Int(i));
  s.Call("Random", arguments);
  s.Call("Wait", {ScriptArg::Int(77)});
  Push(s);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(context->RunFrame());
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("Parameter Area OverFlow"), std::string::npos) << errors;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ints.size(), 128u);
  EXPECT_EQ(calls[0].ints[127], 127);
  EXPECT_EQ(calls[1].command, "Wait");
  EXPECT_EQ(calls[1].ints, std::vector<int32_t>{77});
}

// One mark byte per code word: the first call is at words 0-1 and the second at words 2-3.
// marks[0] = 1 makes the first call already executed and, with already-skip mode on, skipping;
// after the run, the mark at word 2 is also set.
TEST_F(InstructionLoop, ReadMarksAreCopiedIntoAlreadyExecutedAndSet) {
  ScriptWriter s;
  s.Call("Random");  // words 0-1
  s.Call("Random");  // words 2-3
  std::vector<uint8_t> marks = {1, 0, 0, 0};
  ScriptFrame* frame = Push(s, 0, marks.data(), 4);
  frame->frameSkipMode = 1;
  core::systemRecord.alreadySkipMode = 1;
  EXPECT_TRUE(context->RunFrame());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].alreadyExecuted, 1);
  EXPECT_TRUE(calls[0].skipping);
  EXPECT_EQ(calls[1].alreadyExecuted, 0);
  EXPECT_FALSE(calls[1].skipping);
  EXPECT_EQ(marks, (std::vector<uint8_t>{1, 0, 1, 0}));
}

// markCount is 2 for four code words, so the second call at word 2 lies past the marks. It reads
// as not executed, and the guard byte 0xEE at index 2 stays untouched.
TEST_F(InstructionLoop, ReadMarksShorterThanTheCodeAreNotOverrun) {
  ScriptWriter s;
  s.Call("Random");
  s.Call("Random");
  std::vector<uint8_t> marks = {0, 0, 0xEE};
  Push(s, 0, marks.data(), 2);
  EXPECT_TRUE(context->RunFrame());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].alreadyExecuted, 0);
  EXPECT_EQ(marks, (std::vector<uint8_t>{1, 0, 0xEE}));
}

// Each case resets the system record and pushes a bare frame with the given frameSkipMode. A
// frameSkipMode of 0 blocks skip mode, right click alone does not skip, and already-skip mode does
// not skip text with alreadyExecuted at 0.
TEST_F(InstructionLoop, IsSkippingByModeAndInput) {
  struct Case {
    const char* name;
    int32_t frameSkipMode;
    std::function<void(ScriptContext&)> setUp;
    bool skipping;
  };
  const Case cases[] = {
      {"nothing", 1, [](ScriptContext&) {}, false},
      {"skip mode", 1, [](ScriptContext&) { core::systemRecord.skipMode = 1; }, true},
      {"skip mode in an unskippable frame", 0, [](ScriptContext&) { core::systemRecord.skipMode = 1; }, false},
      {"held skip key", 1, [](ScriptContext&) { GameInputCounter(PlayerInput::Skip).held = 1; }, true},
      {"new decide press", 1, [](ScriptContext&) { ++GameInputCounter(PlayerInput::Decide).count; }, true},
      {"new left click", 1, [](ScriptContext&) { ++GameInputCounter(PlayerInput::Left).count; }, true},
      {"right click without sub-menu script", 1, [](ScriptContext&) { ++GameInputCounter(PlayerInput::Right).count; },
       false},
      {"already-skip on unread text", 1, [](ScriptContext&) { core::systemRecord.alreadySkipMode = 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSystemRecord();
    ScriptFrame* frame = context->PushFrame();
    frame->frameSkipMode = c.frameSkipMode;
    context->alreadyExecuted = 0;
    c.setUp(*context);
    EXPECT_EQ(context->IsSkipping(), c.skipping);
    context->PopAllFrames();
  }
  // With every frame popped, IsSkipping is false.
  EXPECT_FALSE(context->IsSkipping());  // no frame
}

// A right click does skip when the frame has subMenuEnabled set and the context names a sub-menu
// script.
TEST_F(InstructionLoop, RightClickSkipsWhenTheSubMenuScriptIsEnabled) {
  ScriptFrame* frame = context->PushFrame();
  frame->frameSkipMode = 1;
  frame->subMenuEnabled = 1;
  context->subMenuScript = "menu.mvs";
  ++GameInputCounter(PlayerInput::Right).count;
  EXPECT_TRUE(context->IsSkipping());
}

// One new press before the run. Decide and left clear all three modes only when the cancel keys
// are 1 and leave the press pending; window erase and right clear them even with the keys at 0 and
// consume the press.
TEST_F(InstructionLoop, NewInputCancelsModes) {
  struct Case {
    const char* name;
    PlayerInput input;
    uint8_t cancelKeys;  // the three *CancelLKey settings
    bool modesCleared;
    bool pressTaken;
  };
  const Case cases[] = {
      {"decide with cancel keys", PlayerInput::Decide, 1, true, false},
      {"decide without cancel keys", PlayerInput::Decide, 0, false, false},
      {"left with cancel keys", PlayerInput::Left, 1, true, false},
      {"window erase", PlayerInput::WindowErase, 0, true, true},
      {"right", PlayerInput::Right, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSystemRecord();
    calls.clear();
    core::SystemRecord& record = core::systemRecord;
    record.autoModeCancelLKey = c.cancelKeys;
    record.alreadySkipModeCancelLKey = c.cancelKeys;
    record.skipModeCancelLKey = c.cancelKeys;
    record.autoMode = 1;
    record.alreadySkipMode = 1;
    record.skipMode = 1;
    InputCounter& counter = GameInputCounter(c.input);
    ++counter.count;
    ScriptWriter s;
    s.Call("Random");
    Push(s);
    EXPECT_TRUE(context->RunFrame());
    EXPECT_EQ(record.autoMode == 0, c.modesCleared);
    EXPECT_EQ(record.alreadySkipMode == 0, c.modesCleared);
    EXPECT_EQ(record.skipMode == 0, c.modesCleared);
    EXPECT_EQ(counter.HasNewPress(), !c.pressTaken);
    context->PopAllFrames();
  }
}

// With frameSkipMode 2 and skip mode on, the frame is abandoned before its first command: no call,
// and pc ends at codeCount.
TEST_F(InstructionLoop, SkippingAbandonsAFrameWithSkipModeTwo) {
  ScriptWriter s;
  s.Call("Random");
  s.Call("Random");
  ScriptFrame* frame = Push(s);
  frame->frameSkipMode = 2;
  core::systemRecord.skipMode = 1;
  EXPECT_TRUE(context->RunFrame());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(frame->pc, frame->codeCount);
}

// Skip mode turned on by the first command abandons the second command of a frameSkipMode 2 frame.
TEST_F(InstructionLoop, SkipStartedByACommandAbandonsTheRestOfTheFrame) {
  ScriptWriter s;
  s.Call("Random");
  s.Call("Random");
  reactions = {Does([](ScriptContext&) { core::systemRecord.skipMode = 1; })};
  ScriptFrame* frame = Push(s);
  frame->frameSkipMode = 2;
  EXPECT_TRUE(context->RunFrame());
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(frame->pc, frame->codeCount);
}

// Each request flag, raised by the first of two commands, makes RunFrame return false with pc at
// 2, just past that two-word instruction.
TEST_F(InstructionLoop, EachRequestStopsTheFrameAfterTheInstruction) {
  struct Case {
    const char* name;
    // A pointer to the chosen atomic flag, so one reaction can raise any of the four requests.
    std::atomic<uint8_t>* request;
  };
  core::SystemRecord& record = core::systemRecord;
  const Case cases[] = {
      {"quit", &record.quitRequested},
      {"load", &record.loadRequest},
      {"restart", &record.restartRequest},
      {"closed", &record.frameWindowClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSystemRecord();
    calls.clear();
    ScriptWriter s;
    s.Call("Random");
    s.Call("Random");
    std::atomic<uint8_t>* request = c.request;
    reactions = {Does([request](ScriptContext&) { *request = 1; })};
    ScriptFrame* frame = Push(s);
    EXPECT_FALSE(context->RunFrame());
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(frame->pc, 2);
    context->PopAllFrames();
  }
}

// Resetting the pause event before the run, with quit already requested, still makes RunFrame
// return false without running Random.
TEST_F(InstructionLoop, PausedInterpreterEndsWhenTheProgramQuits) {
  ScriptWriter s;
  s.Call("Random");
  Push(s);
  context->pauseEvent->ResetEvent();
  core::systemRecord.quitRequested = 1;
  EXPECT_FALSE(context->RunFrame());
  EXPECT_TRUE(calls.empty());
}

// Each case is a valid Random followed by malformed words; the frame must run Random, end, and
// RunFrame must still return true.
TEST_F(InstructionLoop, BrokenPositionsEndTheFrame) {
  struct Case {
    const char* name;
    std::function<ScriptWriter()> make;
  };
  const Case cases[] = {
      {"record index outside the table",
       [] {
         ScriptWriter s;
         s.Call("Random");
         s.Word(50);
         return s;
       }},
      {"negative record index",
       [] {
         ScriptWriter s;
         s.Call("Random");
         s.Word(-1);
         return s;
       }},
      {"argument count past the end",
       [] {
         ScriptWriter s;
         s.Call("Random");
         s.Word(s.CommandRecord("Wait"));
         s.Word(5);
         s.Word(s.Record(ScriptArg::Int(1)));
         return s;
       }},
      {"negative argument count",
       [] {
         ScriptWriter s;
         s.Call("Random");
         s.Word(s.CommandRecord("Wait"));
         s.Word(-3);
         return s;
       }},
      {"missing argument count",
       [] {
         ScriptWriter s;
         s.Call("Random");
         s.Word(s.CommandRecord("Wait"));
         return s;
       }},
      {"argument naming no record",
       [] {
         ScriptWriter s;
         s.Call("Random");
         s.Call("Wait", {ScriptArg::Record(999)});
         return s;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    ScriptFrame* frame = context->PushFrame();
    // The writer's Script(false) form is used for these hand-built word sequences.
    frame->Adopt("broken.mvs", c.make().Script(false), nullptr, 0);
    EXPECT_TRUE(context->RunFrame());
    EXPECT_EQ(CommandsCalled(), Names{"Random"});
    EXPECT_TRUE(frame->HasEnded());
    context->PopAllFrames();
  }
}

// A handler that moves nextPc before the code (-5) or past it (1000) ends the frame instead of
// running the second Random.
TEST_F(InstructionLoop, JumpOutsideTheCodeEndsTheFrame) {
  for (int32_t target : {-5, 1000}) {
    SCOPED_TRACE(target);
    calls.clear();
    ScriptWriter s;
    s.Call("Random");
    s.Call("Random");
    reactions = {Does([target](ScriptContext& c) { c.topFrame->nextPc = target; })};
    ScriptFrame* frame = Push(s);
    EXPECT_TRUE(context->RunFrame());
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(frame->HasEnded());
    context->PopAllFrames();
  }
}

// The open brace's keyword value is the index of the close brace (4), and the Else uses it to step
// over the Wait at words 2-3; only Random at 5-6 runs.
TEST_F(InstructionLoop, ElseAfterABlockThatRanSkipsTheAlternative) {
  ScriptWriter s;
  const int32_t open = s.Record(ScriptArg::Label("{"));
  const int32_t close = s.Record(ScriptArg::Label("}"));
  s.Else();        // 0
  s.Word(open);    // 1
  s.Call("Wait");  // 2-3: the alternative
  const int32_t closeAt = s.CodeCount();
  s.Word(close);     // 4
  s.Call("Random");  // 5-6
  s.SetKeywordValue(open, closeAt);
  Push(s);
  EXPECT_TRUE(context->RunFrame());
  EXPECT_EQ(CommandsCalled(), Names{"Random"});
}

// The text command is run again until the handler's progress covers every text. "abc" takes 3
// runs, and StrOutNWC with "ab" and "abcd" takes 4 because the longer text decides; each case then
// adds one Wait.
TEST_F(InstructionLoop, StrOutRunsAgainUntilItsTextsAreOut) {
  struct Case {
    const char* name;
    const char* command;
    std::vector<ScriptArg> arguments;
    size_t expectedCalls;
  };
  const Case cases[] = {
      {"one text of three bytes", "StrOut", {ScriptArg::Text("abc")}, 3},
      {"complete after one unit", "StrOutNW", {ScriptArg::Text("a")}, 1},
      {"two layer-text pairs", "StrOutNWC",
       {ScriptArg::Int(10), ScriptArg::Text("ab"), ScriptArg::Int(11), ScriptArg::Text("abcd")}, 4},
      {"no arguments", "StrOut", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    reactions.clear();
    // Each run of the text command puts out one byte of every text.
    for (int i = 0; i < 10; ++i) {
      reactions.push_back(Does([](ScriptContext& context) {
        ScriptFrame& frame = *context.topFrame;
        // The Wait also takes a reaction, and returns early here so its progress stays untouched.
        if (RecordText(frame, *RecordAt(frame, frame.pc)).substr(0, 6) != "StrOut") return;
        for (int32_t& progress : frame.strOutProgress) ++progress;
      }));
    }
    ScriptWriter s;
    s.Call(c.command, c.arguments);
    s.Call("Wait");
    ScriptFrame* frame = Push(s);
    EXPECT_TRUE(context->RunFrame());
    ASSERT_EQ(calls.size(), c.expectedCalls + 1);
    EXPECT_EQ(calls.back().command, "Wait");
    // After the text command finishes, every progress entry is back at 0.
    for (int32_t progress : frame->strOutProgress) EXPECT_EQ(progress, 0);
    context->PopAllFrames();
  }
}

TEST_F(InstructionLoop, AStopBeforeTheNextInstructionLetsAStrOutFinishItsText) {
  // The popup menu's save resets the pause event while the text is being printed: the text goes on to its
  // end, and the loop stops before the next instruction (until the program quits here).
  for (int i = 0; i < 3; ++i) {
    // The first run resets the pause event, and every run advances each text's progress by one.
    reactions.push_back(Does([i](ScriptContext& context) {
      if (i == 0) context.pauseEvent->ResetEvent();
      for (int32_t& progress : context.topFrame->strOutProgress) ++progress;
    }));
  }
  ScriptWriter s;
  s.Call("StrOut", {ScriptArg::Text("abc")});
  s.Call("Wait");
  Push(s);
  // The loop stays stopped before the Wait, so quit is raised from another thread after 200 ms to
  // let RunFrame return false.
  std::thread quit([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    core::systemRecord.quitRequested = 1;
  });
  EXPECT_FALSE(context->RunFrame());
  quit.join();
  EXPECT_EQ(CommandsCalled(), (Names{"StrOut", "StrOut", "StrOut"}));
  // The pause event is set again so it is not left reset after the test.
  context->pauseEvent->Set();
}

// Random's handler pushes a callee frame. Run must finish the callee's Wait(2) before the caller's
// second Random(3), then pop both frames.
TEST_F(InstructionLoop, RunRunsACalledFrameAndThenTheCaller) {
  ScriptWriter callee;
  callee.Call("Wait", {ScriptArg::Int(2)});
  ScriptWriter caller;
  caller.Call("Random", {ScriptArg::Int(1)});
  caller.Call("Random", {ScriptArg::Int(3)});
  // callee is captured by reference, and its script is built only when the handler runs.
  reactions = {[&callee](ScriptContext& context, const Arguments&) -> CommandResultPtr {
    context.PushFrame()->Adopt("callee.mvs", callee.Script(), nullptr, 0);
    return nullptr;
  }};
  Push(caller);
  EXPECT_TRUE(context->Run());
  EXPECT_EQ(CommandsCalled(), (Names{"Random", "Wait", "Random"}));
  EXPECT_EQ(calls[1].ints, std::vector<int32_t>{2});
  EXPECT_EQ(calls[2].ints, std::vector<int32_t>{3});
  EXPECT_EQ(context->topFrame, nullptr);
  EXPECT_EQ(context->bottomFrame, nullptr);
}

// A pushed frame with no script is popped straight away, and Run returns true.
TEST_F(InstructionLoop, RunPopsAnEmptyFrameAtOnce) {
  context->PushFrame();
  EXPECT_TRUE(context->Run());
  EXPECT_EQ(context->topFrame, nullptr);
}

// The first Wait of a menu frame on top of a Random frame raises a request. Restart unwinds every
// frame and returns true, quit and window close return false, and a load of slot 7 is refused, so
// the second Wait and then Random run.
TEST_F(InstructionLoop, RunUnwindsEveryFrameOnRequestsButARefusedLoad) {
  struct Case {
    const char* name;
    std::function<void()> request;
    bool result;
    Names called;
  };
  const Case cases[] = {
      {"return to the title", [] { core::systemRecord.restartRequest = 1; }, true, {"Wait"}},
      {"quit", [] { core::systemRecord.quitRequested = 1; }, false, {"Wait"}},
      {"frame window closed", [] { core::systemRecord.frameWindowClosed = 1; }, false, {"Wait"}},
      // No slot can be loaded here: the load is refused and the frames go on from where the request
      // stopped them, with the picture as it was.
      {"a load that is refused",
       [] {
         core::systemRecord.loadSlot = 7;
         core::systemRecord.loadRequest = 1;
       },
       true, {"Wait", "Wait", "Random"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSystemRecord();
    calls.clear();
    ScriptWriter bottom;
    bottom.Call("Random");
    ScriptWriter menu;
    menu.Call("Wait");
    menu.Call("Wait");
    Push(bottom);
    ScriptFrame* menuFrame = Push(menu);
    menuFrame->menuFrame = 1;
    auto request = c.request;
    reactions = {Does([request](ScriptContext&) { request(); })};
    EXPECT_EQ(context->Run(), c.result);
    if (c.result) {
      EXPECT_EQ(context->topFrame, nullptr);
      EXPECT_EQ(context->bottomFrame, nullptr);
    }
    EXPECT_EQ(CommandsCalled(), c.called);
    // loadRequest is cleared in every case, including the refused load, and drawing is not left
    // stopped.
    EXPECT_EQ(core::systemRecord.loadRequest, 0);
    EXPECT_FALSE(IsDrawStopped());
    context->PopAllFrames();
  }
}

// Random's handler sets its own frame's nextPc to codeCount and then pushes the target frame. The
// target's Wait(2) runs, then the caller's KeyWait, while the jumping frame's Wait(99) never runs.
TEST_F(InstructionLoop, FrameEndedByAJumpIsPoppedFromBelowTheNewFrame) {
  // The jumping frame ends itself and pushes the new script; when that ends, the caller of the jumping
  // frame continues.
  ScriptWriter target;
  target.Call("Wait", {ScriptArg::Int(2)});
  ScriptWriter jumping;
  jumping.Call("Random");
  jumping.Call("Wait", {ScriptArg::Int(99)});
  ScriptWriter caller;
  caller.Call("KeyWait");
  caller.Call("KeyWait");
  reactions = {[&target](ScriptContext& context, const Arguments&) -> CommandResultPtr {
    ScriptFrame* self = context.topFrame;
    self->nextPc = self->codeCount;
    context.PushFrame()->Adopt("target.mvs", target.Script(), nullptr, 0);
    return nullptr;
  }};
  ScriptFrame* callerFrame = Push(caller);
  // The caller's first KeyWait occupies words 0-1, so pc 2 leaves only its second KeyWait to run.
  callerFrame->pc = 2;  // the caller continues with its second KeyWait
  Push(jumping);
  EXPECT_TRUE(context->Run());
  EXPECT_EQ(CommandsCalled(), (Names{"Random", "Wait", "KeyWait"}));
  EXPECT_EQ(calls[1].ints, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace script
