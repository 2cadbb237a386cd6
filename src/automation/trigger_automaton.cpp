#include "automation/trigger_automaton.h"

#include <algorithm>
#include <cstring>

namespace velko {

namespace {
// Full rows for the states of the first levels while they fit this budget;
// below it the edges are sparse. A full row costs classes * 4 bytes.
constexpr std::size_t kDenseBudget = std::size_t{3} << 19;  // 1.5 MB
constexpr std::uint32_t kMaxDenseDepth = 8;
// Lines at least this long are walked as two halves at once.
constexpr std::size_t kSplitLength = 24;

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
  std::fill(std::begin(m_class), std::end(m_class), std::uint8_t{0});
  m_classCount = 1;
  m_denseCount = 0;
  m_denseLimit = 0;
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
  m_depth.clear();
  m_pass = 0;
}

void TriggerAutomaton::AddKey(std::string_view literal, std::uint32_t row) {
  if (literal.empty()) return;
  Key key{std::string(literal), row};
  for (char& c : key.text) c = static_cast<char>(foldAscii(static_cast<unsigned char>(c)));
  m_keys.push_back(std::move(key));
}

std::uint32_t TriggerAutomaton::step(std::uint32_t state, std::uint8_t cls) const {
  for (;;) {
    if (state < m_denseCount) return m_dense[state * m_classCount + cls] & ~kReports;
    const std::uint32_t end = m_edgeBegin[state + 1];
    for (std::uint32_t e = m_edgeBegin[state]; e < end; ++e) {
      const std::uint8_t ec = m_edgeClass[e];
      if (ec == cls) return m_edgeTarget[e] & ~kReports;
      if (ec > cls) break;
    }
    state = m_fail[state];
  }
}

void TriggerAutomaton::Build() {
  // Byte classes, in rising byte order so that sorted keys have sorted edges.
  bool present[256] = {};
  for (const Key& k : m_keys) {
    for (char c : k.text) present[static_cast<unsigned char>(c)] = true;
  }
  m_classCount = 1;
  for (int b = 0; b < 256; ++b) {
    m_class[b] = present[b] ? static_cast<std::uint8_t>(m_classCount++) : 0;
  }
  for (int b = 'A'; b <= 'Z'; ++b) m_class[b] = m_class[b + 32];
  // Keys that all begin with one byte (the colour keys begin with ESC) let
  // the walk leap from the root to the next such byte.
  m_anchor = -1;
  if (!m_keys.empty()) {
    const auto first = static_cast<unsigned char>(m_keys.front().text[0]);
    const bool shared = std::all_of(m_keys.begin(), m_keys.end(),
                                    [first](const Key& k) { return static_cast<unsigned char>(k.text[0]) == first; });
    if (shared && !(first >= 'a' && first <= 'z')) m_anchor = first;
  }

  // The trie, from the sorted keys: each key shares its prefix with the one
  // before it, so nodes come in depth-first order and children in class order.
  std::sort(m_keys.begin(), m_keys.end(),
            [](const Key& a, const Key& b) { return a.text != b.text ? a.text < b.text : a.row < b.row; });
  std::vector<std::uint32_t> parent{0}, nodeTerminal{kNone};
  std::vector<std::uint8_t> nodeClass{0};
  std::vector<std::uint32_t> path{0};  // path[d]: the node of the previous key at depth d
  m_terminals.clear();
  m_rows.clear();
  m_rows.reserve(m_keys.size());
  std::string_view previous;
  for (const Key& k : m_keys) {
    const std::string_view text = k.text;
    std::size_t common = 0;
    while (common < text.size() && common < previous.size() && text[common] == previous[common]) ++common;
    path.resize(common + 1);
    for (std::size_t d = common; d < text.size(); ++d) {
      const auto id = static_cast<std::uint32_t>(parent.size());
      parent.push_back(path.back());
      nodeClass.push_back(m_class[static_cast<unsigned char>(text[d])]);
      nodeTerminal.push_back(kNone);
      path.push_back(id);
    }
    std::uint32_t& term = nodeTerminal[path.back()];
    if (term == kNone || text != previous) {
      term = static_cast<std::uint32_t>(m_terminals.size());
      m_terminals.push_back({kNone, static_cast<std::uint32_t>(m_rows.size()), 0, static_cast<std::uint32_t>(text.size())});
    }
    // A row with two pieces of one literal is named once.
    if (m_terminals[term].rowCount == 0 || m_rows.back() != k.row) {
      m_rows.push_back(k.row);
      ++m_terminals[term].rowCount;
    }
    previous = text;
  }
  const auto nodes = static_cast<std::uint32_t>(parent.size());

  // Children lists in the depth-first numbering (counting sort by parent keeps class order).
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

  // As many whole levels of full rows as the budget holds (the root always).
  m_denseCount = 1;
  for (std::uint32_t k = 1; k < nodes && depth[k] <= kMaxDenseDepth; ++k) {
    if (k + 1 < nodes && depth[k + 1] == depth[k]) continue;
    if (std::size_t{k + 1} * m_classCount * sizeof(std::uint32_t) > kDenseBudget) break;
    m_denseCount = k + 1;
  }

  // Failure links, reports and full rows, level by level: a state's failure
  // is shallower, so its row and its report are already known.
  m_fail.assign(nodes, 0);
  m_report.assign(nodes, kNone);
  m_dense.assign(std::size_t{m_denseCount} * m_classCount, 0);
  for (std::uint32_t k = 0; k < nodes; ++k) {
    const std::uint32_t old = order[k];
    if (k > 0) {
      const std::uint32_t p = newId[parent[old]];
      m_fail[k] = p == 0 ? 0 : step(m_fail[p], nodeClass[old]);
    }
    const std::uint32_t suffix = k == 0 ? kNone : m_report[m_fail[k]];
    const std::uint32_t term = nodeTerminal[old];
    if (term != kNone) {
      m_terminals[term].next = suffix;
      m_report[k] = term;
    } else {
      m_report[k] = suffix;
    }
    if (k < m_denseCount) {
      std::uint32_t* row = &m_dense[std::size_t{k} * m_classCount];
      if (k > 0) std::copy_n(&m_dense[std::size_t{m_fail[k]} * m_classCount], m_classCount, row);
      for (std::uint32_t e = m_edgeBegin[k]; e < m_edgeBegin[k + 1]; ++e) row[m_edgeClass[e]] = m_edgeTarget[e];
    }
  }
  // The walk keeps a state as its code: a full-row state as the offset of its
  // row (one add, no multiply, per byte), a sparse one as m_denseLimit plus
  // its rank among them. A transition into a state that reports anything
  // carries kReports, so the walk reads m_report only where there is
  // something to report.
  m_denseLimit = m_denseCount * m_classCount;
  auto encode = [this](std::uint32_t state) {
    const std::uint32_t code =
        state < m_denseCount ? state * m_classCount : m_denseLimit + (state - m_denseCount);
    return m_report[state] != kNone ? code | kReports : code;
  };
  for (std::uint32_t& target : m_edgeTarget) target = encode(target);
  for (std::uint32_t& target : m_dense) target = encode(target);
  for (std::uint32_t& target : m_fail) target = encode(target) & ~kReports;
  m_depth.assign(depth.begin(), depth.end());
  m_seen.assign(m_terminals.size(), 0);
  m_pass = 0;
  m_keys.clear();
  m_keys.shrink_to_fit();
}

std::uint32_t TriggerAutomaton::sparseNext(std::uint32_t code, std::uint8_t cls) const {
  if (cls == 0) return 0;
  const std::uint32_t sparseBase = m_denseLimit - m_denseCount;
  for (std::uint32_t s = code;;) {
    if (s < m_denseLimit) return m_dense[s + cls];
    const std::uint32_t state = s - sparseBase;
    std::uint32_t e = m_edgeBegin[state];
    const std::uint32_t end = m_edgeBegin[state + 1];
    while (e < end && m_edgeClass[e] < cls) ++e;
    if (e < end && m_edgeClass[e] == cls) return m_edgeTarget[e];
    s = m_fail[state];
  }
}

// One byte: a full row answers every class (class 0, a byte no key holds,
// with the root), so the common step is one load.
inline std::uint32_t TriggerAutomaton::next(std::uint32_t code, unsigned char byte) const {
  const std::uint8_t cls = m_class[byte];
  return code < m_denseLimit ? m_dense[code + cls] : sparseNext(code, cls);
}

inline std::uint32_t TriggerAutomaton::stateOf(std::uint32_t code) const {
  return code < m_denseLimit ? code / m_classCount : code - (m_denseLimit - m_denseCount);
}

void TriggerAutomaton::Scan(MarkedText& subject, TriggerCandidates& out) {
  if (m_terminals.empty()) return;
  if (++m_pass == 0) {
    std::fill(m_seen.begin(), m_seen.end(), 0);
    m_pass = 1;
  }
  const auto* text = reinterpret_cast<const unsigned char*>(subject.text().data());
  const std::size_t n = subject.text().size();
  auto walk = [&](std::uint32_t& code, std::size_t i) {
    const std::uint32_t t = next(code, text[i]);
    code = t & ~kReports;
    if (t & kReports) report(stateOf(code), i + 1, subject, out);
  };
  std::uint32_t code = 0;
  if (m_anchor >= 0) {
    // From the root, leap to the next byte every key begins with.
    for (std::size_t i = 0; i < n; ++i) {
      if (code == 0) {
        const void* at = std::memchr(text + i, m_anchor, n - i);
        if (at == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(at) - text);
      }
      walk(code, i);
    }
    return;
  }
  if (n < kSplitLength) {
    for (std::size_t i = 0; i < n; ++i) walk(code, i);
    return;
  }
  // Two walks at once, over the halves, so that each step's load waits on
  // its own walk only. The second starts at the root in the middle: its
  // states are the longest keys' prefixes that end where it stands and begin
  // in its half. The first goes on past the middle while its state still
  // reaches back before it; from then on the two are the same walk.
  const std::size_t mid = n / 2;
  std::uint32_t second = 0;
  for (std::size_t i = 0; i < mid; ++i) {
    walk(code, i);
    walk(second, mid + i);
  }
  for (std::size_t i = 2 * mid; i < n; ++i) walk(second, i);
  for (std::size_t i = mid; i < n && m_depth[stateOf(code)] > i - mid; ++i) walk(code, i);
}

void TriggerAutomaton::report(std::uint32_t state, std::size_t end, MarkedText& subject, TriggerCandidates& out) {
  for (std::uint32_t r = m_report[state]; r != kNone;) {
    const Terminal& t = m_terminals[r];
    if (m_seen[r] != m_pass && subject.starts()[end - t.length]) {
      m_seen[r] = m_pass;
      for (std::uint32_t k = 0; k < t.rowCount; ++k) out.add(m_rows[t.firstRow + k]);
    }
    r = t.next;
  }
}

std::size_t TriggerAutomaton::memoryBytes() const {
  return sizeof(*this) + bytesOf(m_dense) + bytesOf(m_fail) + bytesOf(m_report) + bytesOf(m_edgeBegin) +
         bytesOf(m_edgeClass) + bytesOf(m_edgeTarget) + bytesOf(m_terminals) + bytesOf(m_rows) + bytesOf(m_seen) +
         bytesOf(m_depth);
}

}  // namespace velko
