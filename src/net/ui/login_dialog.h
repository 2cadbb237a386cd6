#pragma once
// "登录到服务器": a thin view over LoginForm, which holds the fields and
// the rules. The frame's SessionLogin is a LoginPrompter whose modal run is
// RunLoginDialog below.

#include <QDialog>
#include <memory>

#include "net/login_form.h"

class QCheckBox;
class QLineEdit;

namespace velko {

class Scheduler;

class LoginDialog : public QDialog {
  Q_OBJECT

 public:
  // `timers` are the dialog's own timers 10 and 11; without them the dialog
  // makes its own on the Qt event loop.
  LoginDialog(LoginForm& form, Scheduler* timers = nullptr, QWidget* parent = nullptr);
  ~LoginDialog() override;

  // Esc and the close box.
  void reject() override;

  QLineEdit* hostBox() const { return m_host; }
  QLineEdit* portBox() const { return m_port; }
  QLineEdit* userBox() const { return m_user; }
  QLineEdit* passwordBox() const { return m_password; }
  QCheckBox* saveBox() const { return m_save; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  LoginBoxes readBoxes() const;
  void finishRun(bool confirmed);

  LoginForm& m_form;
  std::unique_ptr<Scheduler> m_ownTimers;
  Scheduler* m_timers;
  bool m_opened = false;
  QLineEdit *m_host, *m_port, *m_user, *m_password;
  QCheckBox* m_save;
};

// Runs the dialog modally; true when it was confirmed. The form's fields
// then hold what the player (or the countdown) left.
bool RunLoginDialog(LoginForm& form, QWidget* parent);

}  // namespace velko
