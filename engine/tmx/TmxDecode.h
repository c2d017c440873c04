#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Decoders for tile-layer data. Each returns false on input it cannot decode completely.

// Standard Base64; whitespace between characters (the editor wraps lines) is skipped.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);
// A zlib or gzip stream (told apart by its header), or a zstd stream (one frame or several),
// unpacked straight into `out`, which holds `capacity` bytes: false when the stream is corrupt
// or would fill more than that, so a hostile stream cannot exhaust memory; `produced` counts the
// bytes written.
bool inflateInto(const std::vector<uint8_t>& packed, uint8_t* out, size_t capacity,
                 size_t& produced);
bool decompressZstdInto(const std::vector<uint8_t>& packed, uint8_t* out, size_t capacity,
                        size_t& produced);
// The flip bits a gid may carry in its top bits.
constexpr uint32_t kGidFlipBits = 0xF0000000u;
// Unsigned decimal numbers separated by commas and whitespace. `highest` is then at least the
// largest gid with its flip bits masked (it may be above it, never below): a layer whose
// tilesets hold every gid up to it needs no check tile by tile.
bool parseCsvGids(std::string_view text, std::vector<uint32_t>& out, uint32_t& highest);
bool parseCsvGids(std::string_view text, std::vector<uint32_t>& out);

}  // namespace engine
