#pragma once
// "设置显示字体": the font chooser with the text colour beside it.

#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

namespace velko {

class TerminalFontDialog : public QDialog {
  Q_OBJECT

 public:
  TerminalFontDialog(const QFont& font, const QColor& textColour, QWidget* parent = nullptr);

  QFont selectedFont() const;
  QColor selectedColour() const { return m_colour; }
  // For tests: what the player would pick.
  void setChoice(const QFont& font, const QColor& colour);

 private:
  void showColour();

  QFontDialog* m_fonts;
  QPushButton* m_colourButton;
  QColor m_colour;
};

}  // namespace velko
