/*
 * Turns VBScript error numbers into GBK descriptions and into the exceptions that carry them. Both
 * raise functions build a ScriptError whose text comes from errorDescription, which searches one
 * constant table and converts the UTF-8 entry it finds. The line is left at 0 there, and the
 * interpreter's block and header handlers fill it in while the error passes through them.
 * mapRaisedNumber stands apart from that path: it reduces HRESULT values to the short numbers the
 * table is keyed by.
 */
#include "automation/script/script_error.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "common/text_codec.h"

namespace velko::script {

namespace {

// Text is kept as UTF-8 and converted on each lookup, so a new entry needs the u8 prefix.
struct ErrorText {
  int number;
  const char8_t* text;
};

// The descriptions of the Chinese edition of VBScript, which is what our
// players have seen on their own machines.
const ErrorText kErrorTexts[] = {
    {err::InvalidCall, u8"无效的过程调用或参数"},
    {err::Overflow, u8"溢出"},
    {err::OutOfMemory, u8"内存不够"},
    {err::SubscriptOutOfRange, u8"下标越界"},
    {err::ArrayFixed, u8"该数组为定长的或临时被锁定"},
    {err::DivisionByZero, u8"被零除"},
    {err::TypeMismatch, u8"类型不匹配"},
    {err::OutOfStringSpace, u8"字符串空间不够"},
    {err::OutOfStackSpace, u8"堆栈溢出"},
    {err::SubNotDefined, u8"未定义过程或函数"},
    {err::InternalError, u8"内部错误"},
    {err::BadFileName, u8"错误的文件名或号码"},
    {err::FileNotFound, u8"文件未找到"},
    {err::BadFileMode, u8"错误的文件模式"},
    {err::FileAlreadyExists, u8"文件已存在"},
    {err::DiskFull, u8"磁盘已满"},
    {err::InputPastEnd, u8"输入超出文件尾"},
    {err::DeviceUnavailable, u8"设备不可用"},
    {err::PermissionDenied, u8"没有权限"},
    {err::PathNotFound, u8"路径未找到"},
    {err::ObjectNotSet, u8"对象变量未设置"},
    {err::InvalidUseOfNull, u8"无效使用 Null"},
    {err::ObjectRequired, u8"缺少对象"},
    {err::CannotCreateObject, u8"ActiveX 部件不能创建对象"},
    {err::NoSuchMember, u8"对象不支持此属性或方法"},
    {err::WrongArgumentCount, u8"错误的参数个数或无效的参数属性值"},
    {err::NotACollection, u8"对象不是一个集合"},
    {err::KeyExists, u8"该关键字已经与该集合的一个元素相关联"},
    {err::ClassNotDefined, u8"类没有定义"},
    {err::RegExpSyntax, u8"正则表达式语法错误"},
    {err::ElementNotFound, u8"未找到元素"},
    {err::VariableUndefined, u8"变量未定义"},
    {err::IllegalAssignment, u8"非法赋值"},
    {err::SyntaxError, u8"语法错误"},
    {err::ExpectedOpenParen, u8"缺少 '('"},
    {err::ExpectedCloseParen, u8"缺少 ')'"},
    {err::ExpectedIdentifier, u8"缺少标识符"},
    {err::ExpectedEquals, u8"缺少 '='"},
    {err::ExpectedIf, u8"缺少 'If'"},
    {err::ExpectedTo, u8"缺少 'To'"},
    {err::ExpectedEnd, u8"缺少 'End'"},
    {err::ExpectedFunction, u8"缺少 'Function'"},
    {err::ExpectedSub, u8"缺少 'Sub'"},
    {err::ExpectedThen, u8"缺少 'Then'"},
    {err::ExpectedWend, u8"缺少 'Wend'"},
    {err::ExpectedLoop, u8"缺少 'Loop'"},
    {err::ExpectedNext, u8"缺少 'Next'"},
    {err::ExpectedCase, u8"缺少 'Case'"},
    {err::ExpectedSelect, u8"缺少 'Select'"},
    {err::ExpectedExpression, u8"缺少表达式"},
    {err::ExpectedStatement, u8"缺少语句"},
    {err::ExpectedClass, u8"缺少 'Class'"},
    {err::ExpectedProperty, u8"缺少 'Property'"},
    {err::ExpectedWith, u8"缺少 'With'"},
    {err::ExpectedEndOfStatement, u8"缺少语句结束"},
    {err::ExpectedInteger, u8"要求整数常数"},
    {err::ExpectedWhileUntil, u8"缺少 'While' 或 'Until'"},
    {err::InvalidCharacter, u8"无效字符"},
    {err::UnterminatedString, u8"未结束的字符串常量"},
    {err::InvalidExit, u8"无效的 'exit' 语句"},
    {err::NameRedefined, u8"名称重定义"},
    {err::MustBeFirstStatement, u8"必须为行的第一个语句"},
    {err::ParenthesesOnSubCall, u8"调用 Sub 时不能使用圆括号"},
    {err::ExpectedLiteral, u8"要求文字常数"},
    {err::ExpectedIn, u8"缺少 'In'"},
};

}  // namespace

std::string errorDescription(int number) {
  // The table is not sorted by number, so the search is linear, and the first entry with a number
  // wins.
  auto it = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                         [number](const ErrorText& e) { return e.number == number; });
  // Numbers without an entry end here, among them 430, 445 and 449, which mapRaisedNumber can
  // return.
  if (it == std::end(kErrorTexts)) return gbk(u8"未知的运行时错误");
  return gbk(it->text);
}

// The range is 1000 to 1099: ExpectedWith (1052) is inside, while RegExpSyntax (5017) is outside
// and counts as a run-time error.
bool isSyntaxError(int number) { return number >= 1000 && number < 1100; }

ScriptError::ScriptError(int n, int l) : number(n), description(errorDescription(n)), line(l) {}

// The detail becomes the whole description; no standard text is put in front of it here.
ScriptError::ScriptError(int n, std::string detail, int l) : number(n), description(std::move(detail)), line(l) {}

int mapRaisedNumber(int number) {
  // HRESULTs arrive as negative ints (&h800A000D is -2146828275), so the comparisons are made on
  // the unsigned bit pattern.
  auto u = static_cast<std::uint32_t>(number);
  // The low 16 bits are the VBScript number: 0x800A000D gives 13, TypeMismatch.
  if ((u & 0xFFFF0000u) == 0x800A0000u) return static_cast<int>(u & 0xFFFFu);
  struct Mapped {
    std::uint32_t hresult;
    int number;
  };
  // Several codes may share one number, as 0x80020003 and 0x80020006 both give 438.
  static const Mapped kSystem[] = {
      {0x8007000Eu, err::OutOfMemory},       {0x80070057u, err::InvalidCall},
      {0x80070005u, err::PermissionDenied},  {0x80004001u, 445},
      {0x80004002u, 430},                    {0x80020003u, err::NoSuchMember},
      {0x80020005u, err::TypeMismatch},      {0x80020006u, err::NoSuchMember},
      {0x8002000Au, err::Overflow},          {0x8002000Bu, err::SubscriptOutOfRange},
      {0x8002000Eu, err::WrongArgumentCount}, {0x8002000Fu, 449},
      {0x80020012u, err::DivisionByZero},    {0x800401F3u, err::CannotCreateObject},
  };
  for (const Mapped& m : kSystem)
    if (m.hresult == u) return m.number;
  return number;
}

void raise(int number) { throw ScriptError(number); }

void raise(int number, const std::string& detail) {
  // Both parts are joined as bytes, so the detail has to be GBK like the description.
  throw ScriptError(number, errorDescription(number) + ": '" + detail + "'", 0);
}

}  // namespace velko::script
