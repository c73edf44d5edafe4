#include "script/script_compiler.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/memory_reuse.h"
#include "script/command_table.h"
#include "script/compiler_parser.h"
#include "script/source_checks.h"
#include "script/variables.h"

namespace script {

namespace compiler {

Compiler::Compiler(std::string_view normalised, const SourceCounts& counts, CompilerPath path)
    : CodeEmitter(normalised), shortForms(path == CompilerPath::Fast) {
  for (const NamedString which : {NamedString::Protagonist, NamedString::TempGlobal, NamedString::General}) {
    namedStrings[static_cast<size_t>(which) - 1] = NamedStringName(which);
  }
  for (const CommandEntry& entry : GetCommandTable()) {
    if (entry.name.empty()) continue;
    commandFirstBytes[static_cast<uint8_t>(entry.name[0])] = true;
    longestCommandName = std::max(longestCommandName, entry.name.size());
  }
  for (const char& sign : std::string_view("%*+-/<=>^")) {
    signIsCommand[static_cast<uint8_t>(sign)] = IsCommandName(std::string_view(&sign, 1));
  }
  // Most records come from a word, a literal, a group or an assignment, most code words from those and
  // from the signs between them. Generous, so that the tables are seldom grown (each growth copies them).
  Reserve(counts.words + counts.signs + 3 * counts.groups + 16, counts.words + counts.groups + 16,
          text.size() + 4 * (counts.words + counts.groups) + 16);
}

bool Compiler::Run() {
  CompileStatements();
  if (tooDeep) return false;
  // Scripts without labels, blocks and `if` calls (assignments and calls alone) leave both walks
  // nothing to do; the compiler notes what it emits, so such scripts skip them.
  if (walkBraces) ResolveBracesAndLabels();
  if (checkLabels) CheckLabelArguments();
  Finish();
  return true;
}

}  // namespace compiler

bool IsCommandName(std::string_view word) { return FindCommand(word) != EndOfTableIndex; }

bool CompileScriptSource(std::string_view text, CompiledScript& out, int* boxesShown, CompilerPath path) {
  using compiler::TextSlack;
  if (boxesShown != nullptr) *boxesShown = 0;
  const size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  // The compiler reads the normalised text with TextSlack zero bytes after it.
  std::unique_ptr<char[]> buffer(new char[text.size() + TextSlack]);
  platform::PrepareLargeForWriting(buffer.get(), text.size() + TextSlack);
  size_t normalSize = 0;
  SourceCounts counts;
  const SourcePass pass = path == CompilerPath::Fast ? SourcePass::Fused : SourcePass::Plain;
  if (!CheckAndNormaliseSource(text, pass, buffer.get(), normalSize, counts)) return false;
  std::memset(buffer.get() + normalSize, 0, TextSlack);
  compiler::Compiler compiler(std::string_view(buffer.get(), normalSize), counts, path);
  const bool compiled = compiler.Run();
  if (boxesShown != nullptr) *boxesShown = compiler.boxesShown;
  if (!compiled) return false;
  // The tables are taken over and checked. The pool's guard byte goes into room the pool already has.
  if (compiler.pool.capacity() == compiler.pool.size()) compiler.pool.reserve(compiler.pool.size() + 1);
  return TakeCompilerTables(std::move(compiler.code), std::move(compiler.records), std::move(compiler.pool),
                            compiler.localCount, compiler.facts, out);
}

}  // namespace script
