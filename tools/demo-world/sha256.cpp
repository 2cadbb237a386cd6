/*
 * Hashes byte streams and builds keyed hashes and derived keys on top. update() gathers input into
 * 64-byte blocks, compress() folds each full block into m_state, and finish() pads the rest and
 * writes the digest. HmacKey keeps two partly fed hashes that mac() copies, and pbkdf2Sha256()
 * calls mac() once per iteration. The hex functions at the end convert bytes to text and back.
 */
#include "sha256.h"

#include <algorithm>
#include <cstring>

namespace velko::demo {

namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be 1 to 31: with 0, the left shift by 32 would be undefined.
std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// The view borrows the digest's bytes and must not outlive it.
std::string_view asText(const Sha256Digest& d) {
  return {reinterpret_cast<const char*>(d.data()), d.size()};
}

}  // namespace

Sha256::Sha256()
    : m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab,
              0x5be0cd19} {}

// Between calls m_blockUsed stays below 64, which finish() relies on for its first padding byte.
// On a fresh object, 100 bytes fill and compress one block and leave 36 waiting. Empty input
// changes nothing.
void Sha256::update(std::string_view bytes) {
  m_totalBytes += bytes.size();
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t left = bytes.size();
  while (left > 0) {
    std::size_t n = std::min(left, m_block.size() - m_blockUsed);
    std::memcpy(m_block.data() + m_blockUsed, p, n);
    m_blockUsed += n;
    p += n;
    left -= n;
    if (m_blockUsed == m_block.size()) {
      compress(m_block.data());
      m_blockUsed = 0;
    }
  }
}

// Call it once, last: padding alters the block and the state and nothing resets them, so the
// object cannot be fed again.
Sha256Digest Sha256::finish() {
  // Taken before the padding, which does not count towards the message length.
  std::uint64_t bits = m_totalBytes * 8;
  m_block[m_blockUsed++] = 0x80;
  // The length needs the last 8 bytes of a block. A 55-byte message uses 56 with the 0x80 and fits
  // in one block; a 56-byte message uses 57, so this block is filled with zeros and the length
  // goes into another.
  if (m_blockUsed > 56) {
    while (m_blockUsed < 64) m_block[m_blockUsed++] = 0;
    compress(m_block.data());
    m_blockUsed = 0;
  }
  while (m_blockUsed < 56) m_block[m_blockUsed++] = 0;
  // Highest byte first, as are the digest bytes below, whatever the machine's own byte order.
  for (int i = 7; i >= 0; --i) m_block[m_blockUsed++] = static_cast<std::uint8_t>(bits >> (i * 8));
  compress(m_block.data());
  Sha256Digest out{};
  for (std::size_t i = 0; i < 8; ++i)
    for (std::size_t j = 0; j < 4; ++j)
      out[i * 4 + j] = static_cast<std::uint8_t>(m_state[i] >> (24 - 8 * j));
  return out;
}

// Reads exactly 64 bytes. The additions are meant to wrap at 32 bits. Each byte is widened to 32
// unsigned bits before its shift, since a byte of 128 or more shifted by 24 would overflow a
// signed int.
void Sha256::compress(const std::uint8_t* block) {
  std::array<std::uint32_t, 64> w{};
  for (std::size_t i = 0; i < 16; ++i)
    w[i] = (std::uint32_t(block[i * 4]) << 24) | (std::uint32_t(block[i * 4 + 1]) << 16) |
           (std::uint32_t(block[i * 4 + 2]) << 8) | std::uint32_t(block[i * 4 + 3]);
  for (std::size_t i = 16; i < 64; ++i) {
    std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  std::uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
  for (std::size_t i = 0; i < 64; ++i) {
    std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
    std::uint32_t ch = (e & f) ^ (~e & g);
    std::uint32_t t1 = h + s1 + ch + kRound[i] + w[i];
    std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
    std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    std::uint32_t t2 = s0 + maj;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The working values are added to the old state, not stored over it, so each block's result
  // depends on all blocks before it.
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
  m_state[4] += e;
  m_state[5] += f;
  m_state[6] += g;
  m_state[7] += h;
}

Sha256Digest sha256(std::string_view bytes) {
  Sha256 h;
  h.update(bytes);
  return h.finish();
}

namespace {

// The two hash states after the padded key blocks; PBKDF2 reuses them for
// every round instead of hashing the key again.
struct HmacKey {
  Sha256 inner;
  Sha256 outer;

  explicit HmacKey(std::string_view key) {
    std::string k(key);
    // A key over 64 bytes is replaced by its 32-byte digest; 64 or fewer are used as they are,
    // then filled up with zeros.
    if (k.size() > 64) k = std::string(asText(sha256(k)));
    k.resize(64, '\0');
    std::string innerPad(64, '\0'), outerPad(64, '\0');
    for (std::size_t i = 0; i < 64; ++i) {
      innerPad[i] = static_cast<char>(k[i] ^ 0x36);
      outerPad[i] = static_cast<char>(k[i] ^ 0x5c);
    }
    // Each pad is exactly one block, so it is compressed right away and no pending bytes remain to
    // be copied.
    inner.update(innerPad);
    outer.update(outerPad);
  }

  // Works on copies, because finish() spends a hash; the stored states stay ready for the next
  // message.
  Sha256Digest mac(std::string_view message) const {
    Sha256 in = inner;
    in.update(message);
    Sha256Digest innerDigest = in.finish();
    Sha256 out = outer;
    out.update(asText(innerDigest));
    return out.finish();
  }
};

}  // namespace

Sha256Digest hmacSha256(std::string_view key, std::string_view message) {
  return HmacKey(key).mac(message);
}

// Each pass of the outer loop yields 32 bytes at the full iteration cost. A length of 40 takes two
// passes, 64 bytes, cut to 40 at the end; a length of 0 gives an empty string.
std::string pbkdf2Sha256(std::string_view password, std::string_view salt, unsigned iterations,
                         std::size_t length) {
  HmacKey key(password);
  std::string result;
  for (std::uint32_t blockIndex = 1; result.size() < length; ++blockIndex) {
    std::string first(salt);
    // The block number, counted from 1, follows the salt as four bytes, highest first; it makes
    // the blocks differ.
    for (int i = 3; i >= 0; --i) first += static_cast<char>(blockIndex >> (i * 8));
    Sha256Digest u = key.mac(first);
    Sha256Digest t = u;
    // The first round is already in t, so this adds the other iterations - 1; 0 iterations gives
    // the same result as 1.
    for (unsigned i = 1; i < iterations; ++i) {
      u = key.mac(asText(u));
      for (std::size_t j = 0; j < t.size(); ++j) t[j] ^= u[j];
    }
    result += asText(t);
  }
  result.resize(length);
  return result;
}

std::string toHex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // A plain char may be negative, and so would be the index taken from it.
    auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

bool fromHex(std::string_view hex, std::string& out) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return false;
  // Built aside so that a bad digit halfway leaves out unchanged. Empty text succeeds with no
  // bytes.
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  out = std::move(bytes);
  return true;
}

}  // namespace velko::demo
