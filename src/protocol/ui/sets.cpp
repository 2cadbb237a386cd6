/*
 * Builds the sheet and ties it to the profile store and sender. Three tabs are pages of one
 * ProfileForm; the fourth is the options page. Store changes refill the form, a modify request
 * sends what the form holds, and the sender's pausing signal drives the wait cursor.
 */
#include "protocol/ui/sets.h"

#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>

#include "protocol/profile_sender.h"
#include "protocol/profile_store.h"
#include "protocol/ui/profile_form.h"
#include "protocol/ui/program_options_page.h"

namespace velko {
namespace {

QString text(const char8_t* utf8) { return QString::fromUtf8(reinterpret_cast<const char*>(utf8)); }

}  // namespace

CSets::CSets(ProfileStore& store, ProfileSender& sender, ProfileIcons& icons, ProgramOptionsModel& options,
             QWidget* parent)
    : QDialog(parent), m_store(store), m_sender(sender) {
  setWindowTitle(text(u8"Rundel设置"));
  setModal(false);
  m_form = new ProfileForm(icons, this);
  // Made without a parent: addTab below hands it to the tab widget, which then owns it.
  m_options = new ProgramOptionsPage(options);
  m_tabs = new QTabWidget(this);
  m_tabs->addTab(m_form->personalPage(), text(u8"个人资料"));
  m_tabs->addTab(m_form->contactPage(), text(u8"联系方法"));
  m_tabs->addTab(m_form->privatePage(), text(u8"纯私人资料"));
  m_tabs->addTab(m_options, text(u8"程序设置"));
  auto* column = new QVBoxLayout(this);
  column->addWidget(m_tabs);

  m_form->onModify = [this] { m_sender.send(m_form->readPages()); };
  m_form->onClose = [this] { close(); };
  m_options->onClose = [this] { close(); };
  m_form->showPages(m_store.pages());
  m_storeWatch = m_store.onChanged().connect([this] { m_form->showPages(m_store.pages()); });
  m_pauseWatch = m_sender.onPausing().connect([this](bool on) { setWaitCursor(on); });
}

// Gives the cursor back if the sheet is destroyed during a pause.
CSets::~CSets() { setWaitCursor(false); }

void CSets::showSheet() {
  m_store.LoadSelfInfo();
  show();
  raise();
  activateWindow();
}

// Qt stacks override cursors, so each set needs exactly one restore. The flag makes repeated calls
// with the same value harmless.
void CSets::setWaitCursor(bool on) {
  if (on == m_waitCursor) return;
  m_waitCursor = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

}  // namespace velko
