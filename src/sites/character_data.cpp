/*
 * Carries one login record between the start-up file, a data file per user and site title, and the
 * login dialog. Loading at start-up reads "Sarvo.DAT" into m_current, whose user name then picks
 * either the default files or that character's data file; the alias, trigger and timer loads are
 * queued on m_steps behind pauses. m_current is the record in use and the one that gets written,
 * while m_loaded mirrors the last data file read or saved. Data files refused on load are
 * remembered in m_refusedDataFiles, which later decides where the exit save writes.
 */
#include "sites/character_data.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "common/paths.h"
#include "common/text_codec.h"
#include "platform/roles/text_display.h"
#include "platform/user_interface.h"
#include "sites/data_file_result.h"
#include "sites/password_codec.h"
#include "sites/site_record.h"

namespace velko {

namespace fs = std::filesystem;

namespace {

// At most `size` bytes of a file; empty when it cannot be opened.
std::optional<std::string> readHead(const fs::path& path, std::size_t size) {
  // A file shorter than size makes read() fail, but gcount() still tells how much arrived, so the
  // result is a short string and the fromBytes of the caller rejects it by length. An empty file
  // gives an empty string, not nullopt.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The stream is closed before the test because buffered bytes may reach the disk only then;
// testing earlier could miss a full disk.
bool writeWhole(std::ofstream& out, const std::string& bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

// The site record, the user interface, the display and the scheduler are held by reference and
// must outlive this object. That includes destruction, when m_steps stops its timer.
CharacterData::CharacterData(fs::path programFolder, SiteRecord& site, UserInterface& ui, TextDisplay& display,
                             Scheduler& scheduler, std::string passwordKey, CharacterFileSeams seams)
    : m_files(std::move(programFolder)),
      m_site(site),
      m_ui(ui),
      m_display(display),
      m_key(PasswordKeyFromSetting(passwordKey)),
      m_seams(std::move(seams)),
      m_steps(scheduler, pauseTimer) {}

std::string CharacterData::fileTitle() {
  if (m_site.title.empty()) m_site.title = kNoTitleName;
  return m_site.title.str();
}

// Works on a copy, so m_current keeps its encoded password in memory even when the file gets none.
LoginRecord CharacterData::recordToWrite() const {
  LoginRecord r = m_current;
  if (!m_site.savePassword) r.storedPassword = "";
  return r;
}

// An empty "Sarvo.DAT" opens and yields zero bytes, so it counts as WrongKind and gives the
// default host and port, while one that cannot be opened counts as Absent and leaves the record
// blank.
DataFileResult CharacterData::readStartupRecord() {
  std::optional<std::string> bytes = readHead(m_files.startupFile(), LoginRecord::size);
  if (!bytes) {
    m_current = LoginRecord{};  // a first run: nothing remembered, nothing to say
    return DataFileResult::Absent;
  }
  std::optional<LoginRecord> record = LoginRecord::fromBytes(*bytes);
  if (!record || !record->hasTag()) {
    m_current = LoginRecord{};
    m_current.port = defaultPort;
    m_current.host = defaultHost;
    return DataFileResult::WrongKind;
  }
  m_current = *record;
  return DataFileResult::Ok;
}

void CharacterData::LoadStartupData() {
  if (ShowDataFileResult(m_ui, readStartupRecord()) != DataFileResult::Ok) return;

  const std::string user = m_current.user.str();
  if (user.size() <= 2) {
    // This pause adds to the one loadFileSet puts before its first step, so the three loads run
    // about 200, 300 and 400 ms from now.
    m_steps.pause(pauseMs);
    loadFileSet(m_files.defaultFile(kDefaultAliasFile), m_files.defaultFile(kDefaultTriggerFile),
                m_files.defaultFile(kDefaultTimerFile));
    return;
  }
  const std::string title = fileTitle();
  if (loadCharacterFileOnce(user, title) != DataFileResult::Ok) return;
  // At start-up the data file wins over "Sarvo.DAT" for host, port and password too. The user and
  // title strings were taken before, so the paths below stay in the folder where the data file was
  // found, whatever name its record holds.
  m_current = m_loaded;
  if (m_current.user.size() < 2) m_current.user = kNoUserFolder;
  m_steps.pause(pauseMs);
  loadFileSet(m_files.characterFile(user, title, ".cmd"), m_files.characterFile(user, title, ".trg"),
              m_files.characterFile(user, title, ".tm"));
}

// m_header and m_loaded change only on Ok; after any other result they still hold what was there
// before. A missing file gets its folder created, ready for a later save.
DataFileResult CharacterData::LoadCharacterFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    CreateFolderPath(path.parent_path());
    return DataFileResult::Absent;
  }
  if (!fs::is_regular_file(path, ec)) return DataFileResult::CannotOpen;
  std::optional<std::string> bytes = readHead(path, CharacterFileImage::size);
  if (!bytes) return DataFileResult::CannotOpen;
  std::optional<CharacterFileImage> image = CharacterFileImage::fromBytes(*bytes);
  // A short file counts as one of another version: its content is not used.
  if (!image || !image->hasHeader()) return DataFileResult::WrongVersion;
  m_header = image->header.str();
  m_loaded = image->record;
  return DataFileResult::Ok;
}

// The folder is created only when the file is missing, and is then checked on disk, since opening
// a file in a folder that does not exist would fail.
bool CharacterData::SaveCharacterFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    CreateFolderPath(path.parent_path());
    if (!fs::is_directory(path.parent_path(), ec)) return false;
  }
  CharacterFileImage image;
  image.header = kLoginRecordTag;
  image.record = recordToWrite();
  m_header = kLoginRecordTag;
  // The loaded copy takes m_current rather than the written record, so its password field may be
  // filled while the one in the file is empty.
  m_loaded = m_current;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  return writeWhole(out, image.toBytes());
}

bool CharacterData::SaveStartupData() {
  // A load still waiting would otherwise come after the save and the
  // character's files would be written with what was loaded before them.
  finishPendingLoads();
  std::ofstream out(m_files.startupFile(), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // A record that began blank has no tag yet, and without it the next start would reject the file
  // as WrongKind.
  m_current.tag = kLoginRecordTag;
  if (!writeWhole(out, recordToWrite().toBytes())) return false;

  // Replaced only after "Sarvo.DAT" is written, so that this save leaves the short name there and
  // uses "dat" just for the folder and the data file.
  if (m_current.user.size() < 2) m_current.user = kNoUserFolder;
  const std::string user = m_current.user.str();
  const std::string title = fileTitle();
  CreateFolderPath(m_files.userFolder(user));
  // No pauses at exit: the program ends right after, and a pause would only
  // hold the window open.
  if (SaveCharacterFile(dataFileTarget(m_files.dataFile(user, title)))) {
    saveFileSet(m_files.characterFile(user, title, ".cmd"), m_files.characterFile(user, title, ".trg"),
                m_files.characterFile(user, title, ".tm"));
    return true;
  }
  // With no character data file written, the alias, trigger and timer tables go to the default
  // files in the program folder. The result is false although "Sarvo.DAT" itself was saved.
  saveFileSet(m_files.defaultFile(kDefaultAliasFile), m_files.defaultFile(kDefaultTriggerFile),
              m_files.defaultFile(kDefaultTimerFile));
  return false;
}

void CharacterData::LoadOnConnect() {
  const std::string user = m_current.user.str();
  if (user.size() < 2) return;
  const std::string title = fileTitle();
  if (loadCharacterFileOnce(user, title) != DataFileResult::Ok) return;
  // The values just confirmed in the login dialog win over the file's.
  m_loaded = m_current;
  m_steps.pause(pauseMs);
  loadFileSet(m_files.characterFile(user, title, ".cmd"), m_files.characterFile(user, title, ".trg"),
              m_files.characterFile(user, title, ".tm"));
}

// The warning is tied to the file's path, so a second character's bad file still warns. Outcomes
// without a message never enter m_toldDataFiles, so a file that was absent at start-up can still
// warn at connect.
DataFileResult CharacterData::loadCharacterFileOnce(const std::string& user, const std::string& title) {
  const fs::path file = m_files.dataFile(user, title);
  const DataFileResult result = LoadCharacterFile(file);
  // A zero-length file is WrongVersion and warns, but is not refused, so a save may replace it. If
  // its size cannot be read, file_size returns the largest value and the file counts as not empty.
  std::error_code ec;
  // An empty file holds nothing to lose.
  const bool refused = (result == DataFileResult::WrongVersion || result == DataFileResult::CannotOpen) &&
                       fs::exists(file, ec) && fs::file_size(file, ec) != 0;
  // A file that loads after an earlier refusal becomes the normal save target again.
  if (result == DataFileResult::Ok) m_refusedDataFiles.erase(file);
  if (refused) {
    m_refusedDataFiles.insert(file);
    // The character's files are not read after a refused data file; they
    // are not the tables' to write over either.
    const CharacterFileSeams::FileOp* keepers[3] = {&m_seams.keepAliases, &m_seams.keepTriggers, &m_seams.keepTimers};
    const char* extensions[3] = {".cmd", ".trg", ".tm"};
    for (int i = 0; i < 3; ++i) {
      if (*keepers[i]) (*keepers[i])(m_files.characterFile(user, title, extensions[i]));
    }
  }
  // The start-up load and the connect load read the same file.
  if (DataFileMessage(result).empty() || m_toldDataFiles.insert(file).second) ShowDataFileResult(m_ui, result);
  return result;
}

// The lookup works because loading and saving both build the path with m_files.dataFile. The
// suffix is appended, not swapped: "game.dat" becomes "game.dat.new".
fs::path CharacterData::dataFileTarget(const fs::path& file) const {
  if (!m_refusedDataFiles.count(file)) return file;
  fs::path beside = file;
  beside += ".new";
  return beside;
}

void CharacterData::loadFileSet(const fs::path& cmd, const fs::path& trg, const fs::path& tm) {
  const CharacterFileSeams::FileOp* ops[3] = {&m_seams.loadAliases, &m_seams.loadTriggers, &m_seams.loadTimers};
  const fs::path paths[3] = {cmd, trg, tm};
  for (int i = 0; i < 3; ++i) {
    m_steps.pause(pauseMs);
    // The step owns copies of the function and the path, because the local arrays are gone when
    // the timer fires.
    m_steps.then([op = *ops[i], path = paths[i]] {
      if (op) op(path);
    });
  }
}

// Runs at once, unlike loadFileSet, and ignores the results, so a failed alias save does not stop
// the triggers and timers.
void CharacterData::saveFileSet(const fs::path& cmd, const fs::path& trg, const fs::path& tm) {
  if (m_seams.saveAliases) m_seams.saveAliases(cmd);
  if (m_seams.saveTriggers) m_seams.saveTriggers(trg);
  if (m_seams.saveTimers) m_seams.saveTimers(tm);
}

StoredLogin CharacterData::storedLogin() const {
  return {m_current.host.str(), m_current.port, m_current.user.str(), DecodePassword(m_current.storedPassword.str(), m_key)};
}

void CharacterData::RememberLogin(const std::string& host, unsigned port, const std::string& userName,
                                  const std::string& password) {
  m_current.host = host;
  m_current.port = port;
  m_current.user = userName;
  if (!m_site.savePassword) {
    m_current.storedPassword = "";
    return;
  }
  // Encoding turns 14 bytes into 19 characters, which leaves one of the field's 20 bytes for the
  // NUL; 15 bytes would give 20 characters and leave none.
  if (password.size() > kMaxStoredPasswordLength) {
    // Cutting it would store a password that fails at the next login.
    m_current.storedPassword = "";
    if (!m_toldLongPassword) {
      m_toldLongPassword = true;
      m_display.ShowText(gbk(u8"口令长于14个字节，没有保存；这次仍按输入的口令登录，下次请重新输入口令。"), true, true);
    }
    return;
  }
  m_current.storedPassword = EncodePassword(password, m_key);
}

}  // namespace velko
