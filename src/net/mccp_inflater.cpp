/*
 * Inflates one zlib stream at a time, handed over in pieces. start() opens the stream and
 * inflate() carries its state from one piece to the next; stop() frees it, and inflate() calls
 * that itself at the stream's end or a fault.
 */
#include "net/mccp_inflater.h"

#include <zlib.h>

namespace velko {

struct MccpInflater::Stream {
  z_stream z{};
  bool initialised = false;
};

MccpInflater::MccpInflater() : m_stream(std::make_unique<Stream>()) {}

MccpInflater::~MccpInflater() { stop(); }

void MccpInflater::start() {
  stop();
  m_stream->z = z_stream{};
  m_stream->initialised = inflateInit(&m_stream->z) == Z_OK;
  m_active = m_stream->initialised;
}

void MccpInflater::stop() {
  if (m_stream->initialised) inflateEnd(&m_stream->z);
  m_stream->initialised = false;
  m_active = false;
}

MccpInflater::Result MccpInflater::inflate(std::string_view in, std::string& out) {
  if (!m_active) return {Status::Corrupt, 0};
  z_stream& z = m_stream->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  constexpr std::size_t chunk = 16384;
  for (;;) {
    const std::size_t had = out.size();
    out.resize(had + chunk);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
    z.avail_out = static_cast<uInt>(chunk);
    const int rc = ::inflate(&z, Z_NO_FLUSH);
    // Cut back to what zlib wrote: 100 bytes leave avail_out at 16284, so had + 100 remain.
    out.resize(had + (chunk - z.avail_out));
    const std::size_t consumed = in.size() - z.avail_in;
    if (rc == Z_STREAM_END) {
      stop();
      return {Status::End, consumed};
    }
    // A completely filled chunk may leave output pending inside zlib even with no input left, so
    // the loop goes round again.
    if (rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)) {
      return {Status::More, consumed};  // every byte taken; the stream goes on in the next read
    }
    if (rc != Z_OK) {
      stop();
      return {Status::Corrupt, consumed};
    }
  }
}

}  // namespace velko
