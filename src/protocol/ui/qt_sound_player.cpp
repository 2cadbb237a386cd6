/*
 * Plays a WAV file through one QSoundEffect, made on first use and kept for later sounds.
 */
#include "protocol/ui/qt_sound_player.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <system_error>

namespace velko {

QtSoundPlayer::QtSoundPlayer() = default;
// Defined here because unique_ptr needs the complete QSoundEffect to delete it.
QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::playWav(const std::filesystem::path& file) {
  std::error_code ec;
  // With the error code, a failed lookup returns false instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) return;
  if (QMediaDevices::audioOutputs().isEmpty()) return;
  if (!m_effect) m_effect = std::make_unique<QSoundEffect>();
  const QUrl source = QUrl::fromLocalFile(QString::fromStdString(file.string()));
  if (m_effect->source() != source) m_effect->setSource(source);
  m_effect->play();
}

}  // namespace velko
