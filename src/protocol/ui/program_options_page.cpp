/*
 * Shows the model's five options as check boxes and writes them back only on the apply button.
 * load() runs at construction and on each show event, copying model to boxes; apply() copies boxes
 * to model. Ticks in between live in the boxes alone.
 */
#include "protocol/ui/program_options_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "protocol/program_options_model.h"

namespace velko {
namespace {

QString text(const char8_t* utf8) { return QString::fromUtf8(reinterpret_cast<const char*>(utf8)); }

}  // namespace

ProgramOptionsPage::ProgramOptionsPage(ProgramOptionsModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
  auto* column = new QVBoxLayout(this);
  m_music = new QCheckBox(text(u8"背景音乐"), this);
  m_sound = new QCheckBox(text(u8"音效"), this);
  m_cache = new QCheckBox(text(u8"启动CACHE"), this);
  m_autoPop = new QCheckBox(text(u8"自动弹出QQ消息"), this);
  m_clearHistory = new QCheckBox(text(u8"下线清空QQ历史"), this);
  for (QCheckBox* box : {m_music, m_sound, m_cache, m_autoPop, m_clearHistory}) column->addWidget(box);
  column->addStretch(1);
  m_apply = new QPushButton(text(u8"应用"), this);
  m_close = new QPushButton(text(u8"关闭"), this);
  // Keeps Enter from clicking a button when the page sits in a dialog.
  m_apply->setAutoDefault(false);
  m_close->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(m_apply);
  row->addWidget(m_close);
  column->addLayout(row);
  connect(m_apply, &QPushButton::clicked, this, &ProgramOptionsPage::apply);
  // The page does not hide itself; closing is left to whoever set onClose, and without a callback
  // the click does nothing.
  connect(m_close, &QPushButton::clicked, this, [this] {
    if (onClose) onClose();
  });
  load();
}

void ProgramOptionsPage::showEvent(QShowEvent* event) {
  // Reloading before the page appears drops ticks that were never applied when it is hidden and
  // shown again.
  load();
  QWidget::showEvent(event);
}

void ProgramOptionsPage::load() {
  const ProgramOptions options = m_model.current();
  m_music->setChecked(options.music);
  m_sound->setChecked(options.sound);
  m_cache->setChecked(options.cache);
  m_autoPop->setChecked(options.autoPop);
  m_clearHistory->setChecked(options.clearHistory);
}

// Builds a complete set from the boxes, so an option added to the page needs a line here as well
// as in load().
void ProgramOptionsPage::apply() {
  ProgramOptions options;
  options.music = m_music->isChecked();
  options.sound = m_sound->isChecked();
  options.cache = m_cache->isChecked();
  options.autoPop = m_autoPop->isChecked();
  options.clearHistory = m_clearHistory->isChecked();
  m_model.apply(options);
}

}  // namespace velko
