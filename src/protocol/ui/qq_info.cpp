/*
 * Parses a profile text, puts it into a ProfileForm and locks the form, all in the constructor.
 */
#include "protocol/ui/qq_info.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "protocol/profile_icons.h"
#include "protocol/profile_pages.h"
#include "protocol/ui/profile_form.h"

namespace velko {
namespace {

QString text(const char8_t* utf8) { return QString::fromUtf8(reinterpret_cast<const char*>(utf8)); }

}  // namespace

CQQinfo::CQQinfo(const std::string& profileText, ProfileIcons& icons, QWidget* parent) : QDialog(parent) {
  setWindowTitle(text(u8"详细资料"));
  setModal(true);
  m_form = new ProfileForm(icons, this);
  m_tabs = new QTabWidget(this);
  // The pages come without a parent; addTab() gives them to the tab widget, which then deletes
  // them.
  m_tabs->addTab(m_form->personalPage(), text(u8"个人资料"));
  m_tabs->addTab(m_form->contactPage(), text(u8"联系方法"));
  m_tabs->addTab(m_form->privatePage(), text(u8"纯私人资料"));
  auto* column = new QVBoxLayout(this);
  column->addWidget(m_tabs);

  ProfilePages pages;
  pages.parse(profileText);
  // If the icon has to be fetched first, the form's own watch draws it on arrival.
  icons.ensure(pages.personal.icon);
  m_form->showPages(pages);
  m_form->setReadOnly();
}

}  // namespace velko
