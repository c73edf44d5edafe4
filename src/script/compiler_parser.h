// The script compiler's reading of normalised source text into the emitter's tables. One class whose
// methods lie in files by job:
//   compiler_statements.cpp         statements: words, calls and indexes at statement level
//   compiler_assignment.cpp         assignments, and the short form of those whose right-hand side has no
//                                   group or call
//   compiler_tokens.cpp             tokens of expressions and right-hand sides
//   compiler_expressions.cpp        argument lists and expressions
//   compiler_blocks.cpp             the walk that matches braces and places labels, and the label check
// Private to the compiler (script_compiler.cpp runs it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/compiler_emitter.h"
#include "script/script_compiler.h"
#include "script/source_checks.h"

namespace script::compiler {

class Compiler : public CodeEmitter {
 public:
  // `normalised` must be followed by TextSlack readable bytes.
  Compiler(std::string_view normalised, const SourceCounts& counts, CompilerPath path);

  // Compiles the statements and runs the brace and label pass. False when groups nest too deep.
  bool Run();

  int boxesShown = 0;

 private:
  // The methods declared inline below are used only in the file that defines them, where they are inlined
  // into the scanners of statements and assignments.
  using CodeEmitter::EmitAssignment;
  using CodeEmitter::EmitCall;

  void EmitCall(int32_t command, ResultRange arguments) {
    EmitCall(command, results.data() + arguments.start, arguments.size());
  }
  void EmitAssignment(int32_t target, ResultRange arguments) {
    EmitAssignment(target, results.data() + arguments.start, arguments.size());
  }

  // --- Words ------------------------------------------------------------------------------------------

  bool IsCommandWord(std::string_view word) {
    // Most words of a script cannot name a command by their first byte or length; those need no lookup.
    if (word.empty() || !commandFirstBytes[static_cast<uint8_t>(word[0])] || word.size() > longestCommandName) {
      return false;
    }
    const int32_t* found = commandNames.Find(word);
    if (found != nullptr) return *found != 0;
    const bool isCommand = IsCommandName(word);
    commandNames.Set(word, isCommand ? 1 : 0);
    return isCommand;
  }

  // "主人公", "tempglobalstring" or "汎用文字変数" in the edition's code page.
  bool IsNamedString(std::string_view word) const {
    for (const std::string_view name : namedStrings) {
      if (word == name) return true;
    }
    return false;
  }

  bool IsNameWord(std::string_view word) {
    return source::IsFlagTableName(word) || source::IsStringTableName(word) || IsNamedString(word) ||
           IsCommandWord(word);
  }

  TableName TableNameAt(const char* at) const { return compiler::TableNameAt(at, classes); }

  void ShowBox(const std::string& textUtf8);
  void ShowCommandNotFound(std::string_view from);

  // --- Statements (compiler_statements.cpp) -----------------------------------------------------------

  void CompileStatements();
  inline size_t CompileIndex(size_t at, int32_t pending);
  inline bool DigitsIndex(size_t at, size_t& indexEnd, int32_t& index) const;
  size_t CompileIndexExpression(size_t at, int32_t pending);

  // --- Assignments (compiler_assignment.cpp) ----------------------------------------------------------

  size_t CompileAssignment(size_t at, int32_t pending);

  // A token of a right-hand side in its short form.
  enum class SimpleKind : uint8_t { Number, Literal, Sign, Word, Element };
  struct SimpleToken {
    const char* text;
    uint32_t size;
    SimpleKind kind;
    char sign;            // '+' or '-' joined in front of a number
    bool decimal;         // `value` holds the number, or the element's index (see ReadDecimal)
    int32_t value;
    uint32_t indexSize;   // an element's index: digits from text + size + 1
    size_t literalSize;   // a literal's text before its closing quote, or npos: found byte by byte
  };
  static constexpr size_t MaxSimpleTokens = 32;

  inline bool CompileSimpleAssignment(size_t start, int32_t pending, size_t& end);
  inline void JoinSimpleSigns(size_t& count);
  static bool IsPlusOrMinusToken(const SimpleToken& token);
  inline bool ScanSimpleRightHandSide(size_t start, size_t& end, size_t& count, size_t& generic, bool& joins);
  inline int32_t SimpleOperand(const SimpleToken& token);
  inline int32_t SignOperand(const char* at);
  int32_t OtherSimpleOperand(const SimpleToken& token);
  inline int32_t SimpleElement(const SimpleToken& token);

  // --- Tokens (compiler_tokens.cpp) -------------------------------------------------------------------

  size_t RightHandSide(size_t start);
  size_t Tokenize(std::string_view expression);
  void JoinSigns(size_t first);
  std::string_view TokenText(const Token& token);
  bool TokenIsFlagTable(const Token& token) { return token.sign == 0 && source::IsFlagTableName(token.text); }

  // --- Argument lists and expressions (compiler_expressions.cpp) --------------------------------------

  ResultRange CompileArguments(std::string_view group);
  Expression CompileExpression(std::string_view expression);
  Expression CompileTokens(size_t first);
  bool AreSimpleTokens(size_t first) const;
  void CompileSimpleTokens(size_t first, Expression& compiled);
  int32_t Operand(const Token& token);

  // --- Braces and labels (compiler_blocks.cpp) --------------------------------------------------------

  void ResolveBracesAndLabels();
  void CheckLabelArguments();

  const source::ByteClasses& classes = source::CurrentClasses();
  const std::array<TextByte, 256>& textBytes =
      &classes == &source::Gb2312Classes ? Gb2312TextBytes : ShiftJisTextBytes;
  // Whether the short forms are read where they apply (see CompilerPath); the general path alone otherwise.
  const bool shortForms;
  WordIndex commandNames;
  std::array<bool, 256> commandFirstBytes{};  // first bytes of the command table's names
  std::array<bool, 256> signIsCommand{};      // the calculation signs that name a command
  size_t longestCommandName = 0;
  std::array<std::string_view, 3> namedStrings;
  std::string_view lastWord;
  size_t knownWordStart = std::string_view::npos;  // a word whose end the right-hand side found already
  size_t knownWordEnd = 0;
  TableName knownWordName = TableName::None;
  std::string joinedText;  // the text of a joined token, for the time of one use
  std::array<SimpleToken, MaxSimpleTokens> simple;  // the tokens of a simple right-hand side
  // Stacks shared by the nested calls of the expression compiler; each call pops what it pushed.
  std::vector<Token> tokens;
  std::vector<std::string_view> pieces;
  std::vector<int32_t> operands;
  std::vector<int32_t> results;
  int depth = 0;
  bool tooDeep = false;
};

}  // namespace script::compiler
