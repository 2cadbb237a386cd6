#pragma once
// Errors of a script run. Inside the interpreter a VBScript error is thrown as
// ScriptError (On Error Resume Next catches it); a stop for exceeding a limit
// is a ScriptAbort, which nothing in the script can catch. Both end at the
// engine, which turns them into a ScriptFailure value.

#include <string>

namespace velko::script {

// The error numbers a VBScript user knows.
namespace err {
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int ArrayFixed = 10;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int OutOfStringSpace = 14;
constexpr int OutOfStackSpace = 28;
constexpr int SubNotDefined = 35;
constexpr int InternalError = 51;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int BadFileMode = 54;
constexpr int FileAlreadyExists = 58;
constexpr int DiskFull = 61;
constexpr int InputPastEnd = 62;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int PathNotFound = 76;
constexpr int ObjectNotSet = 91;
constexpr int InvalidUseOfNull = 94;
constexpr int ObjectRequired = 424;
constexpr int CannotCreateObject = 429;
constexpr int NoSuchMember = 438;
constexpr int WrongArgumentCount = 450;
constexpr int KeyExists = 457;
constexpr int ClassNotDefined = 506;
constexpr int RegExpSyntax = 5017;
constexpr int ElementNotFound = 32811;
constexpr int NotACollection = 451;
constexpr int VariableUndefined = 500;
constexpr int IllegalAssignment = 501;
constexpr int SyntaxError = 1002;
constexpr int ExpectedOpenParen = 1005;
constexpr int ExpectedCloseParen = 1006;
constexpr int ExpectedIdentifier = 1010;
constexpr int ExpectedEquals = 1011;
constexpr int ExpectedIf = 1012;
constexpr int ExpectedTo = 1013;
constexpr int ExpectedEnd = 1014;
constexpr int ExpectedFunction = 1015;
constexpr int ExpectedSub = 1016;
constexpr int ExpectedThen = 1017;
constexpr int ExpectedWend = 1018;
constexpr int ExpectedLoop = 1019;
constexpr int ExpectedNext = 1020;
constexpr int ExpectedCase = 1021;
constexpr int ExpectedSelect = 1022;
constexpr int ExpectedExpression = 1023;
constexpr int ExpectedStatement = 1024;
constexpr int ExpectedEndOfStatement = 1025;
constexpr int ExpectedInteger = 1026;
constexpr int ExpectedWhileUntil = 1027;
constexpr int InvalidCharacter = 1032;
constexpr int UnterminatedString = 1033;
constexpr int InvalidExit = 1039;
constexpr int NameRedefined = 1041;
constexpr int MustBeFirstStatement = 1042;
constexpr int ParenthesesOnSubCall = 1044;
constexpr int ExpectedLiteral = 1045;
constexpr int ExpectedIn = 1046;
constexpr int ExpectedClass = 1047;
constexpr int ExpectedProperty = 1050;
constexpr int ExpectedWith = 1052;
}  // namespace err

// The standard description of an error number (GBK), "未知的运行时错误" for others.
std::string errorDescription(int number);
// True for the numbers of compile (syntax) errors.
bool isSyntaxError(int number);

struct ScriptError {
  int number = 0;
  std::string description;  // GBK
  int line = 0;             // 1-based script line; 0 until known
  std::string source;       // GBK; empty: the engine's own run-time error

  ScriptError(int n, int l = 0);
  ScriptError(int n, std::string detail, int l);
};

// Throws the standard error n; the detail, when given, follows the description
// as VBScript prints it ("类型不匹配: 'foo'").
[[noreturn]] void raise(int number);
[[noreturn]] void raise(int number, const std::string& detail);

// The error number VBScript shows for a number raised: an HRESULT of the
// VBScript facility (&h800A00xx) and the common system ones map to their
// short numbers (&h8007000E is 7); any other number stays as it is.
int mapRaisedNumber(int number);

enum class AbortReason { StatementLimit, TimeLimit };

struct ScriptAbort {
  AbortReason reason;
  int line = 0;
};

}  // namespace velko::script
