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
// The high half is eight rows of 16 entries, each one byte shuffle on the low
// nibble. idx = byte - 0x80 walks down by 16 per row: a shuffle reads its row
// while idx is in 0..127 and gives 0 once idx has wrapped (bit 7 set), so row k
// is read by the bytes of rows k..7. Storing each row XOR the row before makes
// the XOR of all shuffles the entry of the byte's own row: three operations
// per row, no compares.
__attribute__((target("avx2"))) void TranslateAvx2(const std::uint8_t *in, std::uint8_t *out,
                                                   std::size_t n, const HighHalfTable &table)
{
    __m256i rows[8];
    for (int k = 0; k < 8; ++k) {
        __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i *>(table.data() + 16 * k));
        if (k > 0)
            row = _mm_xor_si128(row, _mm_loadu_si128(reinterpret_cast<const __m128i *>(
                                         table.data() + 16 * (k - 1))));
        rows[k] = _mm256_broadcastsi128_si256(row);
    }
    const __m256i high = _mm256_set1_epi8(char(0x80));
    __m256i steps[8];
    for (int k = 0; k < 8; ++k)
        steps[k] = _mm256_set1_epi8(char(16 * k));
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
        if (_mm256_movemask_epi8(v) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), v);
            continue;
        }
        // Independent indexes and a tree of XORs keep the dependency chains short.
        const __m256i idx = _mm256_xor_si256(v, high);
        __m256i part[8];
        for (int k = 0; k < 8; ++k)
            part[k] = _mm256_shuffle_epi8(rows[k], _mm256_sub_epi8(idx, steps[k]));
        const __m256i r = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_xor_si256(part[0], part[1]), _mm256_xor_si256(part[2], part[3])),
            _mm256_xor_si256(_mm256_xor_si256(part[4], part[5]), _mm256_xor_si256(part[6], part[7])));
        // ASCII lanes (sign bit clear) keep their byte.
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), _mm256_blendv_epi8(v, r, v));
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
