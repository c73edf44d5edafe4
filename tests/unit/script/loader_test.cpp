// The script loader: where the bytes come from (archives, then the game folder), compiled and source forms,
// missing, short and hostile files, read-mark blocks, and the plug-in conversion.
#include "script/script_loader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/fetch_file.h"
#include "core/plugin_module.h"
#include "core/seen_text_store.h"
#include "core/system_record.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/library.h"
#include "script/plugin_convert.h"
#include "support/archive_writer.h"
#include "support/script_writer.h"
#include "support/temp_folder.h"
#include "unit/script/compiler_box_capture.h"

namespace {

// Copies the characters of text byte for byte into a vector, so file contents and archive entries
// can be written as raw bytes. No terminating zero is added.
std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A fresh game folder as the working directory, with fresh archive slots and no disc search; boxes answer
// themselves.
class GameFolder : public testsupport::WorkingTempFolder {
 public:
  // Saves the disc-search volume name so the destructor can put it back. setenv with overwrite 1
  // replaces any value already set, and the variable is never unset, so later tests in the process
  // keep the same box behaviour.
  GameFolder() : savedVolumeName(core::fileSearchVolumeName) {
    setenv("MORV_HEADLESS_BOXES", "1", 1);
    // With the volume name cleared and the archive slots reset, a load can look only in archives
    // this fixture's folder holds and in the folder itself.
    core::fileSearchVolumeName.reset();
    core::ResetArchives();
  }
  // Resets the archives again so slots opened from this folder do not carry into the next test,
  // then restores the volume name saved by the constructor.
  ~GameFolder() {
    core::ResetArchives();
    core::fileSearchVolumeName = savedVolumeName;
  }

 private:
  std::optional<std::string> savedVolumeName;
};

// Builds the exact text that CaptureBoxes records for a failed conversion: title, message and
// button joined by " | ", with each newline kept as the two characters backslash and n.
std::string ConvertErrorBox(const std::string& name) {
  return "Script Convert Error | Script Convert Error\\n\\nScripte[" + name + "] | OK";
}

// Number of blocks in the seen-text store (as its file image counts them).
int32_t SeenBlockCount() {
  // Reads the count as four bytes at offset 12 of the store's image, in host byte order. A failed
  // build, or an image shorter than 16 bytes, counts as zero blocks. memcpy avoids an unaligned
  // read.
  std::vector<uint8_t> image;
  if (!core::seenTextStore.BuildImage(image) || image.size() < 16) return 0;
  int32_t count = 0;
  std::memcpy(&count, image.data() + 12, 4);
  return count;
}

// A two-command loop: label top, Wait for the given milliseconds, then a jump back to top. Its
// DescribeCode text is ":top@0 Wait #1 iN ScriptJump #1 :top@0".
ScriptWriter WaitScript(int32_t milliseconds) {
  ScriptWriter writer;
  writer.Label("top").Call("Wait", {ScriptArg::Int(milliseconds)}).Call("ScriptJump", {ScriptArg::Label("top")});
  return writer;
}

// One row of the loader table: prepare fills the game folder, load is the name passed to
// LoadScript, and code is the DescribeCode text that the loaded script must give.
struct SourceCase {
  const char* name;
  std::function<void(GameFolder&)> prepare;
  const char* load;  // the name the script is loaded by
  const char* code;  // DescribeCode of the result
};

// Lets gtest print the row's name instead of the struct's raw bytes when a parameterized case
// fails.
void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class LoaderSources : public testing::TestWithParam<SourceCase> {};

// A good load shows no boxes and gets one read mark per code entry. The marks must equal the
// seen-text block stored under the load name with that count, so the loader itself registers the
// block.
TEST_P(LoaderSources, LoadsTheRightBytesInTheRightForm) {
  GameFolder game;
  GetParam().prepare(game);
  script::LoadedScript loaded;
  bool ok = false;
  const std::vector<std::string> boxes = CaptureBoxes([&] { ok = script::LoadScript(GetParam().load, loaded); });
  ASSERT_TRUE(ok);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(DescribeCode(loaded.script), GetParam().code);
  EXPECT_EQ(loaded.seenMarkCount, static_cast<uint32_t>(loaded.script.CodeCount()));
  EXPECT_EQ(loaded.seenMarks, core::seenTextStore.GetBlock(GetParam().load, loaded.seenMarkCount));
}

// Some rows tell the form by content. A file starting with MVT is compiled as source, so MVT
// becomes a label. An empty source file loads to no code at all. A file on disk under other letter
// case is still found.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderSources,
    testing::Values(
        SourceCase{"compiled on disk", [](GameFolder& g) { g.Write("c1.mvs", WaitScript(5).Image()); }, "c1.mvs",
                   ":top@0 Wait #1 i5 ScriptJump #1 :top@0"},
        SourceCase{"compiled with a scrambled pool", [](GameFolder& g) { g.Write("c2.mvs", WaitScript(6).Image(true)); },
                   "c2.mvs", ":top@0 Wait #1 i6 ScriptJump #1 :top@0"},
        SourceCase{"source on disk", [](GameFolder& g) { g.Write("s1.mvs", Bytes("top: Wait(7)\r\nScriptJump(top)\r\n")); },
                   "s1.mvs", ":top@0 Wait #1 i7 ScriptJump #1 :top@0"},
        SourceCase{"third byte differs: source", [](GameFolder& g) { g.Write("s2.mvs", Bytes("MVT: Wait(1)")); },
                   "s2.mvs", ":MVT@0 Wait #1 i1"},
        SourceCase{"another letter case on disk", [](GameFolder& g) { g.Write("Case.MVS", Bytes("Wait(8)")); },
                   "case.mvs", "Wait #1 i8"},
        SourceCase{"archive before disk",
                   [](GameFolder& g) {
                     // The disk file says Wait(9) and the upper-case archive entry says Wait(2).
                     // Expecting i2 shows that archives are searched before the folder and that
                     // entry names match regardless of case.
                     g.Write("a1.mvs", Bytes("Wait(9)"));
                     ASSERT_TRUE(WriteArchive(g.File("data01.mvc"), {{"A1.MVS", Bytes("Wait(2)")}}));
                   },
                   "a1.mvs", "Wait #1 i2"},
        SourceCase{"compiled in an archive",
                   [](GameFolder& g) { ASSERT_TRUE(WriteArchive(g.File("data03.mvc"), {{"a2.mvs", WaitScript(3).Image()}})); },
                   "a2.mvs", ":top@0 Wait #1 i3 ScriptJump #1 :top@0"},
        SourceCase{"empty source file", [](GameFolder& g) { g.Write("e.mvs", Bytes("")); }, "e.mvs", ""},
        SourceCase{"Japanese file name",
                   [](GameFolder& g) { g.Write("開始.mvs", Bytes("Wait(4)")); }, "\x8a\x4a\x8e\x6e.mvs",
                   "Wait #1 i4"}));

// boxes is a function rather than a value because the missing-file rows build their text from
// platform::ErrorText(2) when the case runs.
struct FailureCase {
  const char* name;
  std::function<void(GameFolder&)> prepare;
  const char* load;
  std::function<std::vector<std::string>()> boxes;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class LoaderFailures : public testing::TestWithParam<FailureCase> {};

// loaded starts out holding a Wait(1) loop, so a failed load must leave the previous script as it
// was. Counting seen-text blocks before and after checks that no read-mark block is added.
TEST_P(LoaderFailures, ShowTheirBoxesAndLeaveNothing) {
  GameFolder game;
  GetParam().prepare(game);
  script::LoadedScript loaded;
  loaded.script = WaitScript(1).Script();
  const int32_t blocksBefore = SeenBlockCount();
  bool ok = true;
  const std::vector<std::string> boxes = CaptureBoxes([&] { ok = script::LoadScript(GetParam().load, loaded); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(boxes, GetParam().boxes());
  EXPECT_EQ(DescribeCode(loaded.script), ":top@0 Wait #1 i1 ScriptJump #1 :top@0");
  EXPECT_EQ(SeenBlockCount(), blocksBefore);
}

// Rebuilds an image from the tables of a valid loop with one code entry changed. The layout stays
// well formed and only that reference makes the conversion fail.
std::vector<uint8_t> HostileImage() {
  RawScriptImage raw;
  WaitScript(1).Tables(raw.code, raw.records, raw.pool, raw.localCount);
  raw.code[1] = 1000;  // names no record
  return BuildScriptImage(raw);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoaderFailures,
    testing::Values(
        FailureCase{"missing", [](GameFolder&) {}, "missing.mvs",
                    [] {
                      // A missing file reports error code 2 with the platform's text for it. The
                      // next row expects the same box for a path leading out of the game folder,
                      // so such a path is reported as not found.
                      return std::vector<std::string>{"File Access Error | filename:missing.mvs\\nerrorcode:2\\n\\n"
                                                      "errorcomment:" + platform::ErrorText(2) + " | Ignore"};
                    }},
        FailureCase{"outside the game folder", [](GameFolder&) {}, "../x.mvs",
                    [] {
                      return std::vector<std::string>{"File Access Error | filename:../x.mvs\\nerrorcode:2\\n\\n"
                                                      "errorcomment:" + platform::ErrorText(2) + " | Ignore"};
                    }},
        FailureCase{"short compiled image", [](GameFolder& g) { g.Write("short.mvs", Bytes("MVS\x01")); }, "short.mvs",
                    [] { return std::vector<std::string>{ConvertErrorBox("short.mvs")}; }},
        FailureCase{"hostile compiled image", [](GameFolder& g) { g.Write("bad.mvs", HostileImage()); }, "bad.mvs",
                    [] { return std::vector<std::string>{ConvertErrorBox("bad.mvs")}; }},
        FailureCase{"source failing a check", [](GameFolder& g) { g.Write("p.mvs", Bytes("Wait((1)")); }, "p.mvs",
                    [] {
                      // A source that fails a compiler check shows the compiler's own box first
                      // and then the convert error box, in that order.
                      return std::vector<std::string>{
                          "Morv Compiler Error | Parenthesis Symmetry Error（括弧()対応エラー）\\nSymmetry Difference "
                          "Count:[           1]\\nLine:                     [           0]\\nString:                  "
                          " [Wait((1)] | OK",
                          ConvertErrorBox("p.mvs")};
                    }}));

// "Wait(1)" gives 3 marks. Two Waits give 6 marks and a fresh zeroed block, even though the name
// is loaded in capitals. Going back to one Wait, with another argument, gives 3 marks again and
// the block with mark 1 set: the key is the name and code length, not the content.
TEST(Loader, ReadMarksAreKeyedByNameAndCodeLength) {
  GameFolder game;
  script::LoadedScript first;
  script::LoadedScript second;
  script::LoadedScript again;
  game.Write("marks.mvs", Bytes("Wait(1)"));
  ASSERT_TRUE(script::LoadScript("marks.mvs", first));
  ASSERT_EQ(first.seenMarkCount, 3u);
  // The write to first's marks must be read back by the later load, so the marks reach the block
  // the store keeps.
  first.seenMarks[1] = 1;
  game.Write("marks.mvs", Bytes("Wait(1) Wait(2)"));
  ASSERT_TRUE(script::LoadScript("MARKS.mvs", second));
  ASSERT_EQ(second.seenMarkCount, 6u);
  EXPECT_NE(second.seenMarks, first.seenMarks);
  EXPECT_EQ(second.seenMarks[1], 0);
  game.Write("marks.mvs", Bytes("Wait(5)"));
  ASSERT_TRUE(script::LoadScript("marks.mvs", again));
  EXPECT_EQ(again.seenMarks, first.seenMarks);
  EXPECT_EQ(again.seenMarks[1], 1);
}

// ConvertScriptBytes works without the loader's side effects. A rejected image shows no box and
// adds no block, and compiled ends up holding the valid image converted afterwards.
TEST(Loader, ConvertWithoutBoxesOrMarks) {
  script::CompiledScript compiled;
  const int32_t blocksBefore = SeenBlockCount();
  const std::vector<std::string> boxes = CaptureBoxes([&] {
    EXPECT_FALSE(script::ConvertScriptBytes("x.mvs", HostileImage(), compiled));
    EXPECT_TRUE(script::ConvertScriptBytes("x.mvs", WaitScript(2).Image(), compiled));
  });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(SeenBlockCount(), blocksBefore);
  EXPECT_EQ(DescribeCode(compiled), ":top@0 Wait #1 i2 ScriptJump #1 :top@0");
}

// A stand-in plug-in: records what it was given and hands out what the case asks for.
struct FakePlugin {
  // The value the convert call returns. The table uses 1 for converted and 0 or 2 for not
  // converted.
  uint8_t result = 1;
  std::string output;  // the converted text it allocates
  bool nullText = false;
  // Lets a row report a size that does not match the text it hands out.
  uintptr_t claimedSize = 0;  // used when nonzero instead of output.size()

  std::string seenName;
  std::string seenText;
  uintptr_t seenSize = 0;
  // Records whether the byte just past size was zero, so the loader must pass a zero-terminated
  // buffer.
  bool zeroAfterText = false;
  bool outputCleared = false;
  // Starts at 1 so that a conversion never called fails the check that reserved is zero.
  uintptr_t reserved = 1;
  std::vector<void*> freed;
  void* handedOut = nullptr;
};

// The convert and free functions are plain function pointers with no user data, so they reach the
// current row's record through this global.
FakePlugin* fake = nullptr;

uint8_t FakeConvert(const char* fileName, const uint8_t* text, uintptr_t size, uintptr_t reserved1, uintptr_t reserved2,
                    script::ScriptPreConvertOutput* output) {
  fake->seenName = fileName;
  fake->seenText.assign(reinterpret_cast<const char*>(text), size);
  fake->seenSize = size;
  // Reading text[size] relies on the loader passing one byte beyond the text.
  fake->zeroAfterText = text[size] == 0;
  fake->outputCleared = output->size == 0 && output->text == 0;
  fake->reserved = reserved1 | reserved2;
  if (!fake->nullText) {
    // Hands out a malloc copy with its terminating zero so FakeFree can release it with free.
    // handedOut keeps the pointer to compare with what gets freed.
    char* copy = static_cast<char*>(std::malloc(fake->output.size() + 1));
    std::memcpy(copy, fake->output.c_str(), fake->output.size() + 1);
    fake->handedOut = copy;
    output->text = reinterpret_cast<uintptr_t>(copy);
  }
  // With nullText set, text stays at the zero the loader cleared it to, while size may still be
  // nonzero; the "size without text" row uses this.
  output->size = fake->claimedSize != 0 ? fake->claimedSize : fake->output.size();
  return fake->result;
}

// Logs each pointer before freeing it, so the test can check that exactly the handed-out text was
// released, once.
void FakeFree(void* text) {
  fake->freed.push_back(text);
  std::free(text);
}

// used says whether PreConvertScript must report and take the converted text. freed says whether
// the plug-in's own free must be called on the handed-out text.
struct PluginCase {
  const char* name;
  uint8_t result;
  std::string output;
  bool nullText;
  uintptr_t claimedSize;
  bool used;
  bool freed;
};

void PrintTo(const PluginCase& c, std::ostream* out) { *out << c.name; }

class PluginConversion : public testing::TestWithParam<PluginCase> {};

// Every row expects the plug-in to get the name, the source, a terminated buffer, cleared output
// and zero reserved arguments. converted stays "untouched" unless the output is used.
TEST_P(PluginConversion, UsesCheckedOutputAndReleasesItWithItsOwnFree) {
  const PluginCase& c = GetParam();
  FakePlugin plugin;
  plugin.result = c.result;
  plugin.output = c.output;
  plugin.nullText = c.nullText;
  plugin.claimedSize = c.claimedSize;
  fake = &plugin;
  const script::PluginConverter converter{FakeConvert, FakeFree};
  std::vector<uint8_t> converted = Bytes("untouched");
  const bool used = script::PreConvertScript(converter, "s.mvs", Bytes("Wait(1)"), converted);
  // fake points at a local, so it is cleared before plugin goes out of scope.
  fake = nullptr;
  EXPECT_EQ(used, c.used);
  EXPECT_EQ(converted, c.used ? Bytes(c.output) : Bytes("untouched"));
  EXPECT_EQ(plugin.seenName, "s.mvs");
  EXPECT_EQ(plugin.seenText, "Wait(1)");
  EXPECT_TRUE(plugin.zeroAfterText);
  EXPECT_TRUE(plugin.outputCleared);
  EXPECT_EQ(plugin.reserved, 0u);
  if (c.freed) {
    EXPECT_EQ(plugin.freed, std::vector<void*>{plugin.handedOut});
  } else {
    EXPECT_TRUE(plugin.freed.empty());
  }
}

// Results 0 and 2 are not used, but the text is still freed. Converting to empty text counts as
// used. A size one over MaxConvertedScriptBytes is refused yet freed. Size 5 without text is
// refused, and nothing is freed because no pointer was handed out.
INSTANTIATE_TEST_SUITE_P(
    Table, PluginConversion,
    testing::Values(PluginCase{"converted", 1, "Wait(2)", false, 0, true, true},
                    PluginCase{"not converted, text still released", 0, "Wait(2)", false, 0, false, true},
                    PluginCase{"other result", 2, "Wait(2)", false, 0, false, true},
                    PluginCase{"converted to nothing", 1, "", false, 0, true, true},
                    PluginCase{"size over the limit", 1, "Wait(2)", false, script::MaxConvertedScriptBytes + 1, false,
                               true},
                    PluginCase{"size without text", 1, "", true, 5, false, false}));

// With a null module no converter is found, and convert is left null.
TEST(PluginConversionLookup, NeedsAModuleWithBothExports) {
  script::PluginConverter converter;
  EXPECT_FALSE(script::FindPluginConverter(nullptr, converter));
  EXPECT_EQ(converter.convert, nullptr);
}

// A real plug-in built from C source in the game folder (skipped where no C compiler is installed).
TEST(LoaderPlugin, SourceTextGoesThroughTheLoadedPlugin) {
  // system returns nonzero when cc cannot run, and the test is then skipped.
  if (std::system("cc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
  GameFolder game;
  const std::string source = R"(
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
typedef struct { uintptr_t size; uintptr_t text; } Output;
uint8_t ScriptPreConvert(const char* name, const uint8_t* text, uintptr_t size, uintptr_t a, uintptr_t b, Output* out) {
  if (size < 4 || memcmp(text, "ENC:", 4) != 0) return 0;
  char* plain = malloc(size - 4 + 1);
  for (uintptr_t i = 4; i < size; ++i) plain[i - 4] = (char)(text[i] - 1);
  plain[size - 4] = 0;
  out->size = size - 4;
  out->text = (uintptr_t)plain;
  return 1;
}
void ScriptPreConvertFree(void* text) { free(text); }
)";
  game.Write("plugin.c", Bytes(source));
  // Builds the C source into a shared library in the game folder. The paths are single-quoted for
  // the shell.
  const std::string build = "cc -shared -fPIC -o '" + game.File("Deda2zov.so") + "' '" + game.File("plugin.c") + "'";
  ASSERT_EQ(std::system(build.c_str()), 0);
  platform::LibraryHandle module = platform::LoadLibrary(game.File("Deda2zov.so"));
  ASSERT_NE(module, nullptr);
  // exchange installs the module as the plug-in and returns the one before it. That one is stored
  // back before the library is freed. The asserts come after the restore, so a failure cannot skip
  // it.
  const platform::LibraryHandle previous = core::pluginModule.exchange(module);

  game.Write("enc.mvs", Bytes("ENC:Xbju)4*"));  // "Wait(3)" with every byte raised by one
  game.Write("plain.mvs", Bytes("Wait(5)"));
  script::LoadedScript converted;
  script::LoadedScript plain;
  const bool convertedOk = script::LoadScript("enc.mvs", converted);
  // The plug-in returns 0 for text not starting with "ENC:", so plain.mvs is compiled from its own
  // bytes.
  const bool plainOk = script::LoadScript("plain.mvs", plain);

  core::pluginModule.store(previous);
  platform::FreeLibrary(module);
  ASSERT_TRUE(convertedOk);
  ASSERT_TRUE(plainOk);
  EXPECT_EQ(DescribeCode(converted.script), "Wait #1 i3");
  EXPECT_EQ(DescribeCode(plain.script), "Wait #1 i5");
}

}  // namespace
