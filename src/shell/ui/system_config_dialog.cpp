/*
 * Shows the values of a SystemConfigModel in widgets and writes them back when the dialog is
 * confirmed. The constructor builds the widgets, subscribes to the model, opens it and only then
 * loads the fields. Confirming stores the fields into the model first and lets the model decide
 * whether the dialog may close. The static helpers translate the hot key between Qt's keys and the
 * stored virtual-key code with its modifier bits.
 */
#include "shell/ui/system_config_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "shell/hot_keys.h"

namespace velko {

namespace {
// The spin boxes accept any integer; the model refuses what is out of range with its message.
QSpinBox* wideSpin(QWidget* parent) {
  auto* s = new QSpinBox(parent);
  // A QSpinBox starts with the range 0 to 99 and setValue clamps to it, so without this a stored
  // 5000 would be shown, and later written back, as 99.
  s->setRange(-1000000, 1000000);
  return s;
}
}  // namespace

// Translates letters, digits and F1 to F12; any other key gives 0, meaning no key. The keypad test
// must come first because Qt uses the same key code for both rows of digits: 5 on the keypad gives
// 96 + 5 = 101, while 5 on the main row gives '5', which is 53.
int SystemConfigDialog::VirtualKeyOf(int key, bool keypad) {
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  return 0;
}

// The reverse of VirtualKeyOf: 101 gives Qt::Key_5 with *keypad set, 116 gives Qt::Key_F5 with it
// cleared. The pointer is written on every call, so it must not be null. A code outside the four
// ranges gives 0.
int SystemConfigDialog::QtKeyOf(int vk, bool* keypad) {
  *keypad = false;
  if (vk >= 96 && vk <= 105) {
    *keypad = true;
    return Qt::Key_0 + (vk - 96);
  }
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= 112 && vk <= 123) return Qt::Key_F1 + (vk - 112);
  return 0;
}

// Only these three modifiers have a stored bit; others, such as the keypad flag, are dropped. Ctrl
// with Shift gives 2 | 4 = 6.
int SystemConfigDialog::ModifiersOf(Qt::KeyboardModifiers mods) {
  int bits = 0;
  if (mods & Qt::AltModifier) bits |= kModAlt;
  if (mods & Qt::ControlModifier) bits |= kModCtrl;
  if (mods & Qt::ShiftModifier) bits |= kModShift;
  return bits;
}

// Builds the sequence for the field from stored values. Modifiers 2 with key 101 become Ctrl plus
// 5 on the keypad; a key that QtKeyOf cannot translate gives an empty sequence, whatever the
// modifiers.
QKeySequence SystemConfigDialog::HotKeySequence(int modifiers, int virtualKey) {
  bool keypad = false;
  const int key = QtKeyOf(virtualKey, &keypad);
  if (!key) return {};
  Qt::KeyboardModifiers mods;
  if (modifiers & kModAlt) mods |= Qt::AltModifier;
  if (modifiers & kModCtrl) mods |= Qt::ControlModifier;
  if (modifiers & kModShift) mods |= Qt::ShiftModifier;
  // Keeps a keypad digit distinct from the same digit on the main row, which storeFields relies on
  // when it translates the key back.
  if (keypad) mods |= Qt::KeypadModifier;
  return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

SystemConfigDialog::SystemConfigDialog(SystemConfigModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
  setWindowTitle(QStringLiteral(u"系统配置"));
  auto* form = new QFormLayout;
  m_buffSize = wideSpin(this);
  m_maxWidth = wideSpin(this);
  m_hSpacing = wideSpin(this);
  m_vSpacing = wideSpin(this);
  m_tabSize = wideSpin(this);
  m_title = new QLineEdit(this);
  m_logName = new QLineEdit(this);
  m_crLf = new QLineEdit(this);
  m_url = new QLineEdit(this);
  m_title->setObjectName(QStringLiteral("windowTitle"));
  form->addRow(QStringLiteral(u"(&B) 缓冲区"), m_buffSize);
  form->addRow(QStringLiteral(u"最大显示字符宽度(&M)"), m_maxWidth);
  form->addRow(QStringLiteral(u"(&H) 字间距点数:"), m_hSpacing);
  form->addRow(QStringLiteral(u"(&V) 行间距点数:"), m_vSpacing);
  form->addRow(QStringLiteral(u"(&W)indows 标题:"), m_title);
  form->addRow(QStringLiteral(u"(&L)og   文件名:"), m_logName);
  form->addRow(QStringLiteral(u"&Tab 尺寸:"), m_tabSize);
  form->addRow(QStringLiteral(u"(&P)粘贴:\r\n ==>"), m_crLf);

  auto* boldGroup = new QGroupBox(QStringLiteral(u"处理 ^[[1m 为:"), this);
  // Radio buttons with the same parent exclude each other, so both belong to boldGroup and
  // checking one clears the other.
  m_bold = new QRadioButton(QStringLiteral(u"粗体显示(&B)"), boldGroup);
  m_bright = new QRadioButton(QStringLiteral(u"高亮度显示(&H)"), boldGroup);
  auto* boldLayout = new QHBoxLayout(boldGroup);
  boldLayout->addWidget(m_bold);
  boldLayout->addWidget(m_bright);

  auto* linesGroup = new QGroupBox(QStringLiteral(u"小窗口缓冲区行数"), this);
  m_mMax = wideSpin(linesGroup);
  m_pMax = wideSpin(linesGroup);
  auto* linesLayout = new QFormLayout(linesGroup);
  linesLayout->addRow(QStringLiteral(u"公共窗"), m_mMax);
  linesLayout->addRow(QStringLiteral(u"相关窗"), m_pMax);

  auto* keyGroup = new QGroupBox(QStringLiteral(u"隐藏和呼出窗口的热键设置"), this);
  m_hotKey = new QKeySequenceEdit(keyGroup);
  auto* keyLayout = new QFormLayout(keyGroup);
  keyLayout->addRow(QStringLiteral(u"请输入热键"), m_hotKey);
  keyLayout->addRow(QStringLiteral(u"缺省的头像文件下载地址"), m_url);

  auto* checks = new QGridLayout;
  const char16_t* labels[] = {u"保持最后一行输入在输入框中", u"显示 &Ansi 颜色字符", u"启动时自动用上次的设置登录",
                              u"小键盘是否判断方向有效",     u"列表的背景色使用缺省色", u"简化命令如(sw=>southwest)",
                              u"站点选择",                   u"ZMud方式",           u"小窗口的内容是否在大窗口显示",
                              u"显示所有窗口"};
  // Paired with labels by index, and listed in the same order in loadFields and storeFields. A new
  // box needs its place in all of these arrays and a higher loop bound.
  QCheckBox** boxes[] = {&m_keepLast, &m_ansi, &m_autoStart, &m_numpad, &m_defaultBk,
                         &m_easyCmd,  &m_siteSelect, &m_zmud, &m_showAll, &m_showAllWin};
  for (int i = 0; i < 10; ++i) {
    *boxes[i] = new QCheckBox(QString::fromUtf16(labels[i]), this);
    // Two boxes to a row: index 5 lands in row 2, column 1.
    checks->addWidget(*boxes[i], i / 2, i % 2);
  }

  auto* ok = new QPushButton(QStringLiteral(u"确定(&O)"), this);
  ok->setDefault(true);
  // Goes through the override, so the fields are stored and checked before the dialog closes.
  // Rejecting the dialog, as Escape does, stores nothing.
  connect(ok, &QPushButton::clicked, this, &SystemConfigDialog::accept);

  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(boldGroup);
  auto* right = new QVBoxLayout;
  right->addWidget(linesGroup);
  right->addWidget(keyGroup);
  right->addLayout(checks);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto* root = new QVBoxLayout(this);
  root->addLayout(columns);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  root->addLayout(buttons);

  const QString title = windowTitle();
  // Both handlers are connected before open, so a title change or a close signalled from that call
  // onwards reaches the dialog.
  m_titleChanges = m_model.onTitleChanged().connect([this](const std::string& t) { setWindowTitle(toQString(t)); });
  // Calls the base class directly: a close that comes from the model must not run storeFields and
  // confirm again.
  m_closing = m_model.onClosed().connect([this] { QDialog::accept(); });
  m_model.open(fromQString(title));
  // Comes after open, so the widgets show the model's values as that call leaves them.
  loadFields();
}

// Copies the model's values into the widgets. The constructor calls it once; later changes to the
// values do not reach the fields.
void SystemConfigDialog::loadFields() {
  const SystemConfigValues& v = m_model.values;
  m_buffSize->setValue(v.buffSize);
  m_maxWidth->setValue(v.maxWidth);
  m_hSpacing->setValue(v.hSpacing);
  m_vSpacing->setValue(v.vSpacing);
  m_tabSize->setValue(v.tabSize);
  m_title->setText(toQString(v.windowTitle));
  m_logName->setText(toQString(v.logFileName));
  m_crLf->setText(toQString(v.crLf));
  m_url->setText(toQString(v.defaultUrl));
  (v.boldAsHigh ? m_bright : m_bold)->setChecked(true);
  m_mMax->setValue(v.mMaxLines);
  m_pMax->setValue(v.pMaxLines);
  m_hotKey->setKeySequence(HotKeySequence(v.hotKeyModifiers, v.hotKeyVirtualKey));
  // Read back from the widget instead of reusing the computed sequence, so that storeFields
  // compares two sequences that have both passed through the field.
  m_shownHotKey = m_hotKey->keySequence();  // as the field holds it
  // The flags and the boxes are matched by position only; the order here must equal that in
  // storeFields, or a setting would move to another box.
  const bool flags[] = {v.keepLastLine, v.enableAnsi, v.autoStart, v.numberPad, v.useDefaultBackground,
                        v.easyCommands, v.siteSelection, v.zmudShow, v.showAll, v.showAllWindows};
  QCheckBox* boxes[] = {m_keepLast, m_ansi, m_autoStart, m_numpad, m_defaultBk,
                        m_easyCmd,  m_siteSelect, m_zmud, m_showAll, m_showAllWin};
  for (int i = 0; i < 10; ++i) boxes[i]->setChecked(flags[i]);
}

// Writes straight into the model's values, before anything is validated. When confirm then
// refuses, the entered values remain in the model and the dialog stays open.
void SystemConfigDialog::storeFields() {
  SystemConfigValues& v = m_model.values;
  v.buffSize = m_buffSize->value();
  v.maxWidth = m_maxWidth->value();
  v.hSpacing = m_hSpacing->value();
  v.vSpacing = m_vSpacing->value();
  v.tabSize = m_tabSize->value();
  v.windowTitle = fromQString(m_title->text());
  v.logFileName = fromQString(m_logName->text());
  v.crLf = fromQString(m_crLf->text());
  v.defaultUrl = fromQString(m_url->text());
  // Exactly one of the two radio buttons is checked after loadFields, so looking at m_bright alone
  // is enough.
  v.boldAsHigh = m_bright->isChecked() ? 1 : 0;
  v.mMaxLines = m_mMax->value();
  v.pMaxLines = m_pMax->value();
  // An untouched field keeps the stored key with its own modifiers; only a key
  // the player enters is taken as Ctrl plus that key.
  QKeySequence seq = m_hotKey->keySequence();
  // An emptied field stores key 0 and leaves the modifiers as they were.
  if (seq.isEmpty()) {
    v.hotKeyVirtualKey = 0;
  } else if (seq != m_shownHotKey) {
    // A key sequence can hold several combinations; only the first one counts. A key that
    // VirtualKeyOf does not know is stored as 0, like an emptied field.
    QKeyCombination combo = seq[0];
    v.hotKeyVirtualKey = VirtualKeyOf(combo.key(), combo.keyboardModifiers().testFlag(Qt::KeypadModifier));
    v.hotKeyModifiers = NormaliseHideKeyModifiers(ModifiersOf(combo.keyboardModifiers()));
  }
  bool* flags[] = {&v.keepLastLine, &v.enableAnsi, &v.autoStart, &v.numberPad, &v.useDefaultBackground,
                   &v.easyCommands, &v.siteSelection, &v.zmudShow, &v.showAll, &v.showAllWindows};
  QCheckBox* boxes[] = {m_keepLast, m_ansi, m_autoStart, m_numpad, m_defaultBk,
                        m_easyCmd,  m_siteSelect, m_zmud, m_showAll, m_showAllWin};
  for (int i = 0; i < 10; ++i) *flags[i] = boxes[i]->isChecked();
}

// The base accept closes the dialog, so it runs only when the model confirms the stored values;
// otherwise the player can correct them and try again.
void SystemConfigDialog::accept() {
  storeFields();
  if (m_model.confirm()) QDialog::accept();
}

}  // namespace velko
