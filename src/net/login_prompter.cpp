/*
 * Copies the session's login fields into the form, runs the dialog modally, and copies the form's
 * fields back whatever the outcome.
 */
#include "net/login_prompter.h"

namespace velko {

LoginPrompter::LoginPrompter(LoginForm& form, RunModal runModal) : m_form(form), m_runModal(std::move(runModal)) {}

bool LoginPrompter::RunLoginDialog(LoginFields& fields) {
  m_form.host = fields.host;
  m_form.port = fields.port;
  m_form.userName = fields.userName;
  // Without "保存" the box keeps the password it last held.
  if (m_form.savePassword) m_form.password = fields.password;
  m_form.loginMode = fields.loginMode;
  // Calling an empty std::function would throw, so a missing runModal counts as not confirmed.
  bool confirmed = m_runModal && m_runModal(m_form);
  fields.host = m_form.host;
  fields.port = m_form.port;
  fields.userName = m_form.userName;
  fields.password = m_form.password;
  fields.loginMode = m_form.loginMode;
  return confirmed;
}

}  // namespace velko
