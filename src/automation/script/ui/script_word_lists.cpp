/*
 * Keeps the keyword and constant lists and answers lookups in them. Both lists are merged into one
 * hash keyed by the lower-case word, whose entries carry the spelling as listed. The lists and the
 * hash are built on first use and stay unchanged after that.
 */
#include "automation/script/ui/script_word_lists.h"

#include <QHash>

namespace velko {

namespace {

QStringList splitWords(const char* text) { return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts); }

const QHash<QString, ScriptWord>& wordIndex() {
  static const QHash<QString, ScriptWord> index = [] {
    QHash<QString, ScriptWord> map;
    // Constants go in first because insert replaces an entry with the same key; this order is what
    // lets a keyword win.
    for (const QString& w : scriptConstants()) map.insert(w.toLower(), {ScriptWordKind::Constant, w, false});
    for (const QString& w : scriptKeywords()) {
      bool declaration = w == u"Sub" || w == u"Function";
      map.insert(w.toLower(), {ScriptWordKind::Keyword, w, declaration});
    }
    return map;
  }();
  return index;
}

}  // namespace

const QStringList& scriptKeywords() {
  // The literal's pieces are joined with nothing between them, so each but the last must end in a
  // space, or Resume and Option would become one word.
  static const QStringList words = splitWords(
      "Call Const Dim Do Loop Erase Exit For To Step Next Each Function If Then Else ElseIf On Error Resume "
      "Option Explicit Private Public Randomize ReDim Rem Select Case Set Sub End While Wend And Break Eqv "
      "Goto Imp Is Mod Not Or Xor");
  return words;
}

const QStringList& scriptConstants() {
  static const QStringList words = splitWords(
      "Empty False True Nothing Null vbBlack vbRed vbGreen vbYellow vbBlue vbMagenta vbCyan vbWhite "
      "vbBinaryCompare vbTextCompare vbDatabaseCompare vbGeneralDate vbLongDate vbShortDate vbLongTime "
      "vbShortTime vbSunday vbMonday vbTuesday vbWednesday vbThursday vbFriday vbSaturday vbFirstJan1 "
      "vbFirstFourDays vbFirstFullWeek vbUseSystem vbUseSystemDayOfWeek vbObjectError vbOKOnly vbOKCancel "
      "vbAbortRetryIgnore vbYesNoCancel vbYesNo vbRetryCancel vbCritical vbQuestion vbExclamation "
      "vbInformation vbDefaultButton1 vbDefaultButton2 vbDefaultButton3 vbDefaultButton4 vbApplicationModal "
      "vbSystemModal vbCr vbCrLf vbFormFeed vbLf vbNewLine vbNullChar vbNullString vbTab vbVerticalTab "
      "vbEmpty vbNull vbInteger vbLong vbSingle vbDouble vbCurrency vbDate vbString vbObject vbError "
      "vbBoolean vbVariant vbDataObject vbDecimal vbByte vbArray");
  return words;
}

// A word that is not found gives a default ScriptWord of kind None. "VBCRLF" is looked up as
// "vbcrlf" and returns the spelling vbCrLf.
ScriptWord lookupScriptWord(const QString& word) { return wordIndex().value(word.toLower()); }

}  // namespace velko
