#pragma once
// Cuts a VBScript text (GBK) into tokens. Newlines and ':' both end a
// statement; "_" at the end of a line joins it with the next; "'" and a
// leading Rem start comments.

#include <string>
#include <string_view>
#include <vector>

#include "automation/script/variant.h"

namespace velko::script {

enum class TokenKind { EndOfFile, EndOfStatement, Name, Literal, Punct };

// Keywords that shape statements and expressions; words that are only names
// (Empty, True, Nothing, built-ins) stay Name.
enum class Keyword {
  None, And, Byref, Byval, Call, Case, Const, Dim, Do, Each, Else, Elseif, End, Eqv, Erase, Error, Exit, Explicit,
  False, For, Function, Goto, If, Imp, In, Is, Loop, Me, Mod, New, Next, Not, Nothing, Null, On, Option, Or,
  Preserve, Private, Public, Randomize, Redim, Resume, Select, Set, Step, Sub, Then, To, True, Until, Wend, While,
  With, Xor, Empty, Class, Property,
};

struct Token {
  TokenKind kind = TokenKind::EndOfFile;
  Keyword keyword = Keyword::None;
  std::string text;   // as written (names, punctuation)
  std::string lower;  // names folded to lower case
  Variant value;      // literals
  int line = 1;
  bool spaceBefore = false;
};

struct LexResult {
  std::vector<Token> tokens;
  int errorNumber = 0;  // 0 when the text was cut cleanly
  int errorLine = 0;
};

LexResult tokenize(std::string_view source);

// The source's lines without their CR LF, for the script line of an error report.
std::vector<std::string> splitSourceLines(std::string_view source);

}  // namespace velko::script
