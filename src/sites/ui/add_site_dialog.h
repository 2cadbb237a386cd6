/*
 * Holds the widgets of one site's form beside a reference to the model they edit. SiteEditorDialog
 * builds one on its stack for each add or modify and runs it with exec(). On acceptance it takes
 * the result from the model's fields(), not from the widgets, so the model must hold the edited
 * values before the dialog closes as accepted. The accessors lend out the widgets and give up no
 * ownership.
 */
#pragma once
// "增加站点": the add/modify dialog of the site editor, over AddSiteModel.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace velko {

class AddSiteModel;

class AddSiteDialog : public QDialog {
  Q_OBJECT
 public:
  AddSiteDialog(AddSiteModel& model, QWidget* parent = nullptr);

  QLineEdit* nameEdit() const { return m_name; }
  QLineEdit* supportEdit() const { return m_support; }
  QLineEdit* addressEdit() const { return m_address; }
  QLineEdit* titleEdit() const { return m_title; }
  QSpinBox* frameStartSpin() const { return m_frameStart; }
  QSpinBox* frameEndSpin() const { return m_frameEnd; }
  QLineEdit* idPromptEdit() const { return m_idPrompt; }
  QLineEdit* passwordPromptEdit() const { return m_passwordPrompt; }
  QPlainTextEdit* introEdit() const { return m_intro; }
  QCheckBox* savePasswordBox() const { return m_savePassword; }
  QCheckBox* autoStartBox() const { return m_autoStart; }
  // "编码": "GBK" (index 0) or "UTF-8" (index 1).
  QComboBox* encodingBox() const { return m_encoding; }
  // "加密连接(TLS)".
  QCheckBox* tlsBox() const { return m_tls; }
  QPushButton* clearButton() const { return m_clear; }
  QPushButton* exampleButton() const { return m_example; }
  QPushButton* okButton() const { return m_ok; }

  // "确定": the model's checks; the dialog closes only when they pass.
  void tryAccept();

 private:
  void showFields();
  void takeFields();
  void updateFrameBytes();

  // Held by reference: the caller's model must outlive the dialog, as the caller reads it again
  // after exec() returns.
  AddSiteModel& m_model;
  QLineEdit* m_name;
  QLineEdit* m_support;
  QLineEdit* m_address;
  QLineEdit* m_title;
  QSpinBox* m_frameStart;
  QSpinBox* m_frameEnd;
  QLineEdit* m_idPrompt;
  QLineEdit* m_passwordPrompt;
  QPlainTextEdit* m_intro;
  QCheckBox* m_savePassword;
  QCheckBox* m_autoStart;
  QComboBox* m_encoding;
  QCheckBox* m_tls;
  QPushButton* m_clear;
  QPushButton* m_example;
  QPushButton* m_ok;
};

}  // namespace velko
