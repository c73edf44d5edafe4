// Message texts of the script loader, the source checks and the script compiler (UTF-8 printf formats).
//
// Both editions show the same texts. The "%s" arguments are script bytes converted to UTF-8 by the caller.
#pragma once

namespace resources {

// Caption of every box of the source checks and the compiler.
constexpr const char* CompilerErrorCaption = "Morv Compiler Error";

// The source checks.
constexpr const char* QuotationErrorFormat =
    "Quotation Symmetry Error（クォーテーション対応エラー）\nLine:  [%12d]\nString:[%s]";
constexpr const char* ParenthesisErrorFormat =
    "Parenthesis Symmetry Error（括弧()対応エラー）\nSymmetry Difference Count:[%12d]\n"
    "Line:                     [%12d]\nString:                   [%s]";
constexpr const char* FlagDiscriminationErrorFormat =
    "Flag Discrimination search Error（Flag識別子エラー []の前に\"Flag\"\"GlobalFlag\"等が見つかりません）\n"
    "Symmetry Difference Count:[%12d]\nLine:                     [%12d]\nString:                   [%s]";
constexpr const char* BracketErrorFormat =
    "Parenthesis Symmetry Error（括弧[]対応エラー）\nSymmetry Difference Count:[%12d]\n"
    "Line:                     [%12d]\nString:                   [%s]";
constexpr const char* BraceErrorFormat =
    "Parenthesis Symmetry Error（括弧{}対応エラー）\nSymmetry Difference Count:[%12d]\n"
    "Line:                     [%12d]\nString:                   [%s]";
constexpr const char* CalculationErrorFormat = "Calculation Method Error（計算記号エラー）\nLine:  [%12d]\nString:[%c%c]";
constexpr const char* FullWidthSpaceErrorFormat =
    "Double-byte Space Character Error（全角スペースエラー）\nLine:  [%12d]\nString:[%s]";

// The compiler. The After String argument of CommandNotFoundFormat is the source from the "(" on, cut to
// 128 bytes and padded on the left with blanks to 128 bytes (in code-page bytes, before conversion).
constexpr const char* CommandNotFoundFormat =
    "Command not found (引数エリアに対する命令が見つかりません) \n\nBeforeString:[%s]\nAfter String:[%s]";
constexpr const char* CommandParameterNotFoundFormat =
    "Command Parameter not found (命令に対する引数エリアが見つかりません) \n\nString:[%s]";
constexpr const char* LabelRepetitionFormat = "LABEL repetition (同一ラベルが重複しています) \n\nString:[%s]";
constexpr const char* LabelNotFoundFormat = "LABEL not found (対応ラベルが見つかりません) \n\nString:[%s]";
constexpr const char* BraceMismatchText = "括弧対応エラー";

// The loader.
constexpr const char* ScriptConvertErrorCaption = "Script Convert Error";
constexpr const char* ScriptConvertErrorFormat = "Script Convert Error\n\nScripte[%s]";

}  // namespace resources
