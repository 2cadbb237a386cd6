/*
 * Creates a uniquely named folder under the system's temporary directory and deletes it with all
 * its contents on destruction.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace velko::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velko-test-XXXXXX").string();
  // mkdtemp() overwrites the six X's in place, so it needs a writable string.
  char* made = ::mkdtemp(tmpl.data());
  m_path = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
  // With an error code remove_all() reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

}  // namespace velko::test
