#pragma once
// Sounds through Qt Multimedia. A missing file or a machine without an audio
// output plays nothing and says nothing.

#include <filesystem>
#include <memory>

#include "protocol/chat_ports.h"

class QSoundEffect;

namespace velko {

class QtSoundPlayer : public SoundPlayer {
 public:
  QtSoundPlayer();
  ~QtSoundPlayer() override;

  void playWav(const std::filesystem::path& file) override;

 private:
  std::unique_ptr<QSoundEffect> m_effect;
};

}  // namespace velko
