#include "engine/tmx/TmxDecode.h"

#include <libdeflate.h>
#include <zstd.h>
#ifdef __SSE2__
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/base/Processor.h"

namespace engine {

namespace {

// The whitespace the editor puts between numbers and characters; no locale lookup per byte.
inline bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Eight bytes of the form "d,d,d,d," (four one-digit numbers, each followed by its comma), as
// most of a level's tiles are written, read as four gids at once: true when they are, with the
// gids written to `out`. The bytes are taken as a little-endian word, the first byte lowest.
inline bool fourSingleDigits(const char* p, uint32_t* out) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t kOdd = 0xFF00FF00FF00FF00ull, kCommas = 0x2C002C002C002C00ull;
    constexpr uint64_t kZeros = 0x0030003000300030ull, kEvenTop = 0x0080008000800080ull;
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if ((word & kOdd) != kCommas) return false;
    // Each even byte less '0': a digit leaves 0-9. A byte below '0' borrows from the comma above
    // it, which stops the borrow there. A value of 10 or more, or one that wrapped, shows in
    // bit 7 of the value or of the value plus 118.
    const uint64_t digits = word - kZeros;
    const uint64_t even = digits & ~kOdd;
    if (((even | (even + 0x0076007600760076ull)) & kEvenTop) != 0) return false;
    out[0] = uint32_t(even & 0xFF);
    out[1] = uint32_t((even >> 16) & 0xFF);
    out[2] = uint32_t((even >> 32) & 0xFF);
    out[3] = uint32_t((even >> 48) & 0xFF);
    return true;
#else
    (void)p;
    (void)out;
    return false;
#endif
}

// The value of each Base64 digit; -1 for a byte that is none.
struct Base64Table {
    int8_t digit[256];
    Base64Table() {
        for (int c = 0; c < 256; ++c) digit[c] = -1;
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) digit[static_cast<unsigned char>(digits[i])] = int8_t(i);
    }
};

const Base64Table& base64Table() {
    static const Base64Table table;
    return table;
}

}  // namespace

bool decodeBase64(std::string_view text, std::vector<uint8_t>& out) {
    const Base64Table& table = base64Table();
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int bitCount = 0;
    size_t padding = 0;
    for (char c : text) {
        const int digit = table.digit[static_cast<unsigned char>(c)];
        if (digit < 0) {
            if (isBlank(c)) continue;
            if (c != '=') return false;
            ++padding;
            continue;
        }
        if (padding > 0) return false;  // nothing may follow the padding
        bits = (bits << 6) | uint32_t(digit);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(uint8_t(bits >> bitCount));
        }
    }
    // Leftover bits must be the zero fill of a short final group, and padding at most two.
    return padding <= 2 && bitCount < 6 && (bits & ((1u << bitCount) - 1)) == 0;
}

namespace {

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One decompressor per thread, kept for the next layer: it holds only tables, no stream state.
libdeflate_decompressor* layerDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor.get();
}

// A gzip stream starts with these two bytes; a zlib stream cannot.
bool isGzip(const std::vector<uint8_t>& packed) {
    return packed.size() >= 2 && packed[0] == 0x1f && packed[1] == 0x8b;
}

}  // namespace

bool inflateInto(const std::vector<uint8_t>& packed, uint8_t* out, size_t capacity,
                 size_t& produced) {
    // The whole stream at once, into room of known size: a layer's bytes are known before it
    // is unpacked, so no chunking is needed. As with a streaming inflate, bytes after the end of
    // the (first) stream are left unread.
    produced = 0;
    libdeflate_decompressor* decompressor = layerDecompressor();
    if (!decompressor) return false;
    size_t consumed = 0, written = 0;
    const libdeflate_result result =
        isGzip(packed) ? libdeflate_gzip_decompress_ex(decompressor, packed.data(), packed.size(),
                                                       out, capacity, &consumed, &written)
                       : libdeflate_zlib_decompress_ex(decompressor, packed.data(), packed.size(),
                                                       out, capacity, &consumed, &written);
    if (result != LIBDEFLATE_SUCCESS) return false;
    produced = written;
    return true;
}

namespace {

struct ZstdContextDeleter {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// One context per thread, kept for the next layer: making one costs more than a small layer's
// whole unpacking.
ZSTD_DCtx* layerZstdContext() {
    thread_local std::unique_ptr<ZSTD_DCtx, ZstdContextDeleter> context(ZSTD_createDCtx());
    return context.get();
}

}  // namespace

bool decompressZstdInto(const std::vector<uint8_t>& packed, uint8_t* out, size_t capacity,
                        size_t& produced) {
    produced = 0;
    ZSTD_DCtx* context = layerZstdContext();
    if (!context) return false;
    const size_t size = ZSTD_decompressDCtx(context, out, capacity, packed.data(), packed.size());
    if (ZSTD_isError(size)) return false;
    produced = size;
    return true;
}

namespace {

#ifdef __SSE2__
// Sixteen bytes of the form "d,d,d,d,d,d,d,d," read as eight gids at once, as `fourSingleDigits`
// does for eight bytes: true when they are, with the gids written to `out` and their bits added
// to `digitBits`.
inline bool eightSingleDigits(const char* p, uint32_t* out, __m128i& digitBits) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Less '0' at even bytes and less ',' at odd ones: a match leaves 0-9 and 0, which no byte
    // above those limits does (unsigned).
    const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi16(0x2C30));
    const __m128i limits = _mm_set1_epi16(0x0009);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(values, limits), limits)) != 0xFFFF)
        return false;
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(values, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(values, zero));
    digitBits = _mm_or_si128(digitBits, values);
    return true;
}

uint32_t bitsOf(__m128i digitBits) {
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), digitBits);
    uint32_t bits = 0;
    for (uint8_t b : bytes) bits |= b;
    return bits;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define PC_CSV_AVX2 1
// Runs of "d," read sixteen at a time, as `eightSingleDigits` reads eight, for as long as they
// last: where the run ends, `p` is given back with the gids written through `next` and their
// bits added to `digitBits`.
__attribute__((target("avx2"))) const char* sixteenSingleDigits(const char* p, const char* end,
                                                                uint32_t*& next,
                                                                __m128i& digitBits) {
    const __m256i offsets = _mm256_set1_epi16(0x2C30), limits = _mm256_set1_epi16(0x0009);
    __m256i bits = _mm256_setzero_si256();
    while (end - p > 32 && isDigit(p[32])) {
        const __m256i values =
            _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), offsets);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(values, limits), limits)) != -1)
            break;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(next),
                            _mm256_cvtepu16_epi32(_mm256_castsi256_si128(values)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(next + 8),
                            _mm256_cvtepu16_epi32(_mm256_extracti128_si256(values, 1)));
        bits = _mm256_or_si256(bits, values);
        next += 16;
        p += 32;
    }
    digitBits = _mm_or_si128(
        digitBits, _mm_or_si128(_mm256_castsi256_si128(bits), _mm256_extracti128_si256(bits, 1)));
    return p;
}
#endif
#endif

}  // namespace

bool parseCsvGids(std::string_view text, std::vector<uint32_t>& out, uint32_t& highest) {
    // Each number takes a digit and all but the last a comma: the count is at most this. A
    // level's layer holds thousands of numbers, written straight into place.
    out.resize(text.size() / 2 + 1);
    uint32_t* next = out.data();
    const char* p = text.data();
    const char* const end = p + text.size();
    // One-digit numbers only add their bits, which bound them; the others are compared.
    uint32_t digitBits = 0, largest = 0;
#ifdef __SSE2__
    __m128i digitVector = _mm_setzero_si128();
#ifdef PC_CSV_AVX2
    const bool avx2 = processorHasAvx2();
#endif
#endif
    while (p < end && isBlank(*p)) ++p;
    while (p < end) {
        // Most tiles of a level are one digit followed by a comma and the next number.
        if (end - p > 2 && p[1] == ',') {
#ifdef __SSE2__
#ifdef PC_CSV_AVX2
            if (avx2) p = sixteenSingleDigits(p, end, next, digitVector);
#endif
            while (end - p > 16 && isDigit(p[16]) && eightSingleDigits(p, next, digitVector)) {
                next += 8;
                p += 16;
            }
#endif
            while (end - p > 8 && isDigit(p[8]) && fourSingleDigits(p, next)) {
                digitBits |= next[0] | next[1] | next[2] | next[3];
                next += 4;
                p += 8;
            }
            while (end - p > 2 && isDigit(p[0]) && p[1] == ',' && isDigit(p[2])) {
                *next = uint32_t(p[0] - '0');
                digitBits |= *next++;
                p += 2;
            }
        }
        // Then the two-digit ones, as the ground of a level often is.
        while (end - p > 3 && isDigit(p[0]) && isDigit(p[1]) && p[2] == ',' && isDigit(p[3])) {
            const uint32_t value = uint32_t(p[0] - '0') * 10 + uint32_t(p[1] - '0');
            *next++ = value;
            largest = std::max(largest, value);
            p += 3;
        }
        unsigned digit = unsigned(*p - '0');
        if (digit > 9) return false;
        uint64_t value = 0;
        do {
            value = value * 10 + digit;
            if (value > 0xFFFFFFFFull) return false;
        } while (++p < end && (digit = unsigned(*p - '0')) <= 9);
        *next++ = uint32_t(value);
        largest = std::max(largest, uint32_t(value) & ~kGidFlipBits);
        if (p < end && *p == ',') {
            ++p;
            if (p < end && isDigit(*p)) continue;  // the common case: no space after a comma
            while (p < end && isBlank(*p)) ++p;
            if (p == end) return false;  // a trailing comma means a lost number
            continue;
        }
        while (p < end && isBlank(*p)) ++p;
        if (p < end && *p == ',') {
            ++p;
            while (p < end && isBlank(*p)) ++p;
            if (p == end) return false;
        }
    }
#ifdef __SSE2__
    digitBits |= bitsOf(digitVector);
#endif
    out.resize(size_t(next - out.data()));
    highest = std::max(largest, digitBits);
    return true;
}

bool parseCsvGids(std::string_view text, std::vector<uint32_t>& out) {
    uint32_t highest = 0;
    return parseCsvGids(text, out, highest);
}

}  // namespace engine
