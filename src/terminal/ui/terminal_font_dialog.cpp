/*
 * Combines Qt's font dialog and a colour button in one dialog. The choices live in the embedded
 * font dialog and in m_colour; nothing is applied here, and the caller reads them once the dialog
 * has been accepted.
 */
#include "terminal/ui/terminal_font_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

TerminalFontDialog::TerminalFontDialog(const QFont& font, const QColor& textColour, QWidget* parent)
    : QDialog(parent), m_fonts(new QFontDialog(font, this)), m_colourButton(new QPushButton(this)), m_colour(textColour) {
  setWindowTitle(QStringLiteral("设置显示字体"));
  // Every installed font is offered; a proportional one still keeps the
  // exact cell grid, since each character is placed in its own cells.
  m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  // A QFontDialog is a window by default; this flag turns it into a plain child that the layout
  // can hold. Its own buttons are off, so the button box below decides.
  m_fonts->setWindowFlags(Qt::Widget);
  m_colourButton->setText(QStringLiteral("颜色..."));
  connect(m_colourButton, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(m_colour, this);
    // Cancelling gives an invalid colour and keeps the earlier choice.
    if (c.isValid()) {
      m_colour = c;
      showColour();
    }
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_fonts);
  layout->addWidget(m_colourButton);
  layout->addWidget(buttons);
  showColour();
}

QFont TerminalFontDialog::selectedFont() const { return m_fonts->currentFont(); }

void TerminalFontDialog::setChoice(const QFont& font, const QColor& colour) {
  m_fonts->setCurrentFont(font);
  m_colour = colour;
  showColour();
}

void TerminalFontDialog::showColour() {
  // name() gives the #rrggbb form, which a style sheet takes as it is.
  m_colourButton->setStyleSheet(QStringLiteral("background-color: %1").arg(m_colour.name()));
}

}  // namespace velko
