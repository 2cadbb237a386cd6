#pragma once
// The zlib stream of a compressed connection: each piece of output is
// deflated and flushed at once, so the client can show it without waiting for
// more; the end writes the stream's last block.

#include <memory>
#include <string>
#include <string_view>

namespace velko::demo {

class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // False when zlib could not start; nothing is compressed then.
  bool ready() const { return m_ready; }
  std::string compress(std::string_view bytes);
  // The end of the stream; the deflater takes nothing after it.
  std::string finish();

 private:
  std::string run(std::string_view bytes, int flush);

  struct Stream;
  std::unique_ptr<Stream> m_stream;
  bool m_ready = false;
};

}  // namespace velko::demo
