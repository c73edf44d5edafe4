// Kept scripts: a script loaded again comes from the kept tables, a changed file is compiled afresh, a
// compilation that showed boxes shows them on every load, frames of one kept script keep their writes to
// themselves and save what frames with tables of their own save, and the kept scripts stay within their
// budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "script/command_table.h"
#include "script/kept_scripts.h"
#include "script/script_compiler.h"
#include "script/script_context.h"
#include "support/script_writer.h"
#include "support/temp_folder.h"
#include "compiler_box_capture.h"

namespace script {
namespace {

// Each test runs in a fresh game folder with a fresh interpreter. The scripts append digits to Flag[1]
// (Flag[1] = Flag[1] * 10 + d), so that Flag[1] tells what ran, in order.
class KeptScriptLoads : public testing::Test {
 protected:
  // Calls the script and runs the stack empty.
  void CallAndRun(const std::string& name) {
    ASSERT_TRUE(context->CallScriptFile(name));
    ASSERT_TRUE(context->Run());
  }

  testsupport::WorkingTempFolder folder;
  std::unique_ptr<ScriptContext> context = std::make_unique<ScriptContext>();
};

std::string AppendSource(int digit) { return "Flag[1] = Flag[1] * 10 + " + std::to_string(digit); }

ScriptWriter& AppendDigit(ScriptWriter& writer, const ScriptArg& digit) {
  return writer.Assign(ScriptArg::Flag(1),
                       {ScriptArg::Flag(1), ScriptArg::Label("*"), ScriptArg::Int(10), ScriptArg::Label("+"), digit});
}

std::vector<uint8_t> AppendImage(int digit) {
  ScriptWriter writer;
  AppendDigit(writer, ScriptArg::Int(digit));
  return writer.Image();
}

TEST_F(KeptScriptLoads, ScriptLoadedAgainIsTakenFromTheKeptTables) {
  folder.Write("again.mvs", AppendSource(4) + " " + AppendSource(5));
  CallAndRun("again.mvs");
  EXPECT_EQ(context->keptScripts.KeptCount(), 1u);
  CallAndRun("again.mvs");
  EXPECT_EQ(context->keptScripts.KeptCount(), 1u);
  EXPECT_EQ(context->Flag[1], 4545);
}

// A file rewritten between two loads runs as rewritten, also when its size stays the same.
TEST_F(KeptScriptLoads, ChangedFileIsCompiledAfresh) {
  const std::vector<std::vector<uint8_t>> versions = {
      AppendImage(1), AppendImage(7), AppendImage(2)};
  for (const int digit : {3, 8}) {
    const std::string source = AppendSource(digit);
    folder.Write("changing.mvs", source);
    CallAndRun("changing.mvs");
  }
  for (const std::vector<uint8_t>& image : versions) {
    folder.Write("changing.mvs", image);
    CallAndRun("changing.mvs");
  }
  folder.Write("changing.mvs", AppendSource(3));
  CallAndRun("changing.mvs");
  EXPECT_EQ(context->Flag[1], 381723);
}

TEST_F(KeptScriptLoads, CompilationThatShowedBoxesShowsThemOnEveryLoad) {
  // "LABEL not found" informs and the script still runs; an unbalanced parenthesis fails the compilation.
  folder.Write("informs.mvs", AppendSource(1) + " If(nowhere)");
  folder.Write("fails.mvs", AppendSource(2) + " Wait((1)");
  for (int load = 0; load < 2; ++load) {
    const std::vector<std::string> informs = CaptureBoxes([&] { CallAndRun("informs.mvs"); });
    ASSERT_EQ(informs.size(), 1u) << "load " << load;
    EXPECT_NE(informs[0].find("LABEL not found"), std::string::npos) << informs[0];
    const std::vector<std::string> fails = CaptureBoxes([&] { CallAndRun("fails.mvs"); });
    ASSERT_EQ(fails.size(), 2u) << "load " << load;
    EXPECT_NE(fails[0].find("Parenthesis Symmetry Error"), std::string::npos) << fails[0];
    EXPECT_NE(fails[1].find("Script Convert Error"), std::string::npos) << fails[1];
  }
  EXPECT_EQ(context->Flag[1], 11);
  EXPECT_EQ(context->keptScripts.KeptCount(), 0u);
}

// A frame that ScriptCall pushes for a label loads the same file again. The called frame adds 7 to an
// integer of its pool; the calling frame, and every later load, still see their own value.
TEST_F(KeptScriptLoads, FramesOfOneScriptKeepTheirWritesToThemselves) {
  ScriptWriter writer;
  const ScriptArg counter = ScriptArg::Record(writer.Record(ScriptArg::Int(0)));
  AppendDigit(writer, counter).Call("ScriptCall", {ScriptArg::Label("sub")});
  AppendDigit(writer, counter).Call("Return").Label("sub");
  writer.Assign(counter, {counter, ScriptArg::Label("+"), ScriptArg::Int(7)});
  AppendDigit(writer, counter);
  folder.Write("shared.mvs", writer.Image());
  // A source script called at a label of its own, with a computed index in the called part.
  folder.Write("shared_source.mvs", "Flag[2] = 3 ScriptCall(sub) Flag[3] = Flag[2] Return() sub: Flag[Flag[2] - 1] = 40");

  CallAndRun("shared.mvs");
  CallAndRun("shared.mvs");
  EXPECT_EQ(context->Flag[1], 70070);
  CallAndRun("shared_source.mvs");
  CallAndRun("shared_source.mvs");
  EXPECT_EQ(context->Flag[2], 40);
  EXPECT_EQ(context->Flag[3], 40);
}

// A script whose frames read two locals and a named integer (8) as a fresh frame finds them: into Flag[1]
// (the integer local + 5), String[1] (the text local) and Flag[2], counting the reads in Flag[3]. The first
// frame then writes a local of each kind and the named integer, gives the three read variables other values,
// calls the file again at "read", and after the call copies what it holds itself into Flag[4] (the integer
// local + 1), String[4] and Flag[5].
std::vector<uint8_t> LocalsAndNamedIntegerImage() {
  ScriptWriter writer;
  const ScriptArg integerLocal = ScriptArg::Record(writer.Record(ScriptArg::Local(0)));
  const ScriptArg textLocal = ScriptArg::Record(writer.Record(ScriptArg::Local(1)));
  const ScriptArg named = ScriptArg::Record(writer.Record(ScriptArg::NamedInt("n", 8)));
  const ScriptArg plus = ScriptArg::Label("+");
  writer.Label("read")
      .Assign(ScriptArg::Flag(1), {integerLocal, plus, ScriptArg::Int(5)})
      .Assign(ScriptArg::String(1), {textLocal})
      .Assign(ScriptArg::Flag(2), {named})
      .Assign(ScriptArg::Flag(3), {ScriptArg::Flag(3), plus, ScriptArg::Int(1)})
      .Assign(ScriptArg::Flag(7), {ScriptArg::Flag(3), ScriptArg::Label("-"), ScriptArg::Int(1)})
      .Call("if", {ScriptArg::Flag(7)})
      .Open()
      .Call("Return")
      .Close()
      .Assign(integerLocal, {ScriptArg::Int(7)})
      .Assign(textLocal, {ScriptArg::Text("w")})
      .Assign(named, {ScriptArg::Int(100)})
      .Assign(ScriptArg::Flag(1), {ScriptArg::Int(99)})
      .Assign(ScriptArg::String(1), {ScriptArg::Text("before")})
      .Assign(ScriptArg::Flag(2), {ScriptArg::Int(0)})
      .Call("ScriptCall", {ScriptArg::Label("read")})
      .Assign(ScriptArg::Flag(4), {integerLocal, plus, ScriptArg::Int(1)})
      .Assign(ScriptArg::String(4), {textLocal})
      .Assign(ScriptArg::Flag(5), {named});
  return writer.Image();
}

// Two frames of one kept script at once, and a load after frames of it wrote: a frame's writes to a local
// of each kind and to a named integer stay in that frame, and every frame starts from the script as loaded
// (a local never assigned gives no value, so the integer target gets 0 and the text target the empty text).
TEST_F(KeptScriptLoads, EveryFrameStartsFromTheScriptAsLoaded) {
  folder.Write("locals.mvs", LocalsAndNamedIntegerImage());
  for (const char* load : {"the first load", "a load after frames of the script wrote"}) {
    SCOPED_TRACE(load);
    context->Flag[3] = 0;
    CallAndRun("locals.mvs");
    EXPECT_EQ(context->Flag[3], 2);
    // Read by the called frame while the calling frame held its writes.
    EXPECT_EQ(context->Flag[1], 0);
    EXPECT_EQ(context->String.Get(1), "");
    EXPECT_EQ(context->Flag[2], 8);
    // The calling frame's own values after the call.
    EXPECT_EQ(context->Flag[4], 8);
    EXPECT_EQ(context->String.Get(4), "w");
    EXPECT_EQ(context->Flag[5], 100);
  }
  EXPECT_EQ(context->keptScripts.KeptCount(), 1u);
}

// A handler that writes through the cell of a named integer writes the running frame's own pool: the other
// cells of the call that name the same integer read the new value, and the next frame of the script reads
// the value it was loaded with.
TEST_F(KeptScriptLoads, AHandlerWritingAPoolCellWritesItsOwnFramesPool) {
  ScriptWriter writer;
  const ScriptArg named = ScriptArg::Record(writer.Record(ScriptArg::NamedInt("n", 8)));
  writer.Assign(ScriptArg::Flag(1), {named}).Call("Random", {named, named}).Assign(ScriptArg::Flag(2), {named});
  folder.Write("cells.mvs", writer.Image());
  std::vector<int32_t> seen;
  static std::vector<int32_t>* seenByHandler = nullptr;
  seenByHandler = &seen;
  const CommandHandler random = SwapCommandHandler("Random", [](ScriptContext&, const Arguments& arguments) {
    seenByHandler->push_back(arguments.Int(0));
    EXPECT_TRUE(arguments.SetInt(0, arguments.Int(0) + 34));
    seenByHandler->push_back(arguments.Int(0));
    seenByHandler->push_back(arguments.Int(1));
    return CommandResultPtr();
  });
  for (int load = 0; load < 2; ++load) {
    CallAndRun("cells.mvs");
    EXPECT_EQ(context->Flag[1], 8) << "load " << load;
    EXPECT_EQ(context->Flag[2], 42) << "load " << load;
  }
  SwapCommandHandler("Random", random);
  EXPECT_EQ(seen, (std::vector<int32_t>{8, 42, 42, 8, 42, 42}));
}

// The records that a frame saves carry the command-table index of the commands that frame ran, whatever
// other frames of the same script ran: frames sharing the kept tables save the bytes that frames with
// tables of their own save. The last two frames find the cache tags of the tables used up.
TEST(KeptScriptsSaving, FramesSaveOnlyTheCommandsTheyRanThemselves) {
  testsupport::WorkingTempFolder folder;
  ScriptWriter writer;
  writer.Call("if", {ScriptArg::Flag(9)})
      .Open()
      .Target(ScriptArg::Flag(1))
      .Call("Random", {ScriptArg::Int(5)})
      .Close()
      .Assign(ScriptArg::Flag(2), {ScriptArg::Int(3)});
  folder.Write("saved.mvs", writer.Image());
  const CommandHandler random =
      SwapCommandHandler("Random", [](ScriptContext&, const Arguments&) { return CommandResult::MakeInteger(4); });
  // Frames that take Random (Flag[9] 1) and frames that do not, in this order; each runs to its end and
  // stays in the stack.
  const int32_t takesRandom[] = {1, 0, 1, 0};
  auto image = [&](bool shared) {
    ScriptContext context;
    for (size_t i = 0; i < std::size(takesRandom); ++i) {
      context.Flag[9] = takesRandom[i];
      if (shared && i == 2) {
        // Uses up the cache tags of the kept tables.
        CompiledScript kept;
        EXPECT_TRUE(context.keptScripts.Find(ScriptForm::CompiledImage, writer.Image(), kept));
        while (kept.NewCommandTag() != NoCommandTag) {
        }
      }
      if (shared) {
        EXPECT_TRUE(context.CallScriptFile("saved.mvs"));
      } else {
        context.PushFrame()->Adopt("saved.mvs", writer.Script(), nullptr, 0);
      }
      EXPECT_TRUE(context.RunFrame());
    }
    EXPECT_EQ(context.Flag[1], 4);
    std::vector<uint8_t> file;
    EXPECT_TRUE(context.WriteStateImage(file));
    return file;
  };
  const std::vector<uint8_t> own = image(false);
  EXPECT_EQ(image(true), own);
  SwapCommandHandler("Random", random);
}

// The kept scripts stay within their budget: the one used least recently goes first, and a script larger
// than the whole budget is never kept.
// Long texts of one length that differ in a single byte, wherever it lies, are different scripts.
TEST(KeptScriptsLookup, LongTextsDifferingInOneByteAreToldApart) {
  CompiledScript first;
  CompiledScript second;
  ASSERT_TRUE(CompileScriptSource("Wait(1)", first));
  ASSERT_TRUE(CompileScriptSource("Wait(2) Wait(3)", second));
  const std::vector<uint8_t> original(100000, ' ');
  for (const size_t position : {size_t{0}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{5000}, size_t{50000},
                                size_t{50001}, size_t{95903}, size_t{95904}, size_t{99999}}) {
    std::vector<uint8_t> changed = original;
    changed[position] = 'x';
    KeptScripts kept;
    kept.Keep(ScriptForm::SourceText, original, first);
    CompiledScript found;
    EXPECT_FALSE(kept.Find(ScriptForm::SourceText, changed, found)) << position;
    kept.Keep(ScriptForm::SourceText, changed, second);
    EXPECT_EQ(kept.KeptCount(), 2u) << position;
    ASSERT_TRUE(kept.Find(ScriptForm::SourceText, original, found)) << position;
    EXPECT_EQ(found.CodeCount(), first.CodeCount()) << position;
    ASSERT_TRUE(kept.Find(ScriptForm::SourceText, changed, found)) << position;
    EXPECT_EQ(found.CodeCount(), second.CodeCount()) << position;
  }
}

TEST(KeptScriptsBudget, LeastRecentlyUsedGoFirst) {
  auto compile = [](const std::string& source) {
    CompiledScript script;
    EXPECT_TRUE(CompileScriptSource(source, script)) << source;
    return script;
  };
  auto bytes = [](const std::string& text) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  const std::string a = "Wait(1) Wait(2) Wait(3)";
  const std::string b = "Wait(4) Wait(5) Wait(6)";
  const std::string c = "Wait(7) Wait(8) Wait(9)";
  const CompiledScript scriptA = compile(a);
  const CompiledScript scriptB = compile(b);
  const CompiledScript scriptC = compile(c);

  KeptScripts measure;
  measure.Keep(ScriptForm::SourceText, bytes(a), scriptA);
  const size_t one = measure.KeptBytes();
  ASSERT_GT(one, a.size());

  // Room for two of the three (they are of one size).
  KeptScripts kept(2 * one + one / 2);
  kept.Keep(ScriptForm::SourceText, bytes(a), scriptA);
  kept.Keep(ScriptForm::SourceText, bytes(b), scriptB);
  CompiledScript found;
  ASSERT_TRUE(kept.Find(ScriptForm::SourceText, bytes(a), found));  // a is now the most recent
  kept.Keep(ScriptForm::SourceText, bytes(c), scriptC);
  EXPECT_EQ(kept.KeptCount(), 2u);
  EXPECT_LE(kept.KeptBytes(), 2 * one + one / 2);
  EXPECT_TRUE(kept.Find(ScriptForm::SourceText, bytes(a), found));
  EXPECT_TRUE(std::ranges::equal(found.Code(), scriptA.Code()));
  EXPECT_FALSE(kept.Find(ScriptForm::SourceText, bytes(b), found));
  EXPECT_TRUE(kept.Find(ScriptForm::SourceText, bytes(c), found));
  // The same bytes in the other form are another script.
  EXPECT_FALSE(kept.Find(ScriptForm::CompiledImage, bytes(c), found));

  KeptScripts small(one - 1);
  small.Keep(ScriptForm::SourceText, bytes(a), scriptA);
  EXPECT_EQ(small.KeptCount(), 0u);
  EXPECT_EQ(small.KeptBytes(), 0u);
}

}  // namespace
}  // namespace script
