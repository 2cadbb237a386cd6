/*
 * Translates between Linux file status and the values a script sees for attributes, dates and
 * sizes. Read-only is not stored anywhere: reading tests the owner's write bit and setting changes
 * it. The functions take a path as given and do no sandbox check, so callers confirm it first.
 */
#include "automation/script/fso_metadata.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <limits>
#include <system_error>

#include "automation/script/date_serial.h"
#include "automation/script/script_error.h"

namespace velko::script {

namespace fs = std::filesystem;

namespace {

Variant localDate(std::time_t seconds) {
  std::tm local{};
  // localtime_r gives null when the year does not fit in a tm.
  if (!localtime_r(&seconds, &local)) raise(err::InvalidCall);
  CivilTime t;
  // A tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return Variant::date(serialFromCivil(t));
}

}  // namespace

int attributesOf(const fs::path& path, bool folder) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec || !(folder ? fs::is_directory(status) : fs::is_regular_file(status)))
    raise(folder ? err::PathNotFound : err::FileNotFound);
  int attributes = folder ? kAttrDirectory : kAttrArchive;
  // A read-only file reads 32 + 1 = 33, a read-only folder 16 + 1 = 17.
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) attributes |= kAttrReadOnly;
  return attributes;
}

void setAttributes(const fs::path& path, int attributes) {
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_write,
                  (attributes & kAttrReadOnly) ? fs::perm_options::remove : fs::perm_options::add, ec);
  if (ec) raise(err::PermissionDenied);
}

// False also when the status cannot be read, so a missing file is not reported as read-only;
// callers test for existence themselves.
bool isReadOnly(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  return !ec && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

Variant fileDate(const fs::path& path, FileDate which) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) raise(err::FileNotFound);
  std::time_t seconds = which == FileDate::LastAccessed ? st.st_atime
                        : which == FileDate::LastModified ? st.st_mtime
                                                          : st.st_ctime;
#ifdef STATX_BTIME
  struct statx sx {};
  // statx can succeed without a birth time, so the mask must be tested; otherwise the change time
  // chosen above stands.
  if (which == FileDate::Created && ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 &&
      (sx.stx_mask & STATX_BTIME))
    seconds = static_cast<std::time_t>(sx.stx_btime.tv_sec);
#endif
  return localDate(seconds);
}

Variant sizeValue(std::uintmax_t bytes) {
  // 2147483647 bytes is still a Long, and one byte more gives a Double.
  if (bytes <= static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max()))
    return Variant::longValue(static_cast<std::int32_t>(bytes));
  return Variant::number(static_cast<double>(bytes));
}

}  // namespace velko::script
