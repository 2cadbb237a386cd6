#pragma once
// CScriptHost: the object scripts reach as MudHost. Its members act on the
// client through MudHostBackend; RunScript runs a script text on the calling
// (UI) thread and reports a failure as one terminal line "脚本错误 ...".

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "automation/script/script_engine.h"
#include "automation/script/script_host_backend.h"
#include "automation/script/script_object.h"

namespace velko {

class UserInterface;

class CScriptHost : public script::ScriptObject {
 public:
  // The dispatch ids of the members, in their fixed order.
  enum MemberId {
    kTextChanged = 1, kDataArrived, kSendMsg, kGetLastLine, kSetStatus, kOpenMe, kCloseMe,
    kLoadMe, kExpCmd, kDisconn, kReconn, kRunAlias, kSendCMD, kWait, kGmcp, kSendGmcp,
  };

  // clock may be null (Now and Timer then read midnight, no time limit).
  CScriptHost(MudHostBackend& backend, UserInterface& ui, const script::ScriptClock* clock = nullptr);

  void RunScript(const std::string& text);
  void setLimits(const script::ScriptLimits& limits) { m_limits = limits; }
  const script::ScriptLimits& limits() const { return m_limits; }
  // The folder a script's FileSystemObject may use (the program folder).
  void setProgramFolder(std::filesystem::path folder) { m_programFolder = std::move(folder); }

  // The two properties. The session and ShowText set DataArrived to each
  // line they handle.
  const std::string& DataArrived() const { return m_dataArrived; }
  void SetDataArrived(const std::string& text) { m_dataArrived = text; }
  bool TextChanged() const { return m_textChanged; }
  void SetTextChanged(bool on) { m_textChanged = on; }

  // The methods, as a script calls them.
  void SendMsg(const std::string& text, bool echo);
  std::string GetLastLine() const;
  void SetStatus(const std::string& text);
  void OpenMe(const std::string& what);
  void CloseMe(const std::string& what);
  bool LoadMe(const std::string& path, std::int16_t kind);
  void ExpCmd(const std::string& command);
  void Disconn();
  void Reconn();
  bool RunAlias(const std::string& name);
  void SendCMD(const std::string& commands);
  void Wait();
  // The value at a GMCP path (Empty when there is none) and a message to the server.
  script::Variant Gmcp(const std::string& path) const;
  bool SendGmcp(const std::string& package, const std::string& json);

  // ScriptObject
  std::string typeName() const override { return "CScriptHost"; }
  int memberId(std::string_view lowerName) const override;
  script::Variant invoke(int id, script::InvokeKind kind, std::vector<script::Variant>& args) override;

 private:
  MudHostBackend& m_backend;
  UserInterface& m_ui;
  const script::ScriptClock* m_clock;
  script::ScriptLimits m_limits;
  std::filesystem::path m_programFolder;
  std::string m_dataArrived;
  bool m_textChanged = false;
};

}  // namespace velko
