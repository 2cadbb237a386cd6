#pragma once
// Scripting's TextStream: a text file opened for reading (its whole text read
// at open) or for writing and appending. What is written goes to a temporary
// file beside it that replaces the file at Close (or when the stream goes),
// so a client killed meanwhile leaves the file as it was. Line and Column
// count the characters read or written so far, from 1.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "automation/script/script_object.h"
#include "automation/script/variant.h"
#include "common/atomic_file_writer.h"

namespace velko::script {

class TextStreamObject : public ScriptObject {
 public:
  enum MemberId {
    kReadLine = 1, kReadAll, kWriteLine, kWrite, kAtEndOfStream, kClose, kSkipLine, kWriteBlankLines,
    kRead, kLine, kColumn, kAtEndOfLine, kSkip
  };

  // For reading: the file's text. For writing: the open file.
  explicit TextStreamObject(std::string text);
  explicit TextStreamObject(std::unique_ptr<AtomicFileWriter> out);
  ~TextStreamObject() override;
  std::string typeName() const override { return "TextStream"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;

 private:
  void write(const std::string& text);
  void expectReading() const;
  std::string readLine();
  // The next n characters (fewer at the end).
  std::string read(std::int64_t n);
  // Moves the read position to `to`, counting lines and columns on the way.
  std::string take(std::size_t to);
  void count(const std::string& text);
  // Replaces the file with what was written; a failure is a run-time error.
  void finish();

  bool m_reading;
  bool m_closed = false;
  std::string m_text;
  std::size_t m_pos = 0;
  std::int32_t m_line = 1, m_column = 1;
  bool m_afterReturn = false;  // the last character counted was a lone "\r" so far
  std::unique_ptr<AtomicFileWriter> m_out;
  std::uint64_t m_written = 0;
};

// IO modes of OpenTextFile and OpenAsTextStream.
constexpr int kForReading = 1, kForWriting = 2, kForAppending = 8;

// A stream on a file the caller has already checked is inside the program
// folder: 53 when it is not there and create is false, 5 for a bad mode, 70
// for writing a read-only file.
std::shared_ptr<TextStreamObject> openTextStream(const std::filesystem::path& path, int mode, bool create);
// A file's whole content: 53 when there is none, 14 when too large.
std::string readWholeFile(const std::filesystem::path& path);

}  // namespace velko::script
