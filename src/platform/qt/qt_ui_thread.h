#pragma once
// Runs work on the UI thread and waits, for the worker threads.

#include <QObject>

#include "platform/ui_thread.h"

namespace velko {

class QtUiThread : public UiThread {
 public:
  explicit QtUiThread(QObject* uiObject) : m_uiObject(uiObject) {}
  void runAndWait(const std::function<void()>& task) override;

 private:
  QObject* m_uiObject;
};

}  // namespace velko
