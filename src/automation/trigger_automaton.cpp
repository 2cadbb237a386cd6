#include "automation/trigger_automaton.h"

#include <algorithm>
#include <cstring>

#include "common/gbk.h"

namespace velko {

namespace {
// Full rows for the states of the first levels while they fit this budget;
// below it the edges are sparse. A full row costs 2 bytes a symbol (rounded
// up to a power of two), so 1,000 triggers' automaton is all full rows and
// stays in a core's cache.
constexpr std::size_t kDenseBudget = std::size_t{1} << 20;
constexpr std::uint32_t kMaxDenseDepth = 8;
// A full row's entry: the state reached (below kDenseIds), and whether it
// reports.
constexpr std::uint32_t kDenseIds = 0x8000;
constexpr std::uint16_t kDenseReports = 0x8000;
// The character codes while building: a single byte is itself, a pair is
// its first byte times 256 plus its second (at least 0x8140).
constexpr std::size_t kCodeSpace = 65536;

inline unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

template <class T>
std::size_t bytesOf(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}
}  // namespace

void TriggerCandidates::resize(std::size_t rows) {
  m_words.assign((rows + 63) / 64, 0);
  m_touched.clear();
}

void TriggerCandidates::add(std::uint32_t row) {
  std::uint64_t& w = m_words[row >> 6];
  if (w == 0) m_touched.push_back(row >> 6);
  w |= std::uint64_t{1} << (row & 63);
}

void TriggerCandidates::takeSorted(std::vector<std::uint32_t>& out) {
  out.clear();
  std::sort(m_touched.begin(), m_touched.end());
  for (std::uint32_t word : m_touched) {
    std::uint64_t bits = m_words[word];
    m_words[word] = 0;
    while (bits) {
      out.push_back(word * 64 + static_cast<std::uint32_t>(__builtin_ctzll(bits)));
      bits &= bits - 1;
    }
  }
  m_touched.clear();
}


void TriggerAutomaton::Clear() {
  m_keys.clear();
  m_codes.assign(1, 0);
  m_symbols.clear();
  std::fill(std::begin(m_block), std::end(m_block), std::uint16_t{0});
  m_classCount = 1;
  m_denseCount = 0;
  m_shift = 0;
  m_anchor = -1;
  m_dense.clear();
  m_fail.clear();
  m_report.clear();
  m_edgeBegin.clear();
  m_edgeClass.clear();
  m_edgeTarget.clear();
  m_terminals.clear();
  m_rows.clear();
  m_seen.clear();
  m_pass = 0;
}

std::uint16_t TriggerAutomaton::symbolOf(unsigned char first, int second) {
  const std::uint32_t code = second < 0 ? first : (std::uint32_t{first} << 8 | static_cast<std::uint32_t>(second));
  // m_symbols serves as the code-to-symbol map until Build makes the table.
  if (m_symbols.size() != kCodeSpace) m_symbols.assign(kCodeSpace, 0);
  if (m_codes.empty()) m_codes.assign(1, 0);
  std::uint16_t& symbol = m_symbols[code];
  if (symbol == 0) {
    symbol = static_cast<std::uint16_t>(m_codes.size());
    m_codes.push_back(code);
  }
  return symbol;
}

void TriggerAutomaton::addSymbols(std::u16string symbols, std::int32_t needs, std::uint32_t check, std::uint32_t row,
                                  std::int32_t shift) {
  m_keys.push_back(Key{std::move(symbols), needs, check, row, shift});
}

void TriggerAutomaton::AddKey(std::string_view literal, std::uint32_t row) { addKey(literal, kNone, row); }

void TriggerAutomaton::AddCheckedKey(std::string_view literal, std::uint32_t check) { addKey(literal, check, 0); }

void TriggerAutomaton::addKey(std::string_view literal, std::uint32_t check, std::uint32_t row) {
  if (literal.empty()) return;
  std::string folded(literal);
  for (char& c : folded) c = static_cast<char>(foldAscii(static_cast<unsigned char>(c)));
  const auto* k = reinterpret_cast<const unsigned char*>(folded.data());
  const std::size_t n = folded.size();
  std::u16string symbols;
  std::int32_t needs = -1;
  for (std::size_t i = 0; i < n;) {
    if (i + 1 < n && gbktext::isLeadByte(k[i]) && gbktext::isTrailByte(k[i + 1])) {
      symbols.push_back(symbolOf(k[i], k[i + 1]));
      i += 2;
    } else if (i + 1 == n && gbktext::isLeadByte(k[i])) {
      needs = k[i];  // in the line it may pair with the byte after the key
      ++i;
    } else {
      symbols.push_back(symbolOf(k[i], -1));
      ++i;
    }
  }
  if (!symbols.empty()) {
    addSymbols(std::move(symbols), needs, check, row, needs < 0 ? 0 : 1);
    return;
  }
  // Only a lone lead byte: that byte alone, or paired with any second byte
  // (second bytes as the walk folds them).
  const auto lead = static_cast<unsigned char>(needs);
  addSymbols(std::u16string(1, static_cast<char16_t>(symbolOf(lead, -1))), -1, check, row, 0);
  for (int t = 0x40; t <= 0xFE; ++t) {
    if (gbktext::isTrailByte(static_cast<unsigned char>(t)) && !(t >= 'A' && t <= 'Z')) {
      addSymbols(std::u16string(1, static_cast<char16_t>(symbolOf(lead, t))), -1, check, row, -1);
    }
  }
}

void TriggerAutomaton::buildSymbolTable() {
  // Block 0: single bytes; block 1: nothing (pairs of a lead byte no key
  // pairs); then one block per lead byte some key pairs.
  std::vector<std::uint16_t> singles(256, 0);
  std::vector<std::uint32_t> pairs;  // code << 16 | symbol
  for (std::uint32_t s = 1; s < m_codes.size(); ++s) {
    if (m_codes[s] < 256) {
      singles[m_codes[s]] = static_cast<std::uint16_t>(s);
    } else {
      pairs.push_back(m_codes[s] << 16 | s);
    }
  }
  std::fill(std::begin(m_block), std::end(m_block), std::uint16_t{1});
  std::uint16_t blocks = 2;
  for (std::uint32_t p : pairs) {
    const std::uint32_t lead = p >> 24;
    if (m_block[lead] == 1) m_block[lead] = blocks++;
  }
  m_symbols.assign(std::size_t{blocks} * 256, 0);
  for (int b = 0; b < 256; ++b) m_symbols[static_cast<std::size_t>(b)] = singles[foldAscii(static_cast<unsigned char>(b))];
  for (std::uint32_t p : pairs) {
    const std::uint32_t lead = p >> 24, second = (p >> 16) & 0xFF;
    const auto symbol = static_cast<std::uint16_t>(p & 0xFFFF);
    const std::size_t base = std::size_t{m_block[lead]} * 256;
    m_symbols[base + second] = symbol;
    if (second >= 'a' && second <= 'z') m_symbols[base + second - 32] = symbol;
  }
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    m_kind[b] = static_cast<std::uint8_t>((gbktext::isLeadByte(c) ? 1 : 0) | (gbktext::isTrailByte(c) ? 2 : 0));
  }
  m_classCount = static_cast<std::uint32_t>(m_codes.size());
  m_codes.clear();
  m_codes.shrink_to_fit();
}

std::uint32_t TriggerAutomaton::step(std::uint32_t state, std::uint16_t cls) const {
  for (;;) {
    if (state < m_denseCount) return m_dense[(std::size_t{state} << m_shift) + cls] & (kDenseIds - 1);
    const std::uint32_t end = m_edgeBegin[state + 1];
    for (std::uint32_t e = m_edgeBegin[state]; e < end; ++e) {
      const std::uint16_t ec = m_edgeClass[e];
      if (ec == cls) return m_edgeTarget[e] & ~kReports;
      if (ec > cls) break;
    }
    if (state == 0) return 0;
    state = m_fail[state];
  }
}

void TriggerAutomaton::Build() {
  if (m_codes.empty()) m_codes.assign(1, 0);
  // Keys that all begin with one byte that is never a second byte (the
  // colour keys begin with ESC) let the walk leap from the root to the next
  // such byte.
  m_anchor = -1;
  if (!m_keys.empty()) {
    const std::uint16_t first = static_cast<std::uint16_t>(m_keys.front().symbols[0]);
    const bool shared = std::all_of(m_keys.begin(), m_keys.end(),
                                    [first](const Key& k) { return k.symbols[0] == first; });
    const std::uint32_t code = m_codes[first];
    if (shared && code < 256 && !gbktext::isTrailByte(static_cast<unsigned char>(code)) &&
        !gbktext::isLeadByte(static_cast<unsigned char>(code))) {
      m_anchor = static_cast<int>(code);
    }
  }
  buildSymbolTable();

  // The trie, from the sorted keys: each key shares its prefix with the one
  // before it, so nodes come in depth-first order and children in symbol order.
  std::sort(m_keys.begin(), m_keys.end(), [](const Key& a, const Key& b) {
    if (a.symbols != b.symbols) return a.symbols < b.symbols;
    if (a.needs != b.needs) return a.needs < b.needs;
    if (a.check != b.check) return a.check < b.check;
    return a.shift != b.shift ? a.shift < b.shift : a.row < b.row;
  });
  std::vector<std::uint32_t> parent{0}, nodeTerminal{kNone}, nodeTerminals{0};
  std::vector<std::uint16_t> nodeClass{0};
  std::vector<std::uint32_t> path{0};  // path[d]: the node of the previous key at depth d
  m_terminals.clear();
  m_rows.clear();
  m_rows.reserve(m_keys.size());
  const Key* previous = nullptr;
  for (const Key& k : m_keys) {
    const std::u16string& text = k.symbols;
    std::size_t common = 0;
    if (previous != nullptr) {
      while (common < text.size() && common < previous->symbols.size() && text[common] == previous->symbols[common]) {
        ++common;
      }
    }
    path.resize(common + 1);
    for (std::size_t d = common; d < text.size(); ++d) {
      const auto id = static_cast<std::uint32_t>(parent.size());
      parent.push_back(path.back());
      nodeClass.push_back(static_cast<std::uint16_t>(text[d]));
      nodeTerminal.push_back(kNone);
      nodeTerminals.push_back(0);
      path.push_back(id);
    }
    const std::uint32_t node = path.back();
    const bool sameTerminal =
        previous != nullptr && text == previous->symbols && k.needs == previous->needs && k.check == previous->check &&
        k.shift == previous->shift;
    if (!sameTerminal) {
      // The terminals of one node are consecutive.
      if (nodeTerminal[node] == kNone) nodeTerminal[node] = static_cast<std::uint32_t>(m_terminals.size());
      ++nodeTerminals[node];
      m_terminals.push_back({kNone, static_cast<std::uint32_t>(m_rows.size()), 0, k.needs, k.check, k.shift});
    }
    // A row with two pieces of one literal is named once.
    Terminal& term = m_terminals.back();
    if (term.rowCount == 0 || m_rows.back() != k.row) {
      m_rows.push_back(k.row);
      ++term.rowCount;
    }
    previous = &k;
  }
  const auto nodes = static_cast<std::uint32_t>(parent.size());

  // Children lists in the depth-first numbering (counting sort by parent keeps symbol order).
  std::vector<std::uint32_t> childBegin(nodes + 1, 0), children(nodes > 0 ? nodes - 1 : 0);
  for (std::uint32_t n = 1; n < nodes; ++n) ++childBegin[parent[n] + 1];
  for (std::uint32_t n = 0; n < nodes; ++n) childBegin[n + 1] += childBegin[n];
  {
    std::vector<std::uint32_t> fill(childBegin.begin(), childBegin.end() - 1);
    for (std::uint32_t n = 1; n < nodes; ++n) children[fill[parent[n]]++] = n;
  }

  // Breadth-first renumbering: shallow states first, so the full rows are a prefix.
  std::vector<std::uint32_t> order{0}, newId(nodes, 0), depth{0};
  order.reserve(nodes);
  depth.reserve(nodes);
  for (std::size_t k = 0; k < order.size(); ++k) {
    for (std::uint32_t c = childBegin[order[k]]; c < childBegin[order[k] + 1]; ++c) {
      newId[children[c]] = static_cast<std::uint32_t>(order.size());
      order.push_back(children[c]);
      depth.push_back(depth[k] + 1);
    }
  }
  m_edgeBegin.assign(nodes + 1, 0);
  m_edgeClass.clear();
  m_edgeTarget.clear();
  m_edgeClass.reserve(nodes);
  m_edgeTarget.reserve(nodes);
  for (std::uint32_t k = 0; k < nodes; ++k) {
    m_edgeBegin[k] = static_cast<std::uint32_t>(m_edgeClass.size());
    for (std::uint32_t c = childBegin[order[k]]; c < childBegin[order[k] + 1]; ++c) {
      m_edgeClass.push_back(nodeClass[children[c]]);
      m_edgeTarget.push_back(newId[children[c]]);
    }
  }
  m_edgeBegin[nodes] = static_cast<std::uint32_t>(m_edgeClass.size());

  // As many whole levels of full rows as the budget holds (the root always),
  // while every state they lead to (one level deeper) has a 15-bit id.
  m_shift = 0;
  while ((std::uint32_t{1} << m_shift) < m_classCount) ++m_shift;
  const std::size_t rowBytes = (std::size_t{1} << m_shift) * sizeof(std::uint16_t);
  std::vector<std::uint32_t> levelEnd;  // levelEnd[d]: one past the last state of depth d
  for (std::uint32_t k = 0; k < nodes; ++k) {
    if (k + 1 == nodes || depth[k + 1] != depth[k]) levelEnd.push_back(k + 1);
  }
  m_denseCount = 1;
  for (std::size_t d = 1; d < levelEnd.size() && d <= kMaxDenseDepth; ++d) {
    const std::uint32_t reached = d + 1 < levelEnd.size() ? levelEnd[d + 1] : levelEnd[d];
    if (levelEnd[d] * rowBytes > kDenseBudget || reached > kDenseIds) break;
    m_denseCount = levelEnd[d];
  }
  // (The root's row always fits: there are fewer symbols than 15-bit ids.)

  // Failure links, reports and full rows, level by level: a state's failure
  // is shallower, so its row and its report are already known.
  m_fail.assign(nodes, 0);
  m_report.assign(nodes, kNone);
  m_dense.assign(std::size_t{m_denseCount} << m_shift, 0);
  for (std::uint32_t k = 0; k < nodes; ++k) {
    const std::uint32_t old = order[k];
    if (k > 0) {
      const std::uint32_t p = newId[parent[old]];
      m_fail[k] = p == 0 ? 0 : step(m_fail[p], nodeClass[old]);
    }
    const std::uint32_t suffix = k == 0 ? kNone : m_report[m_fail[k]];
    const std::uint32_t first = nodeTerminal[old];
    if (first != kNone) {
      for (std::uint32_t t = first; t + 1 < first + nodeTerminals[old]; ++t) m_terminals[t].next = t + 1;
      m_terminals[first + nodeTerminals[old] - 1].next = suffix;
      m_report[k] = first;
    } else {
      m_report[k] = suffix;
    }
    if (k < m_denseCount) {
      std::uint16_t* row = &m_dense[std::size_t{k} << m_shift];
      if (k > 0) std::copy_n(&m_dense[std::size_t{m_fail[k]} << m_shift], m_classCount, row);
      for (std::uint32_t e = m_edgeBegin[k]; e < m_edgeBegin[k + 1]; ++e) {
        row[m_edgeClass[e]] = static_cast<std::uint16_t>(m_edgeTarget[e]);
      }
    }
  }
  // A transition into a state that reports anything carries a mark, so the
  // walk reads m_report only where there is something to report.
  for (std::uint32_t& target : m_edgeTarget) {
    if (m_report[target] != kNone) target |= kReports;
  }
  for (std::uint16_t& target : m_dense) {
    if (m_report[target] != kNone) target |= kDenseReports;
  }
  m_seen.assign(m_terminals.size(), 0);
  m_pass = 0;
  m_keys.clear();
  m_keys.shrink_to_fit();
}

std::uint32_t TriggerAutomaton::sparseNext(std::uint32_t state, std::uint16_t cls) const {
  if (cls == 0) return 0;
  for (;;) {
    if (state < m_denseCount) return denseNext(state, cls);
    const std::uint16_t* begin = m_edgeClass.data() + m_edgeBegin[state];
    const std::uint16_t* end = m_edgeClass.data() + m_edgeBegin[state + 1];
    const std::uint16_t* e = end - begin > 8 ? std::lower_bound(begin, end, cls) : begin;
    while (e < end && *e < cls) ++e;
    if (e < end && *e == cls) return m_edgeTarget[static_cast<std::size_t>(e - m_edgeClass.data())];
    state = m_fail[state];
  }
}

// One character in a full row: it answers every symbol (symbol 0, a
// character no key holds, with the root), so the common step is one load.
inline std::uint32_t TriggerAutomaton::denseNext(std::uint32_t state, std::uint16_t cls) const {
  const std::uint32_t t = m_dense[(std::size_t{state} << m_shift) + cls];
  return (t & (kDenseIds - 1)) | ((t & kDenseReports) << 16);
}


void TriggerAutomaton::Scan(MarkedText& subject, TriggerCandidates& out) {
  if (m_terminals.empty()) return;
  beginPass();
  const std::string_view line = subject.text();
  const auto* text = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  // In locals: the walk's stores of the starts could otherwise alias the members.
  const std::uint16_t* symbols = m_symbols.data();
  const std::uint16_t* dense = m_dense.data();
  const std::uint16_t* block = m_block;
  const std::uint8_t* kind = m_kind;
  const std::uint32_t denseCount = m_denseCount;
  const std::uint32_t shift = m_shift;
  // One character from `at`: a lead byte and a second byte are a pair.
  auto walk = [&](std::size_t& at, std::uint32_t& state, std::uint8_t* starts) {
    const unsigned char b = text[at];
    std::size_t index = b;
    std::size_t length = 1;
    if (at + 1 < n && (kind[b] & (kind[text[at + 1]] >> 1) & 1)) {
      index = std::size_t{block[b]} << 8 | text[at + 1];
      length = 2;
    }
    if (starts != nullptr) {
      starts[at] = 1;
      starts[at + 1] = static_cast<std::uint8_t>(2 - length);  // the next step rewrites a start
    }
    at += length;
    std::uint32_t t;
    if (state < denseCount) {
      const std::uint32_t entry = dense[(std::size_t{state} << shift) + symbols[index]];
      t = (entry & (kDenseIds - 1)) | ((entry & kDenseReports) << 16);
    } else {
      t = sparseNext(state, symbols[index]);
    }
    state = t & ~kReports;
    if (t & kReports) report(state, at, line, out);
  };
  std::uint32_t code = 0;
  std::size_t i = 0;
  if (m_anchor >= 0) {
    // From the root, leap to the next byte every key begins with (it is
    // never a second byte, so it begins a character).
    while (i < n) {
      if (code == 0) {
        const void* at = std::memchr(text + i, m_anchor, n - i);
        if (at == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(at) - text);
      }
      walk(i, code, nullptr);
    }
    return;
  }
  std::uint8_t* starts = subject.startsToMark();
  while (i < n) walk(i, code, starts);
  if (starts != nullptr) starts[n] = 1;
}

void TriggerAutomaton::beginPass() {
  if (++m_pass == 0) {
    std::fill(m_seen.begin(), m_seen.end(), 0);
    m_pass = 1;
  }
}

void TriggerAutomaton::stepAt(std::string_view line, std::size_t& at, std::uint32_t& state, TriggerCandidates& out) {
  const auto* text = reinterpret_cast<const unsigned char*>(line.data());
  const unsigned char b = text[at];
  std::size_t index = b;
  std::size_t length = 1;
  if (at + 1 < line.size() && (m_kind[b] & (m_kind[text[at + 1]] >> 1) & 1)) {
    index = std::size_t{m_block[b]} << 8 | text[at + 1];
    length = 2;
  }
  at += length;
  const std::uint16_t symbol = m_symbols[index];
  const std::uint32_t t = state < m_denseCount ? denseNext(state, symbol) : sparseNext(state, symbol);
  state = t & ~kReports;
  if (t & kReports) report(state, at, line, out);
}

void TriggerAutomaton::ScanFrom(MarkedText& subject, const std::vector<std::uint32_t>& places, TriggerCandidates& out) {
  if (m_terminals.empty() || places.empty()) return;
  beginPass();
  const std::string_view line = subject.text();
  const std::size_t n = line.size();
  std::uint32_t state = 0;
  std::size_t i = 0;
  std::size_t next = 0;  // into places
  while (i < n) {
    if (state == 0) {
      while (next < places.size() && places[next] < i) ++next;
      if (next == places.size()) break;
      i = places[next];
    }
    stepAt(line, i, state, out);
  }
}

void TriggerAutomaton::report(std::uint32_t state, std::size_t end, std::string_view text, TriggerCandidates& out) {
  for (std::uint32_t r = m_report[state]; r != kNone;) {
    const Terminal& t = m_terminals[r];
    if (t.check != kNone) {
      // Every occurrence, its end counted with the byte it asks for.
      if (t.needs < 0 || (end < text.size() && static_cast<unsigned char>(text[end]) == t.needs)) {
        out.addOccurrence(t.check, static_cast<std::size_t>(static_cast<std::int64_t>(end) + t.shift));
      }
    } else if (m_seen[r] != m_pass &&
        (t.needs < 0 || (end < text.size() && static_cast<unsigned char>(text[end]) == t.needs))) {
      m_seen[r] = m_pass;
      for (std::uint32_t k = 0; k < t.rowCount; ++k) out.add(m_rows[t.firstRow + k]);
    }
    r = t.next;
  }
}

std::size_t TriggerAutomaton::memoryBytes() const {
  return sizeof(*this) + bytesOf(m_symbols) + bytesOf(m_dense) + bytesOf(m_fail) + bytesOf(m_report) +
         bytesOf(m_edgeBegin) + bytesOf(m_edgeClass) + bytesOf(m_edgeTarget) + bytesOf(m_terminals) +
         bytesOf(m_rows) + bytesOf(m_seen);
}

}  // namespace velko
