#pragma once
// The steps of the program's way out, each done by the part that owns it;
// ConfirmExit runs them once, in this order.

namespace velko {

class ShutdownSteps {
 public:
  virtual ~ShutdownSteps() = default;
  // Only for the rest of this run: the stored switch is left as it is.
  virtual void switchTriggersOffInMemory() = 0;
  virtual void saveCharacterData() = 0;
  virtual void savePlacement() = 0;
  virtual void unregisterHotKeys() = 0;
  virtual void removeTrayIcon() = 0;
  // One more try of the download queue; its timer stops when nothing waits.
  virtual void finishDownloads() = 0;
  virtual void closeSocket() = 0;
  virtual void releaseSkin() = 0;
};

}  // namespace velko
