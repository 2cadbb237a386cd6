#pragma once
// The inflating side of MCCP2: from the byte after IAC SB COMPRESS2 IAC SE
// the server sends one zlib stream. Its end returns the connection to plain
// bytes (the rest of the same read is plain), and a corrupt stream ends it
// with an error, after which nothing more of it is inflated.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace velko {

class MccpInflater {
 public:
  enum class Status { More, End, Corrupt };
  struct Result {
    Status status;
    std::size_t consumed;  // bytes of the input that belonged to the stream
  };

  MccpInflater();
  ~MccpInflater();
  MccpInflater(const MccpInflater&) = delete;
  MccpInflater& operator=(const MccpInflater&) = delete;

  // Begins a new stream.
  void start();
  // Leaves compression (a new connection, or after an error).
  void stop();
  bool active() const { return m_active; }

  // Appends what `in` inflates to to `out`. With More all of `in` was taken;
  // with End the stream ended after `consumed` bytes and compression is off.
  // With Corrupt compression is off and `out` holds what came before the fault.
  Result inflate(std::string_view in, std::string& out);

 private:
  struct Stream;
  std::unique_ptr<Stream> m_stream;
  bool m_active = false;
};

}  // namespace velko
