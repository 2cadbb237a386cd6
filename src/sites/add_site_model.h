#pragma once
// The add/modify dialog of the site editor ("增加站点") as a model: its
// fields, its buttons and the checks of "确定". The Qt dialog only shows it.

#include <string>
#include <utility>
#include <vector>

#include "sites/site_list.h"

namespace velko {

class UserInterface;

class AddSiteModel {
 public:
  enum class Mode { Add, Modify };

  // otherNames: the names the new name must differ from (in modify mode
  // without the site's own former name).
  AddSiteModel(UserInterface& ui, Mode mode, std::vector<std::string> otherNames, SiteEntry initial = {});

  static const std::string& title();  // "增加站点"
  Mode mode() const { return m_mode; }
  // The values of the fields, as the dialog edits them.
  SiteEntry& fields() { return m_fields; }
  const SiteEntry& fields() const { return m_fields; }

  // What the server said about itself (shown, never edited); empty when nothing.
  const std::string& serverInfo() const { return m_serverInfo; }
  void setServerInfo(std::string text) { m_serverInfo = std::move(text); }

  // The two frame-byte fields take input only while the support field reads "支持".
  bool frameBytesEditable() const { return m_fields.supported(); }
  // "装入例子" is offered in add mode only.
  bool exampleAvailable() const { return m_mode == Mode::Add; }

  // "全部清空": the seven text fields emptied, the frame bytes back to 25
  // and 26; the two check boxes stay.
  void clearAll();
  // "装入例子": the demo world.
  void loadExample();
  // "确定": the checks, with their message when one fails; on success the
  // name has lost its blanks at both ends and fields() is the result.
  bool confirm();

 private:
  bool refuse(const std::string& message);

  UserInterface& m_ui;
  Mode m_mode;
  std::vector<std::string> m_otherNames;
  SiteEntry m_fields;
  std::string m_serverInfo;
};

}  // namespace velko
