#include "terminal/byte_runs.h"

#include "common/gbk.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velko {

std::size_t CellByteRun(const char* p, std::size_t limit) {
  std::size_t n = 0;
#if defined(__SSE2__)
  const __m128i control = _mm_set1_epi8(0x1F);
  while (n + 16 <= limit) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    // A byte is at most 0x1F where the smaller of it and 0x1F is itself.
    const int below = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, control), x));
    if (below != 0) return n + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(below)));
    n += 16;
  }
#endif
  while (n < limit && static_cast<unsigned char>(p[n]) >= 0x20) ++n;
  return n;
}

std::size_t LeadByteRunBefore(const char* end, std::size_t limit) {
  std::size_t n = 0;
#if defined(__SSE2__)
  // x - 0x81 is at most 0x7D, unsigned, for a lead byte.
  const __m128i base = _mm_set1_epi8(static_cast<char>(0x81));
  const __m128i span = _mm_set1_epi8(0x7D);
  while (n + 16 <= limit) {
    const __m128i x = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(end - n - 16)), base);
    const unsigned lead = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, span), x)));
    if (lead != 0xFFFF) {
      // The highest byte that is no lead byte; the ones above it are.
      const unsigned other = ~lead & 0xFFFF;
      return n + static_cast<std::size_t>(15 - (31 - __builtin_clz(other)));
    }
    n += 16;
  }
#endif
  while (n < limit && gbktext::isLeadByte(static_cast<unsigned char>(end[-1 - static_cast<std::ptrdiff_t>(n)]))) ++n;
  return n;
}

}  // namespace velko
