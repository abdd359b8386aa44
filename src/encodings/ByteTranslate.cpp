#include "encodings/ByteTranslate.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ONDRAVELIX_X86 1
#endif

namespace {

// Branch-free: mixed Cyrillic and ASCII text mispredicts a "< 0x80" test.
void TranslateScalar(const std::uint8_t *in, std::uint8_t *out, std::size_t n,
                     const HighHalfTable &table)
{
    if (n < 256) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = in[i] < 0x80 ? in[i] : table[in[i] - 0x80];
        return;
    }
    std::uint8_t full[256];
    for (int b = 0; b < 128; ++b)
        full[b] = std::uint8_t(b);
    for (int b = 0; b < 128; ++b)
        full[128 + b] = table[b];
    for (std::size_t i = 0; i < n; ++i)
        out[i] = full[in[i]];
}

#ifdef ONDRAVELIX_X86
// The high half is eight 16-entry rows; each row is one byte shuffle on the low
// nibble, kept where the high nibble selects that row.
__attribute__((target("avx2"))) void TranslateAvx2(const std::uint8_t *in, std::uint8_t *out,
                                                   std::size_t n, const HighHalfTable &table)
{
    __m256i rows[8];
    for (int k = 0; k < 8; ++k)
        rows[k] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(table.data() + 16 * k)));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
        if (_mm256_movemask_epi8(v) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), v);
            continue;
        }
        const __m256i lo = _mm256_and_si256(v, nibble);
        const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
        __m256i r = _mm256_setzero_si256();
        for (int k = 0; k < 8; ++k) {
            const __m256i sel = _mm256_cmpeq_epi8(hi, _mm256_set1_epi8(char(8 + k)));
            r = _mm256_or_si256(r, _mm256_and_si256(sel, _mm256_shuffle_epi8(rows[k], lo)));
        }
        // ASCII lanes (sign bit clear) keep their byte.
        r = _mm256_blendv_epi8(v, r, v);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), r);
    }
    if (i < n)
        TranslateScalar(in + i, out + i, n - i, table);
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

void TranslateHighBytes(const std::uint8_t *in, std::uint8_t *out, std::size_t n,
                        const HighHalfTable &table)
{
#ifdef ONDRAVELIX_X86
    if (n >= 32 && HasAvx2()) {
        TranslateAvx2(in, out, n, table);
        return;
    }
#endif
    TranslateScalar(in, out, n, table);
}
