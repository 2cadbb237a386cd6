#pragma once
// Scripting.FileSystemObject, cut down to text files inside the program
// folder: a script from elsewhere must not read or write the player's other
// files. Every path is taken relative to that folder ("\" works as "/"), made
// canonical (".." and symbolic links resolved) and refused with error 70
// when it ends up outside.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "automation/script/script_object.h"
#include "automation/script/variant.h"
#include "common/atomic_file_writer.h"

namespace velko::script {

class FileSystemObject : public ScriptObject {
 public:
  enum MemberId { kOpenTextFile = 1, kCreateTextFile, kFileExists, kFolderExists };

  explicit FileSystemObject(std::filesystem::path folder);
  std::string typeName() const override { return "FileSystemObject"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;

  // The file a script's path names, or error 70 when it lies outside the folder.
  std::filesystem::path resolve(const std::string& scriptPath) const;

 private:
  std::filesystem::path m_folder;  // canonical; empty refuses everything
};

// A text file opened for reading (its whole text read at open) or for
// writing and appending. What is written goes to a temporary file beside it
// that replaces the file at Close (or when the stream goes), so a client
// killed meanwhile leaves the file as it was.
class TextStreamObject : public ScriptObject {
 public:
  enum MemberId { kReadLine = 1, kReadAll, kWriteLine, kWrite, kAtEndOfStream, kClose, kSkipLine, kWriteBlankLines };

  // For reading: the file's text. For writing: the open file.
  explicit TextStreamObject(std::string text);
  explicit TextStreamObject(std::unique_ptr<AtomicFileWriter> out);
  ~TextStreamObject() override;
  std::string typeName() const override { return "TextStream"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;

 private:
  void write(const std::string& text);
  std::string readLine();
  // Replaces the file with what was written; a failure is a run-time error.
  void finish();

  bool m_reading;
  bool m_closed = false;
  std::string m_text;
  std::size_t m_pos = 0;
  std::unique_ptr<AtomicFileWriter> m_out;
  std::uint64_t m_written = 0;
};

}  // namespace velko::script
