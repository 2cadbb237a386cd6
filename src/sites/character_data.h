#pragma once
// The remembered login: the current login record and its loaded copy, the
// start-up file "Sarvo.DAT" and the character data file of each character
// and site, with the character's alias, trigger and timer files around it.
//
// The stored password is kept only while the site's "保存" (SavePwd) is
// ticked; otherwise the field is written empty. A password longer than 14
// bytes does not fit the field encoded: it still logs in as typed, is not
// stored, and the player is told so once.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "sites/character_files.h"
#include "sites/data_file_result.h"
#include "sites/login_record.h"
#include "sites/paused_steps.h"

namespace velko {

class Scheduler;
class TextDisplay;
class UserInterface;
struct SiteRecord;

// The login as the login dialog is filled with it.
struct StoredLogin {
  std::string host;
  unsigned port = 0;
  std::string userName;
  std::string password;  // decoded; in memory only
};

class CharacterData {
 public:
  static constexpr int pauseMs = 100;
  // The frame's timer that carries the pauses between the file loads.
  static constexpr int pauseTimer = 70;
  static constexpr std::uint32_t defaultPort = 6716;
  static constexpr const char* defaultHost = "127.0.0.1";

  // passwordKey: the "Options"/"PasswordKey" setting; an invalid one gives the default key.
  CharacterData(std::filesystem::path programFolder, SiteRecord& site, UserInterface& ui, TextDisplay& display,
                Scheduler& scheduler, std::string passwordKey, CharacterFileSeams seams = {});

  // At frame creation: "Sarvo.DAT", then the last character's files.
  void LoadStartupData();
  // At exit: "Sarvo.DAT", the character data file and the character's
  // alias, trigger and timer files. False when "Sarvo.DAT" cannot be written
  // (then nothing is saved) or when the character data file failed. A
  // character data file that was there but refused this session is kept:
  // the record goes beside it as "<name>.dat.new".
  bool SaveStartupData();
  // One character data file into the loaded copy (and the header buffer).
  // Shows nothing: the caller shows the result (ShowDataFileResult).
  DataFileResult LoadCharacterFile(const std::filesystem::path& path);
  // The current record into the loaded copy and into one character data file.
  bool SaveCharacterFile(const std::filesystem::path& path);

  // At connect, after the login dialog: the character data file of the
  // record's user (when at least 2 bytes long); when it loads, the current
  // record wins over the file's, and the character's files follow.
  void LoadOnConnect();

  // What the login dialog is filled with (the password decoded).
  StoredLogin storedLogin() const;
  // A confirmed login dialog: host, port and name into the current record,
  // the password encoded only while the site's SavePwd is ticked.
  void RememberLogin(const std::string& host, unsigned port, const std::string& userName, const std::string& password);

  LoginRecord& current() { return m_current; }
  const LoginRecord& current() const { return m_current; }
  const LoginRecord& loaded() const { return m_loaded; }
  const std::string& header() const { return m_header; }
  const CharacterFiles& files() const { return m_files; }
  const std::string& passwordKey() const { return m_key; }
  // Finishes file loads still waiting for their pause.
  void finishPendingLoads() { m_steps.runAllNow(); }
  bool loadsPending() const { return !m_steps.idle(); }

 private:
  // "Sarvo.DAT" into the current record (the defaults when it is of another kind).
  DataFileResult readStartupRecord();
  void loadFileSet(const std::filesystem::path& cmd, const std::filesystem::path& trg, const std::filesystem::path& tm);
  void saveFileSet(const std::filesystem::path& cmd, const std::filesystem::path& trg, const std::filesystem::path& tm);
  // Loads a character data file at start-up or connect; its warning is shown
  // once a session. A refused one keeps the character's other files from
  // being written over (the keepers of the seams).
  DataFileResult loadCharacterFileOnce(const std::string& user, const std::string& title);
  // Where the exit save writes the character data file.
  std::filesystem::path dataFileTarget(const std::filesystem::path& file) const;
  // The title that names the files: an empty one becomes "game" for good.
  std::string fileTitle();
  // The current record as it may be written: no stored password unless SavePwd is ticked.
  LoginRecord recordToWrite() const;

  CharacterFiles m_files;
  SiteRecord& m_site;
  UserInterface& m_ui;
  TextDisplay& m_display;
  std::string m_key;
  CharacterFileSeams m_seams;
  PausedSteps m_steps;
  LoginRecord m_current;
  LoginRecord m_loaded;
  std::string m_header;
  bool m_toldLongPassword = false;
  std::set<std::filesystem::path> m_refusedDataFiles;
  std::set<std::filesystem::path> m_toldDataFiles;
};

}  // namespace velko
