// The receive road: bytes per second from a received 4,096-byte block through
// telnet stripping, framing, lines and ProcessLine into a terminal queue that
// only stores (no painting), on GBK game text with colour sequences; and the
// receive road of a whole connection with MCCP2 compression on and off.
// Every run counts the heap allocations per line (a counting operator new of
// this program), also on the road into the real terminal ring.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "net/session.h"
#include "net/session_log.h"
#include "net/session_receiver.h"
#include "net/session_transport.h"
#include "net/telnet_filter.h"
#include "platform/scheduler.h"
#include "sites/site_record.h"
#include "support/null_session_transport.h"
#include "terminal/terminal_model.h"
#include "terminal/terminal_output.h"

// The replacements below pair operator new with free(); the compiler sees
// both ends once they are inlined and would take them for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace velko;

// What a busy GBK game sends: coloured room and combat lines of Chinese text,
// prompts ending in IAC GA, a status frame now and then, WILL ECHO rarely.
std::string makeCorpus(std::size_t bytes) {
  static const char* colours[] = {"\x1b[1;31m", "\x1b[1;32m", "\x1b[1;33m", "\x1b[36m", "\x1b[37m", "\x1b[1;37m"};
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  std::string out;
  for (int line = 0; out.size() < bytes; ++line) {
    out += colours[next() % 6];
    const int chars = 12 + static_cast<int>(next() % 30);
    for (int c = 0; c < chars; ++c) {
      if (next() % 8 == 0) {
        out += static_cast<char>('a' + next() % 26);
      } else {
        out += static_cast<char>(0xB0 + next() % 0x28);
        out += static_cast<char>(0xA1 + next() % 0x5E);
      }
      if (c == chars / 2) out += "\x1b[2;37;0m";
    }
    out += "\x1b[2;37;0m\r\n";
    if (line % 10 == 9) out += "> \xFF\xF9";
    if (line % 20 == 19) out += "\x19statu \xC6\xF8\xD1\xAA:900/1600\x1A";
    if (line % 50 == 49) out += "\xFF\xFB\x01";
  }
  return out;
}

std::vector<std::string> blocks() {
  static const std::vector<std::string> cut = [] {
    const std::string corpus = makeCorpus(1 << 20);
    std::vector<std::string> b;
    for (std::size_t at = 0; at < corpus.size(); at += 4096) b.push_back(corpus.substr(at, 4096));
    return b;
  }();
  return cut;
}

std::int64_t totalBytes(const std::vector<std::string>& b) {
  std::int64_t n = 0;
  for (const std::string& s : b) n += static_cast<std::int64_t>(s.size());
  return n;
}

// Stores what AddText would get, as a ring would, without painting.
class BufferTerminal : public TerminalOutput {
 public:
  void AppendOutput(const std::string& text, bool newline, bool flush) override {
    m_queue += text;
    if (newline) m_queue += '\n';
    if (flush) FlushOutput();
  }
  void FlushOutput() override {
    if (m_queue.empty()) return;
    if (m_store.size() > (4u << 20)) m_store.clear();
    m_store += m_queue;
    m_queue.clear();
  }

 private:
  std::string m_queue;
  std::string m_store;
};

class IdleScheduler : public Scheduler {
 public:
  void startTimer(int, int, bool, Callback) override {}
  void stopTimer(int) override {}
  bool isTimerActive(int) const override { return false; }
  std::int64_t nowMs() const override { return 0; }
};

class NullLogin : public SessionLogin {
 public:
  bool RunLoginDialog(LoginFields&) override { return false; }
};

std::int64_t linesIn(const std::vector<std::string>& b) {
  std::int64_t n = 0;
  for (const std::string& s : b) n += std::count(s.begin(), s.end(), '\n');
  return n;
}

// Heap allocations per line over the benchmark's loop.
class AllocationCount {
 public:
  AllocationCount() : m_before(g_allocations.load()) {}
  void report(benchmark::State& state, std::int64_t linesPerIteration) const {
    const double lines = static_cast<double>(state.iterations() * linesPerIteration);
    state.counters["allocs/line"] = static_cast<double>(g_allocations.load() - m_before) / lines;
  }

 private:
  std::uint64_t m_before;
};

TerminalOptions ringOptions() {
  TerminalOptions o;
  o.bufferSize = 100000;
  o.maxWidth = 160;
  return o;
}

struct Rig {
  explicit Rig(bool linesOfOneReadTogether, bool wired, bool toRing = false) : intoRing(toRing) {
    site.frameStartByte = 25;
    site.frameEndByte = 26;
    site.displayOption = linesOfOneReadTogether ? 1 : 0;
    if (wired) {
      // Consumers that look at every line the way the real ones start to.
      LineConsumers& c = session.lineConsumers();
      c.dataArrived = [this](const std::string& t) { lastData = t; };
      c.addRelatedText = [this](const std::string& t) { related += t.size(); };
      c.triggersEnabled = [] { return true; };
      c.matchTriggers = [this](const std::string& t, int, std::string_view) { matched += t.size(); };
      c.answerLoginPrompt = [](const std::string&) {};
      c.parseHpLine = [this](const std::string& t) { hp += t.size() >= 80; };
      c.lastLine = [this](const std::string& t) { lastLine = t; };
      session.seams().dispatchServerMessage = [this](const std::string& m) { frames += m.size(); };
    }
  }
  bool intoRing;
  SiteRecord site;
  test::NullSessionTransport transport;
  BufferTerminal terminal;
  TerminalModel ring{ringOptions()};
  IdleScheduler scheduler;
  IniFile profile{std::filesystem::temp_directory_path() / "velko-bench-unused.ini"};
  SessionLog log{profile, std::filesystem::temp_directory_path(), "", false};
  NullLogin login;
  Session session{transport, intoRing ? static_cast<TerminalOutput&>(ring) : terminal, scheduler, site, log, login};
  std::string lastData, lastLine;
  std::size_t related = 0, matched = 0, frames = 0, hp = 0;
};

void runSession(benchmark::State& state, bool together, bool wired, bool intoRing = false) {
  const std::vector<std::string> b = blocks();
  Rig rig(together, wired, intoRing);
  // One pass first: the strings and the ring reach their working sizes.
  for (const std::string& block : b) rig.session.OnSocketEvent(SocketEvent::Data, 0, block);
  const AllocationCount allocations;
  for (auto _ : state) {
    for (const std::string& block : b) rig.session.OnSocketEvent(SocketEvent::Data, 0, block);
  }
  allocations.report(state, linesIn(b));
  state.SetBytesProcessed(state.iterations() * totalBytes(b));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations() * linesIn(b)), benchmark::Counter::kIsRate);
}

void BM_ReceiveRoad_LineByLine(benchmark::State& state) { runSession(state, false, false); }
void BM_ReceiveRoad_LinesOfOneReadTogether(benchmark::State& state) { runSession(state, true, false); }
void BM_ReceiveRoad_AllConsumersWired(benchmark::State& state) { runSession(state, false, true); }
// Into the real terminal ring (100,000 rows) instead of a queue that only stores.
void BM_ReceiveRoad_IntoTheRing(benchmark::State& state) { runSession(state, false, true, true); }

void BM_TelnetFilter(benchmark::State& state) {
  const std::vector<std::string> b = blocks();
  TelnetFilter filter;
  std::string out;
  for (auto _ : state) {
    for (const std::string& block : b) {
      out.clear();
      filter.filter(block, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * totalBytes(b));
}

class CountingSink : public SessionReceiver::Sink {
 public:
  void dispatchServerMessage(const std::string& m) override { n += m.size(); }
  void locationHint(const std::string& h) override { n += h.size(); }
  void processLine(const std::string& l, bool, bool) override { n += l.size(); }
  void partialLine(const std::string& t, std::size_t) override { n += t.size(); }
  void partialLineEnded(const std::string& l, const std::string&, bool) override { n += l.size(); }
  void flushOutput() override { ++n; }
  std::size_t n = 0;
};

void BM_Framing(benchmark::State& state) {
  const std::vector<std::string> b = blocks();
  SiteRecord site;
  site.frameStartByte = 25;
  site.frameEndByte = 26;
  CountingSink sink;
  SessionReceiver receiver(site, sink);
  for (const std::string& block : b) receiver.receive(block);
  const AllocationCount allocations;
  for (auto _ : state) {
    for (const std::string& block : b) receiver.receive(block);
  }
  allocations.report(state, linesIn(b));
  benchmark::DoNotOptimize(sink.n);
  state.SetBytesProcessed(state.iterations() * totalBytes(b));
}

// The same corpus as a server with MCCP2 sends it: the start of compression,
// then one zlib stream flushed after every kilobyte it writes, cut into reads.
std::vector<std::string> compressedBlocks() {
  static const std::vector<std::string> cut = [] {
    const std::string corpus = makeCorpus(1 << 20);
    std::string wire = "\xFF\xFB\x56\xFF\xFA\x56\xFF\xF0";
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    std::string chunk(1 << 16, '\0');
    for (std::size_t at = 0; at < corpus.size(); at += 1024) {
      const std::string piece = corpus.substr(at, 1024);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
      z.avail_in = static_cast<uInt>(piece.size());
      do {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        deflate(&z, Z_SYNC_FLUSH);
        wire.append(chunk.data(), chunk.size() - z.avail_out);
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    std::vector<std::string> b;
    for (std::size_t at = 0; at < wire.size(); at += 4096) b.push_back(wire.substr(at, 4096));
    return b;
  }();
  return cut;
}

// A whole connection per iteration, so the compressed one starts its stream
// each time; the bytes counted are the game text either way.
void receiveConnection(benchmark::State& state, const std::vector<std::string>& b) {
  SiteRecord site;
  site.frameStartByte = 25;
  site.frameEndByte = 26;
  CountingSink sink;
  SessionReceiver receiver(site, sink);
  for (auto _ : state) {
    receiver.reset();
    for (const std::string& block : b) receiver.receive(block);
  }
  benchmark::DoNotOptimize(sink.n);
  state.SetBytesProcessed(state.iterations() * totalBytes(blocks()));
}

void BM_ReceiveRoad_Mccp2Off(benchmark::State& state) { receiveConnection(state, blocks()); }
void BM_ReceiveRoad_Mccp2On(benchmark::State& state) { receiveConnection(state, compressedBlocks()); }

}  // namespace

BENCHMARK(BM_ReceiveRoad_Mccp2Off)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveRoad_Mccp2On)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveRoad_LineByLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveRoad_LinesOfOneReadTogether)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveRoad_AllConsumersWired)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveRoad_IntoTheRing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TelnetFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Framing)->Unit(benchmark::kMillisecond);
