#pragma once
// "Ansi Colors": the sixteen swatches, the levels of the generated normal and
// bright colours, and the palette entries behind them.

#include <QDialog>
#include <array>
#include <functional>

#include "terminal/ansi_colours.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velko {

class IniFile;

class AnsiColorsDialog : public QDialog {
  Q_OBJECT

 public:
  AnsiColorsDialog(IniFile& profile, QWidget* parent = nullptr);

  const AnsiColourTable& table() const { return m_table; }
  // The colour swatch k shows.
  QColor swatchColour(int k) const;
  QCheckBox* normalBox() const { return m_normal; }
  QCheckBox* brightBox() const { return m_bright; }
  QLineEdit* levelField(int bright, int on) const { return m_levels[static_cast<std::size_t>(bright * 2 + (on ? 0 : 1))]; }

  // "(&U)更新": false (and the range message) when a level lies outside 0 ... 255.
  bool update();
  // Clicking swatch k: unticks its row and asks for the colour; chooser is
  // replaceable for tests.
  void editSwatch(int k);
  std::function<QColor(const QColor&)> chooseColour;
  // The range message of a level outside 0 ... 255; replaceable for tests.
  std::function<void(const QString&)> showRangeMessage;

  void accept() override;

 private:
  bool readFields(AnsiColourTable& into);
  void repaintSwatches();

  IniFile& m_profile;
  AnsiColourTable m_table;
  std::array<QPushButton*, 16> m_swatches{};
  QCheckBox* m_normal;
  QCheckBox* m_bright;
  std::array<QLineEdit*, 4> m_levels{};  // normal +, normal -, bright +, bright -
};

}  // namespace velko
