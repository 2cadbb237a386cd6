/*
 * Chains the writer's two steps, so a failed write never reaches the commit.
 */
#include "common/file_replace.h"

#include "common/atomic_file_writer.h"

namespace velko {

bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes) {
  AtomicFileWriter writer(file);
  return writer.write(bytes) && writer.commit();
}

}  // namespace velko
