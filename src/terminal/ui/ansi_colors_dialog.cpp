/*
 * Edits a working copy of the ANSI colour table and stores it in the profile when the user
 * confirms. The check boxes and the swatches change the copy at once, while the four level fields
 * reach it only through readFields, called by update and accept. Each change is followed by
 * repaintSwatches, which asks the table for all sixteen colours again. Swatches 0 to 7 belong to
 * the normal row and box, 8 to 15 to the bright ones.
 */
#include "terminal/ui/ansi_colors_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ini_file.h"

namespace velko {

namespace {
const char* const kNames[8] = {"Black", "Red", "Green", "Yellow", "Blue", "Magenta", "Cyan", "White"};
}  // namespace

AnsiColorsDialog::AnsiColorsDialog(IniFile& profile, QWidget* parent)
    : QDialog(parent),
      m_profile(profile),
      m_table(LoadAnsiColours(profile)),
      m_normal(new QCheckBox(QStringLiteral("Normal"), this)),
      m_bright(new QCheckBox(QStringLiteral("Bright"), this)) {
  setWindowTitle(QStringLiteral("Ansi Colors"));
  chooseColour = [this](const QColor& initial) { return QColorDialog::getColor(initial, this); };
  showRangeMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

  auto* grid = new QGridLayout;
  for (int j = 0; j < 8; ++j) {
    grid->addWidget(new QLabel(QString::fromLatin1(kNames[j]), this), 0, j, Qt::AlignCenter);
    for (int row = 0; row < 2; ++row) {
      // The palette index: the third swatch of the lower row is 1 * 8 + 2 = 10.
      const int k = row * 8 + j;
      auto* swatch = new QPushButton(this);
      swatch->setFixedSize(36, 24);
      connect(swatch, &QPushButton::clicked, this, [this, k] { editSwatch(k); });
      m_swatches[static_cast<std::size_t>(k)] = swatch;
      grid->addWidget(swatch, row + 1, j);
    }
  }

  auto* group = new QGroupBox(QStringLiteral("Proportional"), this);
  auto* levels = new QGridLayout(group);
  levels->addWidget(new QLabel(QStringLiteral("+"), this), 0, 1, Qt::AlignCenter);
  levels->addWidget(new QLabel(QStringLiteral("-"), this), 0, 2, Qt::AlignCenter);
  // This order must match readFields, which maps the fields back to the table by the same index.
  const int values[4] = {m_table.dim0, m_table.neg0, m_table.dim1, m_table.neg1};
  for (int i = 0; i < 4; ++i) {
    auto* field = new QLineEdit(QString::number(values[i]), this);
    field->setMaximumWidth(60);
    m_levels[static_cast<std::size_t>(i)] = field;
    // Two fields to a row, right of the check box: i = 2 lands in row 2, column 1.
    levels->addWidget(field, 1 + i / 2, 1 + i % 2);
  }
  levels->addWidget(m_normal, 1, 0);
  levels->addWidget(m_bright, 2, 0);
  // The boxes are set before their signals are connected, so filling the dialog doesn't trigger a
  // repaint for each box.
  m_normal->setChecked(m_table.prop0);
  m_bright->setChecked(m_table.prop1);
  connect(m_normal, &QCheckBox::toggled, this, [this](bool on) { m_table.prop0 = on; repaintSwatches(); });
  connect(m_bright, &QCheckBox::toggled, this, [this](bool on) { m_table.prop1 = on; repaintSwatches(); });

  auto* updateButton = new QPushButton(QStringLiteral("(&U)更新"), this);
  auto* okButton = new QPushButton(QStringLiteral("(&O)确定"), this);
  okButton->setDefault(true);
  connect(updateButton, &QPushButton::clicked, this, [this] { update(); });
  connect(okButton, &QPushButton::clicked, this, &AnsiColorsDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(updateButton);
  buttons->addWidget(okButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(group);
  layout->addLayout(buttons);
  repaintSwatches();
}

QColor AnsiColorsDialog::swatchColour(int k) const {
  const Rgb c = m_table.colourOf(k);
  return QColor(c.r, c.g, c.b);
}

void AnsiColorsDialog::repaintSwatches() {
  for (int k = 0; k < 16; ++k) {
    m_swatches[static_cast<std::size_t>(k)]->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray").arg(swatchColour(k).name()));
  }
}

// Nothing is written to the table until all four fields have passed, so one bad level leaves it as
// it was. The first bad field gets the focus with its text selected, ready to be typed over.
bool AnsiColorsDialog::readFields(AnsiColourTable& into) {
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    // toInt clears ok for empty or non-numeric text, which is then refused like 256 or -1.
    values[i] = m_levels[static_cast<std::size_t>(i)]->text().trimmed().toInt(&ok);
    if (!ok || values[i] < 0 || values[i] > 255) {
      showRangeMessage(QStringLiteral("请输入一个介于 0 和 255 之间的整数。"));
      m_levels[static_cast<std::size_t>(i)]->setFocus();
      m_levels[static_cast<std::size_t>(i)]->selectAll();
      return false;
    }
  }
  into.dim0 = values[0];
  into.neg0 = values[1];
  into.dim1 = values[2];
  into.neg1 = values[3];
  into.prop0 = m_normal->isChecked();
  into.prop1 = m_bright->isChecked();
  return true;
}

// Hides QWidget::update, so a plain update() inside this class reads the fields rather than
// scheduling a paint.
bool AnsiColorsDialog::update() {
  if (!readFields(m_table)) return false;
  repaintSwatches();
  return true;
}

// Unticking goes through the box's toggled signal, which also clears prop0 or prop1 in the table.
// For k = 10 that is the bright box.
void AnsiColorsDialog::editSwatch(int k) {
  (k < 8 ? m_normal : m_bright)->setChecked(false);
  repaintSwatches();
  Rgb& entry = m_table.palette[static_cast<std::size_t>(k)];
  // The mask keeps each part within the 0 to 255 that QColor accepts.
  const QColor chosen = chooseColour(QColor(entry.r & 0xFF, entry.g & 0xFF, entry.b & 0xFF));
  // Cancelling the colour dialog returns an invalid colour. The palette entry then stays, but the
  // row remains unticked.
  if (!chosen.isValid()) return;
  entry = {chosen.red(), chosen.green(), chosen.blue()};
  repaintSwatches();
}

void AnsiColorsDialog::accept() {
  // A bad level keeps the dialog open and the profile unwritten.
  if (!readFields(m_table)) return;
  SaveAnsiColours(m_profile, m_table);
  QDialog::accept();
}

}  // namespace velko
