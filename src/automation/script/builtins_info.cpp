// Conversions, type questions, arrays and the two dialogs (MsgBox, InputBox),
// which go through the user interface port.
#include <cmath>
#include <limits>

#include "automation/script/builtin_table.h"
#include "automation/script/object_factory.h"
#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"

namespace velko::script {

namespace {

// Hands the same reference back, so a conversion can check its argument and use it in one
// expression.
const Variant& notNull(const Variant& v) {
  if (v.isNull()) raise(err::InvalidUseOfNull);
  return v;
}

Variant fnCStr(BuiltinCall& c) { return Variant::string(toText(notNull(c.arg(0)))); }
Variant fnCInt(BuiltinCall& c) { return Variant::integer(toInteger(notNull(c.arg(0)))); }
Variant fnCLng(BuiltinCall& c) { return Variant::longValue(toLong(notNull(c.arg(0)))); }
Variant fnCDbl(BuiltinCall& c) { return Variant::number(toDouble(notNull(c.arg(0)))); }
Variant fnCByte(BuiltinCall& c) {
  // In the default rounding mode a tie goes to the even number: 2.5 gives 2, and 255.5 gives 256,
  // which overflows.
  double d = std::nearbyint(toDouble(notNull(c.arg(0))));
  // Written as a negated range test so that a NaN, which fails every comparison, raises the error
  // too.
  if (!(d >= 0 && d <= 255)) raise(err::Overflow);
  return Variant::byteValue(static_cast<std::uint8_t>(d));
}
Variant fnCCur(BuiltinCall& c) {
  double d = toDouble(notNull(c.arg(0)));
  // Keeps four decimals by rounding in ten-thousandths: 1.23456 becomes 12345.6, then 12346, then
  // 1.2346. The limit below is the range of a signed 64-bit count of them.
  double scaled = std::nearbyint(d * 10000.0);
  if (!(std::fabs(scaled) <= 9223372036854775807.0)) raise(err::Overflow);
  return Variant::currency(scaled / 10000.0);
}
Variant fnCSng(BuiltinCall& c) {
  double d = toDouble(notNull(c.arg(0)));
  // Must come before the cast, because converting a double beyond the float range is undefined.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) raise(err::Overflow);
  return Variant::single(static_cast<float>(d));
}
Variant fnCBool(BuiltinCall& c) { return Variant::boolean(toBool(notNull(c.arg(0)))); }
Variant fnIsNumeric(BuiltinCall& c) { return Variant::boolean(isNumeric(c.arg(0))); }
Variant fnIsEmpty(BuiltinCall& c) { return Variant::boolean(c.arg(0).isEmpty()); }
Variant fnIsNull(BuiltinCall& c) { return Variant::boolean(c.arg(0).isNull()); }
Variant fnIsArray(BuiltinCall& c) { return Variant::boolean(c.arg(0).isArray()); }
Variant fnIsObject(BuiltinCall& c) { return Variant::boolean(c.arg(0).isObject()); }

Variant fnTypeName(BuiltinCall& c) {
  const Variant& v = c.arg(0);
  switch (v.type()) {
    case VarType::Empty: return Variant::string("Empty");
    case VarType::Null: return Variant::string("Null");
    case VarType::Integer: return Variant::string("Integer");
    case VarType::Long: return Variant::string("Long");
    case VarType::Byte: return Variant::string("Byte");
    case VarType::Single: return Variant::string("Single");
    case VarType::Currency: return Variant::string("Currency");
    case VarType::Double: return Variant::string("Double");
    case VarType::Date: return Variant::string("Date");
    case VarType::String: return Variant::string("String");
    case VarType::Boolean: return Variant::string("Boolean");
    case VarType::Array: return Variant::string("Variant()");
    case VarType::Error: return Variant::string("Error");
    // An object names its own type; an empty reference is reported as Nothing.
    case VarType::Object: return Variant::string(v.objectRef() ? v.objectRef()->typeName() : "Nothing");
  }
  return Variant::string("Unknown");
}

// Scripts see the enumerator's number itself, so renumbering VarType would change their results.
Variant fnVarType(BuiltinCall& c) { return Variant::integral(static_cast<int>(c.arg(0).type())); }

// Shared by UBound and LBound. Dimensions count from 1 and default to the first, and the lower
// bound is 0 for each of them. With upper bounds {4, 2}, UBound(a, 2) reads index 1 and gives 2.
Variant bound(BuiltinCall& c, bool upper) {
  const Variant& v = c.arg(0);
  if (!v.isArray()) raise(err::TypeMismatch);
  std::int32_t dim = c.has(1) ? toLong(c.arg(1)) : 1;
  const auto& bounds = v.arrayRef()->upper;
  if (dim < 1 || static_cast<std::size_t>(dim) > bounds.size()) raise(err::SubscriptOutOfRange);
  return Variant::longValue(upper ? bounds[static_cast<std::size_t>(dim - 1)] : 0);
}
Variant fnUBound(BuiltinCall& c) { return bound(c, true); }
Variant fnLBound(BuiltinCall& c) { return bound(c, false); }

Variant fnArray(BuiltinCall& c) {
  auto array = std::make_shared<ScriptArray>();
  for (std::size_t i = 0; i < c.count(); ++i) {
    // A gap between two commas is refused instead of being stored as a missing value.
    if (!c.has(i)) raise(err::InvalidCall);
    array->items.push_back(c.arg(i));
  }
  // Three items give the upper bound 2; a call without arguments gives -1, an array with no
  // elements.
  array->upper = {static_cast<std::int32_t>(array->items.size()) - 1};
  return Variant::array(std::move(array));
}

// The low three bits choose the button set, so 36 (32 + 4) asks for Yes and No. The sets with
// abort or retry, 2 and 5, are shown as OK and Cancel, so the script gets 1 or 2 back for them.
MessageButtons buttonsOf(std::int32_t flags) {
  switch (flags & 7) {
    case 1:
    case 2:
    case 5: return MessageButtons::OkCancel;
    case 3: return MessageButtons::YesNoCancel;
    case 4: return MessageButtons::YesNo;
    default: return MessageButtons::Ok;
  }
}

MessageIcon iconOf(std::int32_t flags) {
  // The icon is one value in three bits, not separate flags: 16 + 32 is 48, the warning icon.
  switch (flags & 0x70) {
    case 16: return MessageIcon::Error;
    case 32: return MessageIcon::Question;
    case 48: return MessageIcon::Warning;
    case 64: return MessageIcon::Information;
    default: return MessageIcon::None;
  }
}

std::string captionOf(BuiltinCall& c, std::size_t i) {
  return c.has(i) && !c.arg(i).isNull() ? toText(c.arg(i)) : std::string("VBScript");
}

Variant fnMsgBox(BuiltinCall& c) {
  std::string prompt = toText(notNull(c.arg(0)));
  std::int32_t flags = c.has(1) ? toLong(c.arg(1)) : 0;
  std::string caption = captionOf(c, 2);
  UserInterface* ui = c.services().ui;
  // Without a user interface the script goes on as if OK had been pressed.
  if (!ui) return Variant::integer(1);
  // The numbers returned are those of vbOK, vbCancel, vbYes and vbNo in the constant table.
  switch (ui->messageBox(prompt, caption, buttonsOf(flags), iconOf(flags))) {
    case MessageResult::Ok: return Variant::integer(1);
    case MessageResult::Cancel: return Variant::integer(2);
    case MessageResult::Yes: return Variant::integer(6);
    case MessageResult::No: return Variant::integer(7);
  }
  return Variant::integer(1);
}

// A dismissed box and a missing user interface both give a default Variant instead of a string
// made from the answer, so a cancel differs from an empty entry.
Variant fnInputBox(BuiltinCall& c) {
  std::string prompt = toText(notNull(c.arg(0)));
  std::string caption = captionOf(c, 1);
  std::string initial = c.has(2) ? toText(c.arg(2)) : std::string();
  UserInterface* ui = c.services().ui;
  if (!ui) return Variant();
  std::optional<std::string> answer = ui->inputBox(prompt, caption, initial);
  return answer ? Variant::string(*answer) : Variant();
}

Variant fnCreateObject(BuiltinCall& c) {
  std::string progId = toText(c.arg(0));
  // The services go along so that a created object can reach what the built-ins reach. The
  // function ends after the raise without a return value, so raise must not come back.
  if (auto object = createObjectByProgId(progId, c.services())) return Variant::object(std::move(object));
  // No COM here; say so the way VBScript does for a class it cannot make.
  raise(err::CannotCreateObject, progId);
}

// The functions that run or look up script code go through here, so a missing interpreter becomes
// a script error and not a null access.
ScriptEvaluator& evaluatorOf(BuiltinCall& c) {
  if (!c.services().evaluator) raise(err::InternalError);
  return *c.services().evaluator;
}

Variant fnEval(BuiltinCall& c) { return evaluatorOf(c).evaluate(toText(notNull(c.arg(0)))); }
Variant fnExecute(BuiltinCall& c) {
  // The flag is the only difference from ExecuteGlobal: false runs the statements in the current
  // scope, true in the global one. Statements have no value, so a default Variant is returned.
  evaluatorOf(c).execute(toText(notNull(c.arg(0))), false);
  return {};
}
Variant fnExecuteGlobal(BuiltinCall& c) {
  evaluatorOf(c).execute(toText(notNull(c.arg(0))), true);
  return {};
}
Variant fnGetRef(BuiltinCall& c) { return evaluatorOf(c).procedureRef(toText(notNull(c.arg(0)))); }

// The first flag passes objects as they are; without it IsObject or TypeName would be asked about
// the object's default value. The second marks rows that run script code and therefore need copied
// arguments, since that code may change the variables they came from.
const BuiltinEntry kInfo[] = {
    {"cstr", 1, 1, fnCStr},         {"cint", 1, 1, fnCInt},         {"clng", 1, 1, fnCLng},
    {"cdbl", 1, 1, fnCDbl},         {"csng", 1, 1, fnCSng},
    {"cbyte", 1, 1, fnCByte},       {"ccur", 1, 1, fnCCur},         {"cbool", 1, 1, fnCBool},
    {"isnumeric", 1, 1, fnIsNumeric}, {"isempty", 1, 1, fnIsEmpty, true}, {"isnull", 1, 1, fnIsNull, true},
    {"isarray", 1, 1, fnIsArray, true}, {"isobject", 1, 1, fnIsObject, true},
    {"typename", 1, 1, fnTypeName, true}, {"vartype", 1, 1, fnVarType, true},
    {"ubound", 1, 2, fnUBound},     {"lbound", 1, 2, fnLBound},     {"array", 0, 255, fnArray},
    {"msgbox", 1, 5, fnMsgBox},     {"inputbox", 1, 7, fnInputBox}, {"createobject", 1, 2, fnCreateObject},
    {"eval", 1, 1, fnEval, false, true},
    {"execute", 1, 1, fnExecute, false, true},
    {"executeglobal", 1, 1, fnExecuteGlobal, false, true},
    {"getref", 1, 1, fnGetRef},
};

}  // namespace

std::span<const BuiltinEntry> infoBuiltins() { return kInfo; }

}  // namespace velko::script
