#include "engine/tmx/TmxDecode.h"

#include <zlib.h>
#include <zstd.h>

#include <cctype>

namespace engine {

namespace {

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int bitCount = 0;
    size_t padding = 0;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int digit = base64Digit(c);
        if (digit < 0 || padding > 0) return false;  // nothing may follow the padding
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

bool parseCsvGids(const std::string& text, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0;
    const size_t n = text.size();
    auto skipSpace = [&] {
        while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    skipSpace();
    while (i < n) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        uint64_t value = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            value = value * 10 + uint64_t(text[i] - '0');
            if (value > 0xFFFFFFFFull) return false;
            ++i;
        }
        out.push_back(uint32_t(value));
        skipSpace();
        if (i < n && text[i] == ',') {
            ++i;
            skipSpace();
            if (i == n) return false;  // a trailing comma means a lost number
        }
    }
    return true;
}

}  // namespace engine
