#include "engine/renderer/Enlarge.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Processor.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PC_ENLARGE_AVX2 1
#endif

namespace engine {

namespace {

// Where one pixel of the result samples along an axis: the source pixels `index` and
// `index + 1`, the second weighing `weight` / 128.
struct Tap {
    int32_t index;
    uint32_t weight;
    uint64_t bytes;  // (128 - weight, weight) for each of the four channels
};

// The taps of `count` result pixels over `size` source pixels (at least 2). Weights are cut,
// not rounded, to 1/128 as Cairo's filter cuts them; outside the source the edge pixel alone.
std::vector<Tap> tapsOf(int count, int size, double step, double offset) {
    std::vector<Tap> taps(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        double u = (i + 0.5) * step + offset - 0.5;
        Tap& t = taps[size_t(i)];
        if (!(u > 0)) {
            t = {0, 0, 0};
        } else if (u >= size - 1) {
            t = {size - 2, 128, 0};
        } else {
            double whole = std::floor(u);
            t = {int32_t(whole), uint32_t((u - whole) * 128), 0};
        }
        t.bytes = 0x0001000100010001ull * ((128 - t.weight) | t.weight << 8);
    }
    return taps;
}

// Each channel of `a` and `b` mixed as (a * (128 - f) + b * f + 64) / 128, two channels at a
// time in 16-bit lanes (255 * 128 + 64 keeps within a lane).
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 128 - f, m = 0x00ff00ffu, half = 0x00400040u;
    uint32_t low = (((a & m) * g + (b & m) * f + half) >> 7) & m;
    uint32_t high = ((((a >> 8) & m) * g + ((b >> 8) & m) * f + half) >> 7) & m;
    return low | (high << 8);
}

void acrossPlain(const uint32_t* row, const Tap* taps, uint32_t* out, int from, int count) {
    for (int x = from; x < count; ++x) {
        const uint32_t* p = row + taps[x].index;
        out[x] = mix(p[0], p[1], taps[x].weight);
    }
}

void downPlain(const uint32_t* a, const uint32_t* b, uint32_t f, uint32_t* out, int from,
               int count) {
    for (int x = from; x < count; ++x) out[x] = mix(a[x], b[x], f);
}

#ifdef PC_ENLARGE_AVX2
// The pixel pair of two taps (8 bytes each) in one 128-bit half.
__attribute__((target("avx2"))) inline __m128i pairsOf(const uint32_t* row, const Tap* t) {
    __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + t[0].index));
    __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + t[1].index));
    return _mm_unpacklo_epi64(first, second);
}

// Byte pairs (a, b) flipped to signed, times their unsigned weights (128 - f, f), back to
// (a * (128 - f) + b * f + 64) / 128 in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i mixPairs(__m256i weights, __m256i pairs) {
    const __m256i flip = _mm256_set1_epi8(char(0x80));
    const __m256i bias = _mm256_set1_epi16(128 * 128 + 64);
    __m256i sum = _mm256_maddubs_epi16(weights, _mm256_xor_si256(pairs, flip));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, bias), 7);
}

// Weight bytes of a tap, (128 - f, f) for each of the four channels.
__attribute__((target("avx2"))) inline __m128i weightsOf(const Tap* t) {
    return _mm_set_epi64x(int64_t(t[1].bytes), int64_t(t[0].bytes));
}

__attribute__((target("avx2"))) int acrossAvx2(const uint32_t* row, const Tap* taps, uint32_t* out,
                                               int count) {
    // Within each 8 bytes of a pixel pair: the channels of the two pixels side by side.
    const __m256i interleave =
        _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3,
                         7, 8, 12, 9, 13, 10, 14, 11, 15);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const Tap* t = taps + x;
        // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7, so that packing puts the eight in order.
        __m256i first = _mm256_setr_m128i(pairsOf(row, t), pairsOf(row, t + 4));
        __m256i second = _mm256_setr_m128i(pairsOf(row, t + 2), pairsOf(row, t + 6));
        __m256i w1 = _mm256_setr_m128i(weightsOf(t), weightsOf(t + 4));
        __m256i w2 = _mm256_setr_m128i(weightsOf(t + 2), weightsOf(t + 6));
        __m256i a = mixPairs(w1, _mm256_shuffle_epi8(first, interleave));
        __m256i b = mixPairs(w2, _mm256_shuffle_epi8(second, interleave));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(a, b));
    }
    return x;
}

__attribute__((target("avx2"))) int downAvx2(const uint32_t* a, const uint32_t* b, uint32_t f,
                                             uint32_t* out, int count) {
    const __m256i weights = _mm256_set1_epi16(short((128 - f) | f << 8));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        __m256i top = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        __m256i bottom = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        __m256i low = mixPairs(weights, _mm256_unpacklo_epi8(top, bottom));
        __m256i high = mixPairs(weights, _mm256_unpackhi_epi8(top, bottom));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(low, high));
    }
    return x;
}
#endif

void across(const uint32_t* row, const Tap* taps, uint32_t* out, int count, bool fast) {
    int done = 0;
#ifdef PC_ENLARGE_AVX2
    if (fast) done = acrossAvx2(row, taps, out, count);
#else
    (void)fast;
#endif
    acrossPlain(row, taps, out, done, count);
}

void down(const uint32_t* a, const uint32_t* b, uint32_t f, uint32_t* out, int count, bool fast) {
    int done = 0;
#ifdef PC_ENLARGE_AVX2
    if (fast) done = downAvx2(a, b, f, out, count);
#else
    (void)fast;
#endif
    downPlain(a, b, f, out, done, count);
}

const uint32_t* rowOf(const PixelRows& rows, int y) {
    return reinterpret_cast<const uint32_t*>(rows.data + size_t(y) * size_t(rows.stride));
}

bool enlarge(const PixelRows& from, const PixelRows& to, double step, double offsetX,
             double offsetY, bool fast) {
    if (from.width < 2 || from.height < 2 || !from.data || !to.data) return false;
    if (to.width <= 0 || to.height <= 0) return true;
    const std::vector<Tap> columns = tapsOf(to.width, from.width, step, offsetX);
    const std::vector<Tap> rows = tapsOf(to.height, from.height, step, offsetY);
    // Source rows filtered across, kept by parity: the two a result row blends never collide.
    std::vector<uint32_t> filtered[2] = {std::vector<uint32_t>(size_t(to.width)),
                                         std::vector<uint32_t>(size_t(to.width))};
    int held[2] = {-1, -1};
    auto filteredRow = [&](int y) {
        int slot = y & 1;
        if (held[slot] != y) {
            across(rowOf(from, y), columns.data(), filtered[slot].data(), to.width, fast);
            held[slot] = y;
        }
        return filtered[slot].data();
    };
    for (int y = 0; y < to.height; ++y) {
        const Tap& t = rows[size_t(y)];
        const uint32_t* top = filteredRow(t.index);
        const uint32_t* bottom = filteredRow(t.index + 1);
        uint32_t* out = reinterpret_cast<uint32_t*>(to.data + size_t(y) * size_t(to.stride));
        down(top, bottom, t.weight, out, to.width, fast);
    }
    return true;
}

}  // namespace

bool enlargeBilinear(const PixelRows& from, const PixelRows& to, double step, double offsetX,
                     double offsetY) {
#ifdef PC_ENLARGE_AVX2
    return enlarge(from, to, step, offsetX, offsetY, processorHasAvx2());
#else
    return enlarge(from, to, step, offsetX, offsetY, false);
#endif
}

bool enlargesWithVectors() {
#ifdef PC_ENLARGE_AVX2
    return processorHasAvx2();
#else
    return false;
#endif
}

bool enlargeBilinearPlain(const PixelRows& from, const PixelRows& to, double step, double offsetX,
                          double offsetY) {
    return enlarge(from, to, step, offsetX, offsetY, false);
}

}  // namespace engine
