/*
 * Keeps one zlib stream going across calls, so later pieces can refer back to earlier text.
 * compress and finish differ in the flush mode they pass to run, and finish has to come last.
 */
#include "deflater.h"

#include <zlib.h>

namespace velko::demo {

struct Deflater::Stream {
  z_stream z{};
};

Deflater::Deflater() : m_stream(std::make_unique<Stream>()) {
  m_ready = deflateInit(&m_stream->z, Z_DEFAULT_COMPRESSION) == Z_OK;
}

Deflater::~Deflater() {
  if (m_ready) deflateEnd(&m_stream->z);
}

std::string Deflater::compress(std::string_view bytes) { return run(bytes, Z_SYNC_FLUSH); }

std::string Deflater::finish() {
  std::string out = run({}, Z_FINISH);
  if (m_ready) deflateEnd(&m_stream->z);
  // Keeps the destructor from ending the stream twice and makes later calls return an empty
  // string.
  m_ready = false;
  return out;
}

std::string Deflater::run(std::string_view bytes, int flush) {
  if (!m_ready) return {};
  z_stream& z = m_stream->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buf[16384];
  int rc;
  // With 40000 bytes of output the rounds give 16384, 16384 and 7232; the last leaves room in buf,
  // which ends a sync flush.
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = deflate(&z, flush);
    if (rc == Z_STREAM_ERROR) break;
    out.append(buf, sizeof buf - z.avail_out);
  } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  return out;
}

}  // namespace velko::demo
