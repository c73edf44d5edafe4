// Statements: the words, calls, assignments, indexes, braces and labels of normalised source text, read
// from left to right into instructions.
#include <string>

#include "platform/message_box.h"
#include "resources/script_texts.h"
#include "script/compiler_box.h"
#include "script/compiler_parser.h"

namespace script::compiler {

void Compiler::ShowBox(const std::string& textUtf8) {
  ++boxesShown;
  ShowCompilerBox(textUtf8, platform::MbOk);
}

void Compiler::ShowCommandNotFound(std::string_view from) {
  // As "%128.128s": at most 128 bytes, padded on the left to 128.
  std::string after(from.substr(0, 128));
  if (after.size() < 128) after.insert(0, 128 - after.size(), ' ');
  ShowBox(FormatBoxText(resources::CommandNotFoundFormat, ScriptBytesForBox(lastWord).c_str(),
                        ScriptBytesForBox(after).c_str()));
}

void Compiler::CompileStatements() {
  const char* const bytes = text.data();
  const size_t size = text.size();
  int32_t pending = -1;
  size_t i = 0;
  while (i < size && !tooDeep) {
    const char c = bytes[i];
    const TextByte kind = textBytes[static_cast<uint8_t>(c)];
    switch (kind) {
      case TextByte::Blank:
        ++i;
        continue;
      case TextByte::OpenParen: {
        const size_t end = classes.GroupEnd(text, i, '(', ')');
        if (pending >= 0) {
          const ResultRange arguments = CompileArguments(text.substr(i, end - i));
          EmitCall(pending, arguments);
          results.resize(arguments.start);
          pending = -1;
        } else {
          ShowCommandNotFound(text.substr(i));
        }
        i = end;
        continue;
      }
      case TextByte::Separator:
        if (pending >= 0) {
          // A word directly followed by a separator is a call without arguments. The table index cache
          // starts empty: the extra of a former table element is a pool offset, not an index.
          records[pending].type = CodeRecordType::Command;
          records[pending].extra = 0;
          facts.commandRecords.push_back(pending);
          NoteChangedTextOffset(records[pending].textOffset);
          EmitCall(pending, {});
          pending = -1;
        }
        ++i;
        continue;
      case TextByte::Equals:
        i = CompileAssignment(i, pending);
        pending = -1;
        continue;
      case TextByte::OpenBracket:
        i = CompileIndex(i, pending);
        continue;
      default:
        break;
    }
    if (pending >= 0) {
      if (records[pending].type == CodeRecordType::Command) {
        // A command name without argument list stands as a label at this position. It gets a keyword
        // record of its own, so the calls that share the command record stay calls.
        const std::string name(RecordText(pending));
        pending = NewKeyword(name, static_cast<int32_t>(codeSize));
        ShowBox(FormatBoxText(resources::CommandParameterNotFoundFormat, ScriptBytesForBox(name).c_str()));
      }
      AppendInstruction(pending);
      pending = -1;
    }
    if (kind == TextByte::Brace) {
      AppendInstruction(NewKeyword(std::string_view(bytes + i, 1), -1));
      ++i;
      continue;
    }
    if (!IsWordByte(kind)) {
      ++i;  // a delimiter that starts nothing here
      continue;
    }
    TableName name = TableName::None;
    size_t end = 0;
    if (i == knownWordStart) {
      end = knownWordEnd;
      name = knownWordName;
    } else {
      name = TableNameAt(bytes + i);
      end = name != TableName::None ? i + TableNameLength(name) : classes.WordEnd(text, i);
    }
    const std::string_view word(bytes + i, end - i);
    lastWord = word;
    i = end;
    if (name != TableName::None) {
      const bool flags = name == TableName::Flag || name == TableName::GlobalFlag;
      // What most often follows a table name, an index and "=", is read here rather than by a turn of the
      // loop each, with the same results.
      if (shortForms && i < size && bytes[i] == '[') {
        size_t indexEnd = 0;
        int32_t index = 0;
        if (DigitsIndex(i, indexEnd, index)) {
          pending = NewIndexedElement(word, flags, index, true);
          i = indexEnd;
        } else {
          pending = flags ? NewFlagName(word) : NewStringVariable(word);
          i = CompileIndexExpression(i, pending);
        }
        if (i < size && bytes[i] == ' ') ++i;
        if (i < size && bytes[i] == '=' && !tooDeep) {
          i = CompileAssignment(i, pending);
          pending = -1;
        }
      } else {
        pending = flags ? NewFlagName(word) : NewStringVariable(word);
      }
    } else if (source::IsFlagTableName(word)) {
      pending = NewFlagName(word);
    } else if (source::IsStringTableName(word) || IsNamedString(word)) {
      pending = NewStringVariable(word);
    } else if (IsCommandWord(word)) {
      pending = CommandRecord(word);
    } else {
      AppendInstruction(KeywordRecord(word));
    }
  }
  // A word still pending at the end of the text is dropped.
}

// "[" at `at`: the index of the pending table name. Returns where the statements go on.
[[gnu::always_inline]] inline size_t Compiler::CompileIndex(size_t at, int32_t pending) {
  size_t indexEnd = 0;
  int32_t index = 0;
  if (shortForms && DigitsIndex(at, indexEnd, index)) {
    const int32_t indexRecord = NewIntConstant(index);
    if (pending >= 0) MakeElement(pending, indexRecord);
    return indexEnd;
  }
  return CompileIndexExpression(at, pending);
}

// Whether the "[" at `at` holds digits alone: an index that is one number operand and no code, as
// CompileExpression finds it. `indexEnd` receives the place after the "]", `index` the number.
inline bool Compiler::DigitsIndex(size_t at, size_t& indexEnd, int32_t& index) const {
  const char* const bytes = text.data();
  const size_t size = text.size();
  size_t digitsEnd = 0;
  const bool decimal = ReadDecimal(bytes, at + 1, size, digitsEnd, index);
  if (digitsEnd == at + 1 || digitsEnd >= size || bytes[digitsEnd] != ']') return false;
  if (!decimal) index = NumberValue(std::string_view(bytes + at + 1, digitsEnd - at - 1));
  indexEnd = digitsEnd + 1;
  return true;
}

// CompileIndex for an index that is not digits alone.
[[gnu::noinline]] size_t Compiler::CompileIndexExpression(size_t at, int32_t pending) {
  const size_t end = classes.GroupEnd(text, at, '[', ']');
  const Expression index = CompileExpression(GroupInside(text.substr(at, end - at), ']'));
  int32_t indexRecord = index.result;
  if (codeSize > index.start) {
    const int32_t constant = NewIntConstant(0);
    EmitAssignment(constant, {indexRecord});
    indexRecord = constant;
  }
  if (pending >= 0) MakeElement(pending, indexRecord);
  return end;
}

}  // namespace script::compiler
