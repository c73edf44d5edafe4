// Kept scripts: a script loaded again comes from the kept tables, a changed file is compiled afresh, a
// compilation that showed boxes shows them on every load, frames of one kept script keep their writes to
// themselves, and the kept scripts stay within their budget.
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

std::vector<int32_t> waited;

CommandResultPtr RecordWait(ScriptContext&, const Arguments& arguments) {
  waited.push_back(arguments.Int(0));
  return nullptr;
}

// Runs each test in a fresh game folder with a fresh interpreter.
class KeptScriptLoads : public testing::Test {
 protected:
  void SetUp() override {
    savedWait = SwapCommandHandler("Wait", RecordWait);
    waited.clear();
    context = std::make_unique<ScriptContext>();
  }
  void TearDown() override {
    (void)SwapCommandHandler("Wait", savedWait);
    context.reset();
  }

  // Calls the script and runs the stack empty.
  void CallAndRun(const std::string& name) {
    ASSERT_TRUE(context->CallScriptFile(name));
    ASSERT_TRUE(context->Run());
  }

  testsupport::WorkingTempFolder folder;
  CommandHandler savedWait = nullptr;
  std::unique_ptr<ScriptContext> context;
};

std::vector<uint8_t> WaitImage(std::vector<int32_t> values) {
  ScriptWriter writer;
  for (const int32_t value : values) writer.Call("Wait", {ScriptArg::Int(value)});
  return writer.Image();
}

TEST_F(KeptScriptLoads, ScriptLoadedAgainIsTakenFromTheKeptTables) {
  folder.Write("again.mvs", "Wait(4) Wait(5)");
  CallAndRun("again.mvs");
  EXPECT_EQ(context->keptScripts.KeptCount(), 1u);
  CallAndRun("again.mvs");
  EXPECT_EQ(context->keptScripts.KeptCount(), 1u);
  EXPECT_EQ(waited, (std::vector<int32_t>{4, 5, 4, 5}));
}

// A file rewritten between two loads runs as rewritten, also when its size stays the same.
TEST_F(KeptScriptLoads, ChangedFileIsCompiledAfresh) {
  struct Step {
    std::string source;
    std::vector<uint8_t> image;
  };
  const std::vector<Step> steps = {{"Wait(1)", {}}, {"Wait(7)", {}}, {"Wait(2) Wait(3)", {}},
                                   {{}, WaitImage({8})}, {{}, WaitImage({9})}, {"Wait(1)", {}}};
  std::vector<int32_t> expected;
  for (const Step& step : steps) {
    if (step.image.empty()) {
      folder.Write("changing.mvs", step.source);
    } else {
      folder.Write("changing.mvs", step.image);
    }
    CallAndRun("changing.mvs");
  }
  EXPECT_EQ(waited, (std::vector<int32_t>{1, 7, 2, 3, 8, 9, 1}));
}

TEST_F(KeptScriptLoads, CompilationThatShowedBoxesShowsThemOnEveryLoad) {
  // "LABEL not found" informs and the script still runs; an unbalanced parenthesis fails the compilation.
  folder.Write("informs.mvs", "Wait(1) Wait(nowhere)");
  folder.Write("fails.mvs", "Wait((1)");
  for (int load = 0; load < 2; ++load) {
    const std::vector<std::string> informs = CaptureBoxes([&] { CallAndRun("informs.mvs"); });
    EXPECT_EQ(std::count_if(informs.begin(), informs.end(),
                            [](const std::string& box) { return box.find("LABEL not found") != std::string::npos; }),
              1)
        << "load " << load;
    const std::vector<std::string> fails = CaptureBoxes([&] { CallAndRun("fails.mvs"); });
    ASSERT_EQ(fails.size(), 2u) << "load " << load;
    EXPECT_NE(fails[0].find("Parenthesis Symmetry Error"), std::string::npos) << fails[0];
    EXPECT_NE(fails[1].find("Script Convert Error"), std::string::npos) << fails[1];
  }
  EXPECT_EQ(waited, (std::vector<int32_t>{1, 0, 1, 0}));
  EXPECT_EQ(context->keptScripts.KeptCount(), 0u);
}

// A frame that ScriptCall pushes for a label loads the same file again. The called frame writes an integer
// into its pool; the calling frame, and every later load, still see their own value.
TEST_F(KeptScriptLoads, FramesOfOneScriptKeepTheirWritesToThemselves) {
  ScriptWriter writer;
  const int32_t counter = writer.Record(ScriptArg::Int(0));
  writer.Call("Wait", {ScriptArg::Record(counter)})
      .Call("ScriptCall", {ScriptArg::Label("sub")})
      .Call("Wait", {ScriptArg::Record(counter)})
      .Call("Return")
      .Label("sub")
      .Assign(ScriptArg::Record(counter), {ScriptArg::Record(counter), ScriptArg::Label("+"), ScriptArg::Int(7)})
      .Call("Wait", {ScriptArg::Record(counter)});
  folder.Write("shared.mvs", writer.Image());
  // A source script called at a label of its own, with a computed index in the called part.
  folder.Write("shared_source.mvs",
               "Flag[1] = 3 ScriptCall(sub) Wait(Flag[1]) Return() sub: Flag[Flag[1] - 2] = 40 Wait(Flag[1])");

  CallAndRun("shared.mvs");
  CallAndRun("shared.mvs");
  EXPECT_EQ(waited, (std::vector<int32_t>{0, 7, 0, 0, 7, 0}));

  waited.clear();
  CallAndRun("shared_source.mvs");
  CallAndRun("shared_source.mvs");
  EXPECT_EQ(waited, (std::vector<int32_t>{40, 40, 40, 40}));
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
