/*
 * Builds a grid of small push buttons from a table and passes each click to the DirectionPad,
 * which decides what the click does. The constructor first creates the buttons and files them by
 * PadButton value, then resizes the odd ones and places them in three side-by-side layouts.
 * Enabling flows the other way: the pad reports a change and refresh() copies its state to the
 * buttons.
 */
#include "commands/ui/direction_pad_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

namespace {

struct Label {
  PadButton button;
  const char16_t* text;
};

// A new PadButton value needs a row here: button() returns null for a value without one, and
// refresh() uses each entry below kPadButtonCount unchecked.
constexpr Label kLabels[] = {
    {PadButton::Northwest, u"↖"}, {PadButton::North, u"↑"},     {PadButton::Northeast, u"↗"},
    {PadButton::West, u"←"},      {PadButton::East, u"→"},      {PadButton::Southwest, u"↙"},
    {PadButton::South, u"↓"},     {PadButton::Southeast, u"↘"}, {PadButton::Up, u"↑"},
    {PadButton::Down, u"↓"},      {PadButton::Enter, u"进\n来"}, {PadButton::Out, u"出\n去"},
    {PadButton::NorthUp, u"nu"},  {PadButton::NorthDown, u"nd"}, {PadButton::WestUp, u"wu"},
    {PadButton::WestDown, u"wd"}, {PadButton::EastUp, u"eu"},   {PadButton::EastDown, u"ed"},
    {PadButton::SouthUp, u"su"},  {PadButton::SouthDown, u"sd"}, {PadButton::Look, u"看"},
    {PadButton::Items, u"物品"},  {PadButton::Hp, u"HP"},       {PadButton::Skills, u"技能"},
    {PadButton::Who, u"who"},
};

constexpr int kCell = 26;

}  // namespace

DirectionPadWidget::DirectionPadWidget(DirectionPad& pad, QWidget* parent) : QWidget(parent), m_pad(pad) {
  for (const Label& label : kLabels) {
    auto* b = new QPushButton(QString::fromUtf16(label.text), this);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);  // a click must leave the focus in the command input
    b->setFixedSize(kCell, kCell);
    // Copied so that the lambda holds its own value; the loop's reference is gone by the time of a
    // click.
    PadButton which = label.button;
    connect(b, &QPushButton::clicked, this, [this, which] { m_pad.Click(which); });
    m_buttons[static_cast<std::size_t>(which)] = b;
  }
  // These sizes replace the square set in the loop. Up and Down are 13 high each, so the pair
  // fills one compass cell of 26.
  for (PadButton small : {PadButton::Up, PadButton::Down}) button(small)->setFixedSize(kCell, kCell / 2);
  // 26 * 3 / 2 = 39, so Enter and Out stacked are 78 high, as much as three compass rows without
  // their spacing.
  for (PadButton tall : {PadButton::Enter, PadButton::Out}) button(tall)->setFixedSize(kCell, kCell * 3 / 2);
  // 52 wide, to match the two grid columns each of them spans below.
  for (PadButton wide : {PadButton::Items, PadButton::Skills}) button(wide)->setFixedSize(kCell * 2, kCell);
  // Qt lets Enter press a default button only inside a dialog.
  button(PadButton::Who)->setDefault(true);

  auto* side = new QVBoxLayout;
  side->setSpacing(0);
  side->addWidget(button(PadButton::Enter));
  side->addWidget(button(PadButton::Out));

  auto* compass = new QGridLayout;
  compass->setSpacing(1);
  compass->addWidget(button(PadButton::Northwest), 0, 0);
  compass->addWidget(button(PadButton::North), 0, 1);
  compass->addWidget(button(PadButton::Northeast), 0, 2);
  compass->addWidget(button(PadButton::West), 1, 0);
  // No spacing here, or the two half-height arrows would outgrow the centre cell and stretch the
  // middle row.
  auto* centre = new QVBoxLayout;
  centre->setSpacing(0);
  centre->addWidget(button(PadButton::Up));
  centre->addWidget(button(PadButton::Down));
  compass->addLayout(centre, 1, 1);
  compass->addWidget(button(PadButton::East), 1, 2);
  compass->addWidget(button(PadButton::Southwest), 2, 0);
  compass->addWidget(button(PadButton::South), 2, 1);
  compass->addWidget(button(PadButton::Southeast), 2, 2);

  auto* right = new QGridLayout;
  right->setSpacing(1);
  right->addWidget(button(PadButton::Look), 0, 0);
  right->addWidget(button(PadButton::Items), 0, 1, 1, 2);
  right->addWidget(button(PadButton::Hp), 0, 3);
  right->addWidget(button(PadButton::Skills), 1, 0, 1, 2);
  right->addWidget(button(PadButton::Who), 1, 2, 1, 2);
  // The order is the placing order: Up moves land in the even columns and Down moves in the odd
  // ones.
  const PadButton vertical[] = {PadButton::NorthUp, PadButton::NorthDown, PadButton::WestUp,   PadButton::WestDown,
                                PadButton::EastUp,  PadButton::EastDown,  PadButton::SouthUp, PadButton::SouthDown};
  // Rows 0 and 1 hold the quick commands, so the moves start at row 2. Item 5, EastDown, goes to
  // row 2 + 5 / 4 = 3, column 5 % 4 = 1.
  for (int i = 0; i < 8; ++i) right->addWidget(button(vertical[i]), 2 + i / 4, i % 4);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(side);
  layout->addLayout(compass);
  layout->addLayout(right);
  layout->addStretch();

  m_changes = m_pad.onChanged().connect([this] { refresh(); });
  // The callback covers later changes only; this call sets the state the buttons start with.
  refresh();
}

DirectionPadWidget::~DirectionPadWidget() = default;

void DirectionPadWidget::refresh() {
  // The cast matches the index used in the constructor, so PadButton values must run from 0
  // without gaps.
  for (std::size_t i = 0; i < kPadButtonCount; ++i) m_buttons[i]->setEnabled(m_pad.buttonEnabled(static_cast<PadButton>(i)));
}

}  // namespace velko
