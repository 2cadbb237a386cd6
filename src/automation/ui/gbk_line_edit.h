#pragma once
// A line edit whose limit counts GBK bytes, as the fixed fields of the
// trigger records do, and which never cuts a character in half.

#include <QLineEdit>

namespace velko {

class GbkLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit GbkLineEdit(int maxBytes, QWidget* parent = nullptr);

 private:
  void clamp();
  int m_maxBytes;
};

}  // namespace velko
