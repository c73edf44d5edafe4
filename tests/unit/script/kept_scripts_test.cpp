// Kept scripts: a script loaded again comes from the kept tables, a changed file is compiled afresh, a
// compilation that showed boxes shows them on every load, frames of one kept script keep their writes to
// themselves, and the kept scripts stay within their budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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

// The kept scripts stay within their budget: the one used least recently goes first, and a script larger
// than the whole budget is never kept.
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
  EXPECT_EQ(found.code, scriptA.code);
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
