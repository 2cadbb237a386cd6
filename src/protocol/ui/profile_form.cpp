/*
 * Builds three pages of labelled fields and moves a ProfilePages value into them and back out. The
 * build functions give each line edit and combo box an object name, and showPages() and
 * readPages() find those fields again by the same names, so a name has to match in all three
 * places. The icon number, slider, picture and description are kept as members instead. The icon's
 * number field drives the picture: whatever changes its text runs showIcon(), which reads a local
 * file, and the watch on ProfileIcons runs it again when that file arrives.
 */
#include "protocol/ui/profile_form.h"

#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qt_text.h"
#include "protocol/profile_icons.h"

namespace velko {
namespace {

// u8 literals are char8_t in C++20, which QString::fromUtf8 does not take as a plain char pointer,
// hence the cast; the bytes stay UTF-8.
QString label(const char8_t* utf8) { return QString::fromUtf8(reinterpret_cast<const char*>(utf8)); }

// Relies on the layout newPage() makes: the form is item 0 of the page's column. The casts are
// unchecked, so anything inserted above the form would break every addRow.
QFormLayout* formOf(QWidget* page) { return static_cast<QFormLayout*>(page->layout()->itemAt(0)->layout()); }

// findChild gives null for an unknown name and the callers use the result unchecked, so the name
// must be one that was passed to addLine() for this same page.
QLineEdit* line(const QWidget* page, const char* name) { return page->findChild<QLineEdit*>(QLatin1String(name)); }
QComboBox* combo(const QWidget* page, const char* name) { return page->findChild<QComboBox*>(QLatin1String(name)); }

void setText(const QWidget* page, const char* name, const std::string& text) {
  line(page, name)->setText(toQString(text));
}
std::string text(const QWidget* page, const char* name) { return fromQString(line(page, name)->text()); }

// A number outside the list clears the choice instead of picking a wrong entry: with three entries
// 0 to 2 are selected, while 3 or -1 leaves the box empty. choice() then reads it back as -1.
void setChoice(const QWidget* page, const char* name, int index) {
  QComboBox* box = combo(page, name);
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}
int choice(const QWidget* page, const char* name) { return combo(page, name)->currentIndex(); }

// The form goes in first and the button row later, which keeps the form at item 0 for formOf().
// The page has no parent until a sheet takes it.
QWidget* newPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->addLayout(new QFormLayout);
  return page;
}

}  // namespace

// The pages are built before addButtons() runs, because it appends to their layouts, and before
// the watch is connected, because its handler reads m_iconNumber.
ProfileForm::ProfileForm(ProfileIcons& icons, QObject* parent) : QObject(parent), m_icons(icons) {
  m_pages = {buildPersonal(), buildContact(), buildPrivate()};
  for (int i = 0; i < 3; ++i) addButtons(i, m_pages[static_cast<std::size_t>(i)]);
  // An icon that was missing when the profile came is shown once it is downloaded.
  m_iconWatch = m_icons.onFileReady().connect([this](const std::filesystem::path& file) {
    // Compares with the number in the field now, not the one first shown, so a late download for a
    // number since replaced leaves the picture alone.
    if (file == m_icons.file(fromQString(m_iconNumber->text()))) showIcon(m_iconNumber->text());
  });
}

QLineEdit* ProfileForm::addLine(QWidget* page, const char* name, const char8_t* text, bool digits) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(QLatin1String(name));
  // The pattern accepts ASCII digits and also an empty field. It restrains typing only; setText()
  // from showPages() still puts in whatever the profile holds.
  if (digits) edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  formOf(page)->addRow(label(text), edit);
  return edit;
}

QComboBox* ProfileForm::addChoice(QWidget* page, const char* name, const char8_t* text, ProfileChoice kind) {
  auto* box = new QComboBox(page);
  box->setObjectName(QLatin1String(name));
  QStringList entries;
  for (const std::string& entry : ProfileChoiceEntries(kind)) entries << toQString(entry);
  // The stored number is the position in this sorted list.
  QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
  // Sorts by Chinese collation, not by code point. An entry that sorts second is stored as 1
  // wherever ProfileChoiceEntries() lists it, so changing the locale or the entries changes what
  // stored numbers mean.
  std::sort(entries.begin(), entries.end(),
            [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  box->addItems(entries);
  // addItems() on an empty box selects the first entry; this returns it to no choice.
  box->setCurrentIndex(-1);
  formOf(page)->addRow(label(text), box);
  return box;
}

QWidget* ProfileForm::buildPersonal() {
  QWidget* page = newPage();
  m_iconNumber = addLine(page, "icon", u8"头像号：", false);
  m_slider = new QSlider(Qt::Horizontal, page);
  m_slider->setObjectName(QStringLiteral("iconSlider"));
  m_slider->setRange(0, maxIconSlider);
  m_picture = new QLabel(page);
  m_picture->setObjectName(QStringLiteral("iconPicture"));
  m_picture->setMinimumSize(32, 32);
  auto* iconRow = new QHBoxLayout;
  iconRow->addWidget(m_slider, 1);
  iconRow->addWidget(m_picture);
  formOf(page)->addRow(iconRow);
  // Moving the slider only writes the number; the text change then calls showIcon() through the
  // next connection. Typing a number updates the picture but does not move the slider.
  connect(m_slider, &QSlider::valueChanged, this, [this](int n) { m_iconNumber->setText(QString::number(n)); });
  connect(m_iconNumber, &QLineEdit::textChanged, this, &ProfileForm::showIcon);

  addLine(page, "realName", u8"真实姓名:", false);
  addLine(page, "realAge", u8"真实年龄:", true);
  m_description = new QPlainTextEdit(page);
  m_description->setObjectName(QStringLiteral("description"));
  formOf(page)->addRow(label(u8"个人说明："), m_description);
  addChoice(page, "gender", u8"真实性别:", ProfileChoice::Gender);
  addChoice(page, "zodiac", u8"生肖:", ProfileChoice::Zodiac);
  addChoice(page, "bloodType", u8"血型:", ProfileChoice::BloodType);
  addChoice(page, "starSign", u8"星座:", ProfileChoice::StarSign);
  return page;
}

QWidget* ProfileForm::buildContact() {
  QWidget* page = newPage();
  addLine(page, "email", u8"电子邮件:", false);
  addLine(page, "postcode", u8"邮政编码:", true);
  addLine(page, "phone", u8"电话号码:", true);
  addLine(page, "homepage", u8"个人主页:", false);
  addLine(page, "city", u8"城市:", false);
  addLine(page, "school", u8"毕业学校:", false);
  addChoice(page, "province", u8"省份:", ProfileChoice::Province);
  addChoice(page, "occupation", u8"职业:", ProfileChoice::Occupation);
  return page;
}

QWidget* ProfileForm::buildPrivate() {
  QWidget* page = newPage();
  addLine(page, "firstLoveAge", u8"初恋年龄:", true);
  addLine(page, "height", u8"身高:", true);
  addLine(page, "loveCount", u8"恋爱次数:", true);
  addLine(page, "weight", u8"体重:", true);
  addLine(page, "looks", u8"发型、体型及容貌:", false);
  addLine(page, "favouriteStar", u8"最喜欢的明星:", false);
  addLine(page, "idealHeight", u8"理想中恋人的身高:", true);
  addLine(page, "idealWeight", u8"理想中恋人的体重:", true);
  addLine(page, "friendNote", u8"其它交友说明:", false);
  return page;
}

void ProfileForm::addButtons(int index, QWidget* page) {
  auto* modify = new QPushButton(label(u8"修改"), page);
  auto* close = new QPushButton(label(u8"关闭"), page);
  modify->setObjectName(QStringLiteral("modify"));
  close->setObjectName(QStringLiteral("close"));
  // In a dialog push buttons are auto-default, and Enter in a line edit would click one of them.
  modify->setAutoDefault(false);
  close->setAutoDefault(false);
  // The callback is looked up at the click, so it can be set after construction. The test is
  // needed because calling an empty std::function throws.
  connect(modify, &QPushButton::clicked, this, [this] {
    if (onModify) onModify();
  });
  connect(close, &QPushButton::clicked, this, [this] {
    if (onClose) onClose();
  });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(modify);
  row->addWidget(close);
  // The row goes into the outer column below the form, not into the form itself.
  static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
  m_modify[static_cast<std::size_t>(index)] = modify;
  m_close[static_cast<std::size_t>(index)] = close;
}

// Shows the icon file for this number, or nothing if there is none. It runs on each change of the
// number field, so half-typed numbers pass through here too.
void ProfileForm::showIcon(const QString& number) {
  m_picture->clear();
  // The label was cleared first, so it no longer refers to the movie being deleted. The pointer is
  // reset at once because the early returns below leave it as it is.
  delete m_movie;
  m_movie = nullptr;
  const QString file = QFile::decodeName(QByteArray::fromStdString(m_icons.file(fromQString(number)).string()));
  if (!QFile::exists(file)) return;  // no download here: the picture stays empty
  auto* movie = new QMovie(file, QByteArray(), m_picture);
  // A file that exists but that QMovie cannot read leaves the picture empty, and m_movie stays
  // null.
  if (!movie->isValid()) {
    delete movie;
    return;
  }
  m_movie = movie;
  m_picture->setMovie(m_movie);
  m_movie->start();
}

// Fills every field from the profile. Setting the icon number also loads the picture through
// textChanged, if the text differs from what the field held.
void ProfileForm::showPages(const ProfilePages& pages) {
  const QWidget* p1 = m_pages[0];
  const QWidget* p2 = m_pages[1];
  const QWidget* p3 = m_pages[2];
  const PersonalPage& personal = pages.personal;
  m_iconNumber->setText(toQString(personal.icon));
  bool numeric = false;
  const int n = m_iconNumber->text().toInt(&numeric);
  // The slider follows only a number it can represent: "2159" moves it to its end, while "2160",
  // an empty text or a word leaves it where it was and the field keeps the text.
  if (numeric && n >= 0 && n <= maxIconSlider) {
    // Without the blocker the slider would write its own number back into the field, turning "007"
    // into "7".
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(n);
  }
  setText(p1, "realName", personal.realName);
  setText(p1, "realAge", personal.realAge);
  QString description = toQString(personal.description);
  // The profile separates lines with CR LF and the editor with LF; readPages() reverses this, so
  // "a\r\nb" is shown as "a\nb" and read back as "a\r\nb".
  description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_description->setPlainText(description);
  setChoice(p1, "gender", personal.gender);
  setChoice(p1, "zodiac", personal.zodiac);
  setChoice(p1, "bloodType", personal.bloodType);
  setChoice(p1, "starSign", personal.starSign);

  const ContactPage& contact = pages.contact;
  setText(p2, "email", contact.email);
  setText(p2, "postcode", contact.postcode);
  setText(p2, "phone", contact.phone);
  setText(p2, "homepage", contact.homepage);
  setText(p2, "city", contact.city);
  setText(p2, "school", contact.school);
  setChoice(p2, "province", contact.province);
  setChoice(p2, "occupation", contact.occupation);

  const PrivatePage& data = pages.privateData;
  setText(p3, "firstLoveAge", data.firstLoveAge);
  setText(p3, "height", data.height);
  setText(p3, "loveCount", data.loveCount);
  setText(p3, "weight", data.weight);
  setText(p3, "looks", data.looks);
  setText(p3, "favouriteStar", data.favouriteStar);
  setText(p3, "idealHeight", data.idealHeight);
  setText(p3, "idealWeight", data.idealWeight);
  setText(p3, "friendNote", data.friendNote);
}

// Collects the fields as they stand, with no checks: empty lines give empty strings and a box
// without a choice gives -1. The icon comes from the number field, never from the slider, which
// may lag behind it.
ProfilePages ProfileForm::readPages() const {
  const QWidget* p1 = m_pages[0];
  const QWidget* p2 = m_pages[1];
  const QWidget* p3 = m_pages[2];
  ProfilePages pages;
  PersonalPage& personal = pages.personal;
  personal.icon = fromQString(m_iconNumber->text());
  personal.realName = text(p1, "realName");
  personal.realAge = text(p1, "realAge");
  QString description = m_description->toPlainText();
  description.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  personal.description = fromQString(description);
  personal.gender = choice(p1, "gender");
  personal.zodiac = choice(p1, "zodiac");
  personal.bloodType = choice(p1, "bloodType");
  personal.starSign = choice(p1, "starSign");

  ContactPage& contact = pages.contact;
  contact.email = text(p2, "email");
  contact.postcode = text(p2, "postcode");
  contact.phone = text(p2, "phone");
  contact.homepage = text(p2, "homepage");
  contact.city = text(p2, "city");
  contact.school = text(p2, "school");
  contact.province = choice(p2, "province");
  contact.occupation = choice(p2, "occupation");

  PrivatePage& data = pages.privateData;
  data.firstLoveAge = text(p3, "firstLoveAge");
  data.height = text(p3, "height");
  data.loveCount = text(p3, "loveCount");
  data.weight = text(p3, "weight");
  data.looks = text(p3, "looks");
  data.favouriteStar = text(p3, "favouriteStar");
  data.idealHeight = text(p3, "idealHeight");
  data.idealWeight = text(p3, "idealWeight");
  data.friendNote = text(p3, "friendNote");
  return pages;
}

// Works on the widgets, not the values, so showPages() can still fill the form before or after it.
// Nothing here enables the fields again.
void ProfileForm::setReadOnly() {
  for (QWidget* page : m_pages) {
    // findChildren searches the whole page, so a line edit added later is covered too; the
    // description is a different class and is disabled by itself below.
    for (QWidget* field : page->findChildren<QLineEdit*>()) field->setEnabled(false);
    for (QWidget* field : page->findChildren<QComboBox*>()) field->setEnabled(false);
  }
  m_description->setEnabled(false);
  m_slider->hide();
  for (QPushButton* button : m_modify) button->hide();
  for (QPushButton* button : m_close) button->hide();
}

}  // namespace velko
