#pragma once
// "代理服务器设置": a thin view over ProxySettingsForm.

#include <QDialog>

#include "net/proxy_settings_form.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace velko {

class ProxySettingsDialog : public QDialog {
  Q_OBJECT

 public:
  ProxySettingsDialog(ProxySettingsForm& form, QWidget* parent = nullptr);

  // "确定(&O)": the form checks, stores, writes and applies; a refusal keeps the dialog open.
  void accept() override;

  QLineEdit* hostBox() const { return m_host; }
  QLineEdit* portBox() const { return m_port; }
  QLineEdit* userBox() const { return m_user; }
  QLineEdit* passwordBox() const { return m_password; }
  QCheckBox* authBox() const { return m_auth; }
  QButtonGroup* typeButtons() const { return m_types; }

 private:
  ProxySettingsForm& m_form;
  QLineEdit *m_host, *m_port, *m_user, *m_password;
  QButtonGroup* m_types;
  QCheckBox* m_auth;
};

// Runs the dialog modally; true when it was confirmed.
bool RunProxySettingsDialog(ProxySettingsForm& form, QWidget* parent);

}  // namespace velko
