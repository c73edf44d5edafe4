// Tokens: the right-hand side of an assignment and an expression split into tokens on the compiler's token
// stack, and a sign joined to the number after it.
#include <string_view>

#include "script/compiler_parser.h"

namespace script::compiler {

// The end of the right-hand side of an assignment whose "=" lies just before `start`. Its tokens (as
// Tokenize would find them in the text up to that end) are pushed onto `tokens`.
size_t Compiler::RightHandSide(size_t start) {
  bool operandExpected = true;
  size_t j = start;
  while (j < text.size()) {
    const char c = text[j];
    if (c == ' ') {
      ++j;
      continue;
    }
    if (c == ',' || c == ':' || c == ';' || c == '{' || c == '}') break;
    size_t end = 0;
    if (c == '"') {
      end = classes.LiteralEnd(text, j);
      operandExpected = false;
    } else if (IsDigit(static_cast<uint8_t>(c))) {
      end = classes.WordEnd(text, j);
      operandExpected = false;
    } else if (IsRightHandSideSign(c)) {
      end = j + 1;
      operandExpected = true;
    } else if (c == '(') {
      end = classes.GroupEnd(text, j, '(', ')');
      operandExpected = false;
    } else if (c == '[') {
      end = classes.GroupEnd(text, j, '[', ']');
    } else if (classes.IsDelimiter(static_cast<uint8_t>(c))) {
      break;
    } else {
      end = classes.WordEnd(text, j);
      if (!operandExpected || !IsNameWord(text.substr(j, end - j))) {
        // The statements go on with this word: its end is known.
        knownWordStart = j;
        knownWordEnd = end;
        knownWordName = TableName::None;  // the statements classify the word themselves
        break;
      }
      operandExpected = false;
    }
    tokens.push_back(Token{text.substr(j, end - j)});
    j = end;
  }
  return j;
}

// Splits an expression into tokens pushed onto `tokens`; returns the index of the first.
size_t Compiler::Tokenize(std::string_view expression) {
  const size_t first = tokens.size();
  size_t i = 0;
  while (i < expression.size()) {
    const char c = expression[i];
    if (c == ' ' || c == ':' || c == ';') {
      ++i;
      continue;
    }
    size_t end = 0;
    if (c == '"') {
      end = classes.LiteralEnd(expression, i);
    } else if (c == '(') {
      end = classes.GroupEnd(expression, i, '(', ')');
    } else if (c == '[') {
      end = classes.GroupEnd(expression, i, '[', ']');
    } else if (IsOperatorCharacter(c)) {
      end = i + 1;
    } else if (!classes.IsDelimiter(static_cast<uint8_t>(c))) {
      end = classes.WordEnd(expression, i);
    } else {
      break;  // "?", "|", "&", "!" and the like cut the expression short
    }
    tokens.push_back(Token{expression.substr(i, end - i)});
    i = end;
  }
  return first;
}

// A sign directly before a number that follows an operator belongs to the number. Left to right: a
// sign token followed by "+" or "-" and a token that begins with a digit joins the last two. Works on
// the tokens from `first` to the end of `tokens`.
void Compiler::JoinSigns(size_t first) {
  const size_t count = tokens.size() - first;
  if (count == 2) {
    if (IsPlusOrMinus(tokens[first]) && StartsWithDigit(tokens[first + 1].text)) {
      tokens[first] = Token{tokens[first + 1].text, tokens[first].text[0]};
      tokens.pop_back();
    }
    return;
  }
  // Most expressions have nothing to join: no sign token followed by "+" or "-" and a number (the
  // tokens are all plain before the first join).
  bool anyJoin = false;
  for (size_t t = first + 2; t < tokens.size() && !anyJoin; ++t) {
    anyJoin = StartsWithDigit(tokens[t].text) && IsPlusOrMinus(tokens[t - 1]) && IsSignToken(tokens[t - 2]);
  }
  if (!anyJoin) return;
  size_t joined = first;  // the joined tokens are written over the originals, from `first` on
  for (size_t t = first; t < tokens.size(); ++t) {
    const Token token = tokens[t];
    const size_t done = joined - first;
    if (done >= 2 && IsSignToken(tokens[joined - 2]) && IsPlusOrMinus(tokens[joined - 1]) &&
        token.sign == 0 && StartsWithDigit(token.text)) {
      tokens[joined - 1] = Token{token.text, tokens[joined - 1].text[0]};
      continue;
    }
    tokens[joined++] = token;
  }
  tokens.resize(joined);
}

// The token's text with a joined sign in front (a joined token is always a signed number).
std::string_view Compiler::TokenText(const Token& token) {
  if (token.sign == 0) return token.text;
  joinedText.assign(1, token.sign);
  joinedText.append(token.text);
  return joinedText;
}

}  // namespace script::compiler
