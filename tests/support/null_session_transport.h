#pragma once
// A session transport that takes every send and never delivers anything: the
// benchmarks and fuzz targets feed the session's receive side themselves.

#include "net/session_transport.h"

namespace velko::test {

class NullSessionTransport : public SessionTransport {
 public:
  void setEventSink(EventSink) override {}
  StartResult start(const std::string&, int) override { return StartResult::Started; }
  int send(std::string_view bytes) override { return static_cast<int>(bytes.size()); }
  void close() override {}
  bool isOpen() const override { return true; }
  int lastError() const override { return 0; }
};

}  // namespace velko::test
