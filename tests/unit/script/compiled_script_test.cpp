// The ".mvs" image reader and the validator: header fields, the pool scrambling, and images whose tables
// point outside the file or whose records point outside the pool; copies of a script sharing its tables.
#include "script/compiled_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/script_writer.h"

namespace {

using script::CodeRecord;
using script::CodeRecordType;
using script::CompiledScript;

// Stores value least significant byte first into bytes[at] to bytes[at + 3]. It is used to
// overwrite header fields of a built image in place, and at + 3 must already be inside the vector,
// because operator[] does no bounds check.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A label, a StrOut call, an assignment to Flag[3] from local 0 plus 2, and an if whose block
// jumps back to the label. Its image gives SmallScriptCode, 18 code words and one local.
ScriptWriter SmallScript() {
  ScriptWriter writer;
  writer.Label("top")
      .Call("StrOut", {ScriptArg::Text("hello")})
      .Assign(ScriptArg::Flag(3), {ScriptArg::Local(0), ScriptArg::Label("+"), ScriptArg::Int(2)})
      .Call("if", {ScriptArg::Flag(3)})
      .Open()
      .Call("ScriptJump", {ScriptArg::Label("top")})
      .Close();
  // The writer is returned by value, so each caller builds fresh tables through either Image() or
  // Tables().
  return writer;
}

// The exact text DescribeCode gives for SmallScript. Tests compare against it to show that an
// image was read completely and that a refused read left an earlier script unchanged.
const char* SmallScriptCode =
    ":top@0 StrOut #1 \"hello\" Flag[i3] = #3 L0 :+ i2 if #1 Flag[i3] :{@17 ScriptJump #1 :top@0 :}@13";

// The reason out-parameter is streamed into the failure message, so a refusal explains itself.
TEST(CompiledScriptReader, ReadsTheTablesOfAnImage) {
  CompiledScript script;
  std::string reason;
  ASSERT_TRUE(script::ReadCompiledScript(SmallScript().Image(), script, &reason)) << reason;
  EXPECT_EQ(DescribeCode(script), SmallScriptCode);
  EXPECT_EQ(script.localCount, 1);
  // The count is in code words, not records: SmallScript compiles to 18 words.
  EXPECT_EQ(script.CodeCount(), 18);
}

struct ScrambleCase {
  // Written into header bytes 6 and 7 as a 16-bit value, low byte first.
  uint16_t flag;
  bool scrambleBytes;  // whether the writer xors the pool bytes
};

class PoolScrambling : public testing::TestWithParam<ScrambleCase> {};

// The reader undoes the xor only when the flag is exactly 1. For 0, 2 and 0x101 the pool must be
// stored plain. 0x101 shares its low byte with 1, so this case shows that both flag bytes are
// compared.
TEST_P(PoolScrambling, OnlyFlagOneUnscrambles) {
  RawScriptImage raw;
  SmallScript().Tables(raw.code, raw.records, raw.pool, raw.localCount);
  std::vector<uint8_t> image = BuildScriptImage(raw);
  // BuildScriptImage puts the pool last, so it starts pool.size() bytes before the end of the
  // image.
  const size_t poolOffset = image.size() - raw.pool.size();
  if (GetParam().scrambleBytes) {
    for (size_t i = poolOffset; i < image.size(); ++i) image[i] ^= script::PoolScrambleKey;
  }
  image[6] = static_cast<uint8_t>(GetParam().flag);
  image[7] = static_cast<uint8_t>(GetParam().flag >> 8);
  CompiledScript script;
  ASSERT_TRUE(script::ReadCompiledScript(image, script));
  EXPECT_EQ(DescribeCode(script), SmallScriptCode);
}

INSTANTIATE_TEST_SUITE_P(Flags, PoolScrambling,
                         testing::Values(ScrambleCase{0, false}, ScrambleCase{1, true}, ScrambleCase{2, false},
                                         ScrambleCase{0x101, false}));

// With the scramble flag set and no pool bytes, there is nothing to unscramble, and the read still
// succeeds with no code and an empty pool.
TEST(CompiledScriptReader, ScrambledEmptyPoolReadsAsEmpty) {
  RawScriptImage raw;
  raw.poolScrambled = 1;
  CompiledScript script;
  ASSERT_TRUE(script::ReadCompiledScript(BuildScriptImage(raw), script));
  EXPECT_EQ(script.CodeCount(), 0);
  EXPECT_EQ(script.PoolLength(), 0);
}

struct MagicCase {
  std::string start;
  bool compiled;
};

class Magic : public testing::TestWithParam<MagicCase> {};

// Only the first three bytes count, and they must be exactly "MVS" in that case. Bytes after the
// third are ignored, and inputs shorter than three bytes are not images.
TEST_P(Magic, FirstThreeBytesDecide) {
  // Building the vector from string iterators leaves out the terminator, so "MV" is two bytes and
  // "" is none.
  const std::vector<uint8_t> bytes(GetParam().start.begin(), GetParam().start.end());
  EXPECT_EQ(script::IsCompiledScriptImage(bytes), GetParam().compiled);
}

INSTANTIATE_TEST_SUITE_P(Table, Magic,
                         testing::Values(MagicCase{"MVS", true}, MagicCase{"MVS\x01", true},
                                         MagicCase{"MVSX whatever", true}, MagicCase{"MVT", false},
                                         MagicCase{"mvs", false}, MagicCase{"MV", false}, MagicCase{"", false}));

struct HeaderLengthCase {
  // The header length written into the image; the matching locals value is the count the reader
  // must report.
  uint32_t headerLength;
  int32_t locals;
};

class HeaderLength : public testing::TestWithParam<HeaderLengthCase> {};

// The locals count sits at header bytes 40 to 43. A header length of 44 or 48 covers it and gives
// 7, while 40 stops short of it and gives 0. Lengths past the real header, 100 and 0xFFFFFFFF, are
// not refused and still read 7.
TEST_P(HeaderLength, FieldsBeyondItReadAsZero) {
  RawScriptImage raw;
  raw.localCount = 7;
  raw.headerLength = GetParam().headerLength;
  CompiledScript script;
  ASSERT_TRUE(script::ReadCompiledScript(BuildScriptImage(raw), script));
  EXPECT_EQ(script.localCount, GetParam().locals);
}

INSTANTIATE_TEST_SUITE_P(Table, HeaderLength,
                         testing::Values(HeaderLengthCase{48, 7}, HeaderLengthCase{44, 7}, HeaderLengthCase{40, 0},
                                         HeaderLengthCase{100, 7}, HeaderLengthCase{0xFFFFFFFF, 7},
                                         HeaderLengthCase{0, 0}));

// The header length at offset 8 is set to 0 after building. Every header field, including the code
// table's place, then reads as zero, so the image's real code is ignored.
TEST(CompiledScriptReader, HeaderLengthZeroGivesAnEmptyScript) {
  ScriptWriter writer;
  writer.Call("Wait", {ScriptArg::Int(1)});
  std::vector<uint8_t> image = writer.Image();
  PutU32(image, 8, 0);
  CompiledScript script;
  ASSERT_TRUE(script::ReadCompiledScript(image, script));
  EXPECT_EQ(script.CodeCount(), 0);
}

// A negative locals count is read as 0 instead of being refused, whereas BuildCompiledScript
// refuses -1.
TEST(CompiledScriptReader, NegativeLocalCountMeansNone) {
  RawScriptImage raw;
  raw.localCount = -5;
  CompiledScript script;
  ASSERT_TRUE(script::ReadCompiledScript(BuildScriptImage(raw), script));
  EXPECT_EQ(script.localCount, 0);
}

// The extra field of a Command record holds a cached command-table index. The reader zeroes it, so
// a value stored in the file, such as 999999 here, is never taken as an index.
TEST(CompiledScriptReader, CommandTableIndexCacheStartsEmpty) {
  RawScriptImage raw;
  SmallScript().Tables(raw.code, raw.records, raw.pool, raw.localCount);
  for (CodeRecord& record : raw.records) {
    if (record.type == CodeRecordType::Command) record.extra = 999999;
  }
  CompiledScript script;
  ASSERT_TRUE(script::ReadCompiledScript(BuildScriptImage(raw), script));
  for (const CodeRecord& record : script.Records()) {
    if (record.type == CodeRecordType::Command) EXPECT_EQ(record.extra, 0u);
  }
}

// The pool holds a name at 0, the integer 5 at 2 to 5 and a text at 6. The record of unknown type
// 99 has offsets far past this 8-byte pool, yet the read succeeds, so the pool checks apply only
// to record types the reader knows.
TEST(CompiledScriptReader, AcceptsNamedIntegersStringValuesAndUnknownKinds) {
  RawScriptImage raw;
  raw.pool = {'n', 0, 5, 0, 0, 0, 'v', 0};
  raw.records = {CodeRecord{CodeRecordType::NamedInt, 0, 2, 0}, CodeRecord{CodeRecordType::StringValue, 0, 6, 0},
                 CodeRecord{static_cast<CodeRecordType>(99), 0xFFFFFF, 0xFFFFFF, 0}};
  // Each code word names one record by its index, here records 0, 1 and 2 in order.
  raw.code = {0, 1, 2};
  CompiledScript script;
  std::string reason;
  ASSERT_TRUE(script::ReadCompiledScript(BuildScriptImage(raw), script, &reason)) << reason;
  EXPECT_EQ(DescribeCode(script), "nn=5 \"v\" ?type99");
}

// One fault per case, applied to the image of SmallScript (48-byte header, 18 code words, its records, its
// pool; the locals count 1).
struct HostileCase {
  // Shown by PrintTo as the parameter's label in test output.
  const char* name;
  // Applied to the tables before BuildScriptImage; it may be empty.
  std::function<void(RawScriptImage&)> changeTables;
  // Applied to the finished bytes, for faults that only a changed header can produce; it may be
  // empty.
  std::function<void(std::vector<uint8_t>&)> changeImage;
};

// gtest calls this to print a parameter. Without it a failing case would print the std::function
// members as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileImage : public testing::TestWithParam<HostileCase> {};

// The script is first loaded from a good image. The hostile read must then fail, give a non-empty
// reason and leave the earlier tables in place, so the reader checks everything before it replaces
// anything.
TEST_P(HostileImage, IsRejectedAndLeavesTheScriptAlone) {
  RawScriptImage raw;
  SmallScript().Tables(raw.code, raw.records, raw.pool, raw.localCount);
  // An empty std::function would throw when called, so each one is tested before it is called.
  if (GetParam().changeTables) GetParam().changeTables(raw);
  std::vector<uint8_t> image = BuildScriptImage(raw);
  if (GetParam().changeImage) GetParam().changeImage(image);
  CompiledScript script;
  ASSERT_TRUE(script::ReadCompiledScript(SmallScript().Image(), script));
  std::string reason;
  EXPECT_FALSE(script::ReadCompiledScript(image, script, &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(DescribeCode(script), SmallScriptCode);
}

// Returns the index of the first record of the given type, or -1 if there is none. Each case that
// uses it picks a type SmallScript has, since -1 would index outside records.
int32_t FirstOfType(const RawScriptImage& raw, CodeRecordType type) {
  for (size_t i = 0; i < raw.records.size(); ++i) {
    if (raw.records[i].type == type) return static_cast<int32_t>(i);
  }
  return -1;
}

// The header offsets named by the cases are 16 code offset, 20 code count, 24 record table, 28
// record count, 36 pool and 40 locals. Sizes must be checked without 32-bit wrap: 0xFFFFFFFF
// four-byte words is 0x3FFFFFFFC bytes, which would be 0xFFFFFFFC if computed in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileImage,
    testing::Values(
        HostileCase{"code offset past the end", nullptr, [](auto& image) { PutU32(image, 16, image.size()); }},
        HostileCase{"code count past the end", nullptr, [](auto& image) { PutU32(image, 20, 0x40000000); }},
        HostileCase{"code count wraps 32 bits", nullptr, [](auto& image) { PutU32(image, 20, 0xFFFFFFFF); }},
        HostileCase{"record table past the end", nullptr, [](auto& image) { PutU32(image, 24, 0xFFFFFFF0); }},
        HostileCase{"record count past the end", nullptr, [](auto& image) { PutU32(image, 28, 0x10000000); }},
        HostileCase{"pool past the end", nullptr, [](auto& image) { PutU32(image, 36, 0x7FFFFFFF); }},
        HostileCase{"file cut short", nullptr, [](auto& image) { image.resize(image.size() - 1); }},
        HostileCase{"header cut short", nullptr, [](auto& image) { image.resize(20); }},
        HostileCase{"no header length", nullptr, [](auto& image) { image.resize(5); }},
        HostileCase{"too many locals", nullptr, [](auto& image) { PutU32(image, 40, 0x7FFFFFFF); }},
        HostileCase{"code word names no record", [](auto& raw) { raw.code[0] = static_cast<int32_t>(raw.records.size()); },
                    nullptr},
        HostileCase{"negative code word", [](auto& raw) { raw.code[0] = -1; }, nullptr},
        HostileCase{"argument count past the code", [](auto& raw) { raw.code[2] = 100; }, nullptr},
        HostileCase{"negative argument count", [](auto& raw) { raw.code[2] = -1; }, nullptr},
        HostileCase{"call without argument count", [](auto& raw) { raw.code.resize(2); }, nullptr},
        HostileCase{"argument names no record", [](auto& raw) { raw.code[3] = 5000; }, nullptr},
        HostileCase{"command name outside the pool",
                    [](auto& raw) { raw.records[FirstOfType(raw, CodeRecordType::Command)].textOffset = 100000; },
                    nullptr},
        HostileCase{"text not terminated inside the pool",
                    [](auto& raw) {
                      // The added 'x' becomes the pool's last byte, and no zero follows it.
                      raw.pool.push_back('x');
                      // The first string literal now starts at that last byte, so its text can end
                      // only past the pool.
                      raw.records[FirstOfType(raw, CodeRecordType::StringLiteral)].valueOffset =
                          static_cast<uint32_t>(raw.pool.size() - 1);
                    },
                    nullptr},
        HostileCase{"integer crossing the pool end",
                    [](auto& raw) {
                      // An integer takes four bytes, so starting two bytes before the end would
                      // read two bytes past it.
                      raw.records[FirstOfType(raw, CodeRecordType::IntConstant)].valueOffset =
                          static_cast<uint32_t>(raw.pool.size() - 2);
                    },
                    nullptr},
        HostileCase{"keyword value outside the pool",
                    [](auto& raw) { raw.records[FirstOfType(raw, CodeRecordType::Keyword)].valueOffset = 0xFFFFFFFE; },
                    nullptr},
        HostileCase{"element index outside the pool",
                    [](auto& raw) { raw.records[FirstOfType(raw, CodeRecordType::FlagElement)].extra = 0xFFFFFFFD; },
                    nullptr},
        HostileCase{"local index not below the locals count", [](auto& raw) { raw.localCount = 0; }, nullptr}));

// The write at 1 overwrites 'b' and the terminator, so the pool becomes 'a' followed by four 0x41
// bytes with no zero. PoolText still returns the text, cut at the pool's end as "aAAAA", rather
// than reading on.
TEST(CompiledScriptPool, TextEndsInsideThePoolAfterItsTerminatorIsOverwritten) {
  // A string literal "ab" at 0 and an integer at 1 that overlaps its terminator.
  const std::vector<uint8_t> pool = {'a', 'b', 0, 0, 0};
  const std::vector<CodeRecord> records = {CodeRecord{CodeRecordType::StringLiteral, 0, 0, 0},
                                           CodeRecord{CodeRecordType::IntConstant, 0, 1, 0}};
  CompiledScript script;
  // Locals 0 is enough here, because neither record is a local.
  ASSERT_TRUE(script::BuildCompiledScript(std::vector<int32_t>{1, 0}, records, pool, 0, script));
  ASSERT_TRUE(script.WritePoolInt(1, 0x41414141));
  const char* text = script.PoolText(0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "aAAAA");
  // The write changed bytes inside the pool but did not grow it, so the length stays at 5.
  EXPECT_EQ(script.PoolLength(), 5);
}

struct PoolAccessCase {
  // Whether a four-byte read or write at this offset must succeed.
  uint32_t offset;
  bool intInside;
  // Whether PoolText at this offset must return text.
  bool textInside;
};

class PoolAccess : public testing::TestWithParam<PoolAccessCase> {};

// For a 6-byte pool, an integer fits at offsets 0 to 2 because offset + 4 must not pass 6. Text
// fits at any offset below 6, even with no zero byte left. 0xFFFFFFFE + 4 would wrap to 2 in 32
// bits, so it must still be refused.
TEST_P(PoolAccess, StaysInsideThePool) {
  CompiledScript script;
  script.SetTables({}, {}, std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
  int32_t value = 0;
  EXPECT_EQ(script.ReadPoolInt(GetParam().offset, value), GetParam().intInside);
  // A write is refused for exactly the offsets a read refuses, and a refused write changes nothing
  // that later cases rely on.
  EXPECT_EQ(script.WritePoolInt(GetParam().offset, 9), GetParam().intInside);
  EXPECT_EQ(script.PoolText(GetParam().offset) != nullptr, GetParam().textInside);
}

INSTANTIATE_TEST_SUITE_P(Table, PoolAccess,
                         testing::Values(PoolAccessCase{0, true, true}, PoolAccessCase{2, true, true},
                                         PoolAccessCase{3, false, true}, PoolAccessCase{5, false, true},
                                         PoolAccessCase{6, false, false}, PoolAccessCase{0xFFFFFFFF, false, false},
                                         PoolAccessCase{0xFFFFFFFE, false, false}));

// Reading at offset 1 gives 0x12345678 from the bytes 78 56 34 12. Writing -2 there stores FE FF
// FF FF and leaves byte 0 untouched.
TEST(CompiledScriptPool, IntegersAreLittleEndianAndUnaligned) {
  CompiledScript script;
  script.SetTables({}, {}, std::vector<uint8_t>{0, 0x78, 0x56, 0x34, 0x12});
  int32_t value = 0;
  ASSERT_TRUE(script.ReadPoolInt(1, value));
  EXPECT_EQ(value, 0x12345678);
  ASSERT_TRUE(script.WritePoolInt(1, -2));
  EXPECT_EQ(std::vector<uint8_t>(script.Pool().begin(), script.Pool().end()),
            (std::vector<uint8_t>{0, 0xFE, 0xFF, 0xFF, 0xFF}));
}

// A copy shares the tables: a write of the pool or of a record's local kind in one script goes into its own
// copy of that table, while the command-table cache is filled in the records they share.
TEST(CompiledScriptCopies, WritesStayInTheScriptThatMakesThem) {
  // "Wait" and its terminator take bytes 0 to 4, and the integer 8 takes bytes 5 to 8.
  const std::vector<uint8_t> pool = {'W', 'a', 'i', 't', 0, 8, 0, 0, 0};
  const std::vector<CodeRecord> records = {CodeRecord{CodeRecordType::Command, 0, 0, 0},
                                           CodeRecord{CodeRecordType::IntConstant, 0, 5, 0},
                                           CodeRecord{CodeRecordType::Local, 0, 0, 0}};
  CompiledScript original;
  ASSERT_TRUE(script::BuildCompiledScript(std::vector<int32_t>{0, 1, 1, 2}, records, pool, 1, original));
  // The copy starts by sharing the original's code, records and pool.
  CompiledScript copy = original;
  // The cache is written into the shared records, so the original sees 12 as well, as the checks
  // below show.
  copy.CacheCommandIndex(0, 12);
  // The write makes the copy's pool its own first, so the original still reads 8 at offset 5.
  ASSERT_TRUE(copy.WritePoolInt(5, 100));
  // A change to a record's type also moves the copy onto its own records, while the original keeps
  // Local.
  copy.SetLocalKind(2, CodeRecordType::LocalString);
  int32_t value = 0;
  ASSERT_TRUE(original.ReadPoolInt(5, value));
  EXPECT_EQ(value, 8);
  ASSERT_TRUE(copy.ReadPoolInt(5, value));
  EXPECT_EQ(value, 100);
  EXPECT_EQ(original.Records()[2].type, CodeRecordType::Local);
  EXPECT_EQ(copy.Records()[2].type, CodeRecordType::LocalString);
  EXPECT_EQ(original.Records()[0].extra, 12u);
  EXPECT_EQ(copy.Records()[0].extra, 12u);
  EXPECT_TRUE(std::ranges::equal(original.Code(), copy.Code()));
  // A script that shares nothing any more writes in place; a moved-from script is empty.
  EXPECT_FALSE(copy.MakePoolOwn());
  // The moved-from script must then report no code and an empty pool, while the target keeps the
  // copy's changed record.
  CompiledScript moved = std::move(copy);
  EXPECT_EQ(copy.CodeCount(), 0);
  EXPECT_EQ(copy.PoolLength(), 0);
  EXPECT_EQ(moved.Records()[2].type, CodeRecordType::LocalString);
}

// Each frame that starts running a script's records gets a tag no frame had for them; copies go on from the
// same count, and once the tags are used up every frame gets script::NoCommandTag.
TEST(CompiledScriptCopies, CommandTagsAreNeverGivenTwice) {
  // One default record and a 2-byte pool are enough for a script that can hand out tags.
  CompiledScript script;
  ASSERT_TRUE(script::BuildCompiledScript(std::vector<int32_t>{0, 0}, std::vector<CodeRecord>{CodeRecord{}},
                                          std::vector<uint8_t>{'x', 0}, 0, script));
  // The copy is made before any tag is given, so both scripts draw from the same counter and never
  // repeat each other's tags.
  CompiledScript copy = script;
  const uint32_t first = script.NewCommandTag();
  const uint32_t second = copy.NewCommandTag();
  EXPECT_NE(first, second);
  for (const uint32_t tag : {first, second}) {
    EXPECT_NE(tag, script::NoCommandTag);
    EXPECT_NE(tag, 0u);
    // A tag never has bits set inside CommandIndexMask, so it can never be confused with a command
    // index stored in those bits.
    EXPECT_EQ(tag & script::CommandIndexMask, 0u);
  }
  // Two tags are already given, and the loop counts the rest until the counter returns
  // NoCommandTag. In total (NoCommandTag >> CommandIndexBits) - 1 tags are given, none of them 0.
  uint32_t given = 2;
  while (script.NewCommandTag() != script::NoCommandTag) ++given;
  EXPECT_EQ(given, (script::NoCommandTag >> script::CommandIndexBits) - 1);
  // The counter is shared, so once the original has used it up, the copy is used up too.
  EXPECT_EQ(copy.NewCommandTag(), script::NoCommandTag);
  // A script with no tables has nothing to tag, so it gives NoCommandTag on its first call.
  EXPECT_EQ(CompiledScript().NewCommandTag(), script::NoCommandTag);
}

// Tables restored from a save go through the same checks as a read image. Cached command indexes
// (77 here) are zeroed, a negative locals count is refused, and a code word naming no record is
// refused.
TEST(CompiledScriptBuild, TablesFromASaveAreValidatedAndLoseTheirIndexCache) {
  std::vector<int32_t> code;
  std::vector<CodeRecord> records;
  std::vector<uint8_t> pool;
  int32_t locals = 0;
  SmallScript().Tables(code, records, pool, locals);
  for (CodeRecord& record : records) {
    if (record.type == CodeRecordType::Command) record.extra = 77;
  }
  CompiledScript script;
  ASSERT_TRUE(script::BuildCompiledScript(code, records, pool, locals, script));
  for (const CodeRecord& record : script.Records()) {
    if (record.type == CodeRecordType::Command) EXPECT_EQ(record.extra, 0u);
  }
  // Unlike ReadCompiledScript, which reads a negative count as 0, a build with locals -1 fails.
  EXPECT_FALSE(script::BuildCompiledScript(code, records, pool, -1, script));
  code.push_back(static_cast<int32_t>(records.size()));
  EXPECT_FALSE(script::BuildCompiledScript(code, records, pool, locals, script));
  // Both failed builds left in place the script from the first successful build.
  EXPECT_EQ(DescribeCode(script), SmallScriptCode);
}

}  // namespace
