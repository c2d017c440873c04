#include "engine/tmx/TmxDecode.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>

namespace engine {

namespace {

// The whitespace the editor puts between numbers and characters; no locale lookup per byte.
inline bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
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

bool inflateStream(const std::vector<uint8_t>& packed, size_t limit, std::vector<uint8_t>& out) {
    out.clear();
    z_stream stream{};
    // 15 + 32: the largest window, with the zlib or gzip header detected from the data.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    uint8_t chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        size_t produced = sizeof chunk - stream.avail_out;
        if (out.size() + produced > limit) {
            status = Z_BUF_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;  // truncated
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

bool inflateInto(const std::vector<uint8_t>& packed, uint8_t* out, size_t capacity,
                 size_t& produced) {
    produced = 0;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        // In steps a uInt can count, for a capacity beyond it.
        const size_t room = capacity - produced;
        stream.next_out = out + produced;
        stream.avail_out = static_cast<uInt>(std::min<size_t>(room, 1u << 30));
        const uInt offered = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        produced += offered - stream.avail_out;
        if (status == Z_OK && (produced == capacity || stream.avail_in == 0)) break;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

bool decompressZstdInto(const std::vector<uint8_t>& packed, uint8_t* out, size_t capacity,
                        size_t& produced) {
    produced = 0;
    const size_t size = ZSTD_decompress(out, capacity, packed.data(), packed.size());
    if (ZSTD_isError(size)) return false;
    produced = size;
    return true;
}

bool decompressZstd(const std::vector<uint8_t>& packed, size_t limit, std::vector<uint8_t>& out) {
    // One byte more than allowed tells an oversized stream from one that fills the limit.
    out.resize(limit + 1);
    const size_t produced = ZSTD_decompress(out.data(), out.size(), packed.data(), packed.size());
    if (ZSTD_isError(produced) || produced > limit) {
        out.clear();
        return false;
    }
    out.resize(produced);
    return true;
}

bool parseCsvGids(std::string_view text, std::vector<uint32_t>& out) {
    // Each number takes a digit and all but the last a comma: the count is at most this. A
    // level's layer holds thousands of numbers, written straight into place.
    out.resize(text.size() / 2 + 1);
    uint32_t* next = out.data();
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && isBlank(*p)) ++p;
    while (p < end) {
        // Most tiles of a level are one digit followed by a comma and the next number.
        while (end - p > 2 && isDigit(p[0]) && p[1] == ',' && isDigit(p[2])) {
            *next++ = uint32_t(p[0] - '0');
            p += 2;
        }
        unsigned digit = unsigned(*p - '0');
        if (digit > 9) return false;
        uint64_t value = 0;
        do {
            value = value * 10 + digit;
            if (value > 0xFFFFFFFFull) return false;
        } while (++p < end && (digit = unsigned(*p - '0')) <= 9);
        *next++ = uint32_t(value);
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
    out.resize(size_t(next - out.data()));
    return true;
}

}  // namespace engine
