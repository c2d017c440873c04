/*
 * Compares two bilinear enlargers with each other and with Cairo on generated pictures. Each case
 * samples one source picture three times with the same step and offsets: the fast and the plain
 * version must agree to the bit, while the plain one may differ slightly from Cairo. A last test
 * covers a source that is too small.
 */
#include "engine/renderer/Enlarge.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

// A picture of premultiplied pixels: cells of hard edges, alpha that falls to nothing across it.
struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
    // The generator starts from a fixed seed and its unsigned overflow wraps by definition, so
    // each run tests the same pixels.
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {
        uint32_t seed = 12345;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                // Of every 11 columns the first 6 are opaque and the other 5 have a pseudo-random
                // alpha.
                uint32_t a = x % 11 < 6 ? 255 : (seed >> 8) & 255;
                // Colours are scaled by alpha, as Cairo's ARGB32 expects: 230 at alpha 128 is
                // stored as 115.
                uint32_t r = ((x / 3 + y / 2) % 2 ? 230 : 20) * a / 255;
                uint32_t g = ((seed >> 16) & 255) * a / 255, b = uint32_t(y * 7 % 256) * a / 255;
                pixels[size_t(y) * size_t(w) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
            }
    }
    explicit Picture(int w, int h, uint32_t fill)
        : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    // The rows point into this picture's own pixels, so they hold only while it lives and its
    // vector is not resized.
    PixelRows rows() {
        return {reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4};
    }
};

// What Cairo shows for the same sampling: a bilinear, edge-padded pattern painted as the source.
Picture cairoEnlarged(Picture& from, int width, int height, double step, double ox, double oy) {
    Picture to(width, height, 0);
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(from.pixels.data()), CAIRO_FORMAT_ARGB32, from.width,
        from.height, from.width * 4);
    cairo_surface_t* target =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(to.pixels.data()),
                                            CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(target);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_matrix_t m;
    // A pattern's matrix leads from the target to the source: source = step * target + offset. A
    // step of 0.5 therefore doubles the size.
    cairo_matrix_init(&m, step, 0, 0, step, ox, oy);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // Replaces the target's pixels, alpha included, instead of blending the source over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    // Cairo draws straight into the vector of the result; the flush makes sure that all drawing
    // has arrived there before it is read.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
    return to;
}

int largestChannelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    // Takes the four bytes one by one as signed numbers, so that a smaller minus a larger one does
    // not wrap.
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return most;
}

struct EnlargeCase {
    const char* name;
    int fromWidth, fromHeight, toWidth, toHeight;
    double step, offsetX, offsetY;
};

class Enlarge : public ::testing::TestWithParam<EnlargeCase> {};

}  // namespace

TEST_P(Enlarge, ShowsWhatCairosBilinearEdgePaddedPatternShowsButForRounding) {
    const EnlargeCase& c = GetParam();
    Picture from(c.fromWidth, c.fromHeight);
    // Both targets start with the same mark, so a pixel that neither version writes goes unnoticed
    // between them but stands out against Cairo's.
    Picture fast(c.toWidth, c.toHeight, 0xdeadbeef), plain(c.toWidth, c.toHeight, 0xdeadbeef);
    ASSERT_TRUE(enlargeBilinear(from.rows(), fast.rows(), c.step, c.offsetX, c.offsetY));
    ASSERT_TRUE(enlargeBilinearPlain(from.rows(), plain.rows(), c.step, c.offsetX, c.offsetY));
    Picture expected = cairoEnlarged(from, c.toWidth, c.toHeight, c.step, c.offsetX, c.offsetY);
    int unlikePlain = 0, unlikeCairo = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        unlikePlain += fast.pixels[i] != plain.pixels[i];
        // Up to 3 steps of 255 in a channel pass as rounding.
        unlikeCairo += largestChannelDifference(plain.pixels[i], expected.pixels[i]) > 3;
    }
    EXPECT_EQ(unlikePlain, 0) << c.name;
    EXPECT_EQ(unlikeCairo, 0) << c.name;
}

// Negative offsets start the sampling outside the source: at step 0.5 and offset -6.3 about the
// first dozen columns show the repeated edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, Enlarge,
    ::testing::Values(EnlargeCase{"a_fifth_larger", 56, 40, 64, 45, 1 / 1.2, 0.3, 0.7},
                      EnlargeCase{"rows_not_a_multiple_of_eight", 50, 30, 61, 33, 0.8, 1.1, 0.2},
                      EnlargeCase{"pulled_past_every_edge", 20, 20, 45, 43, 0.5, -6.3, -5.1},
                      EnlargeCase{"barely_enlarged", 70, 12, 70, 12, 1 / 1.001, 0, 0},
                      EnlargeCase{"from_two_by_two", 2, 2, 9, 9, 0.25, -0.4, 0.1}),
    [](const ::testing::TestParamInfo<EnlargeCase>& info) { return std::string(info.param.name); });

TEST(EnlargeEdge, RefusesAPictureTooSmallToFilterAndLeavesTheTargetAlone) {
    // One pixel across leaves no neighbour to blend with, although the height would do. All 64
    // marked pixels must survive the refusal.
    Picture from(1, 5), to(8, 8, 0xdeadbeef);
    EXPECT_FALSE(enlargeBilinear(from.rows(), to.rows(), 0.5, 0, 0));
    EXPECT_EQ(std::count(to.pixels.begin(), to.pixels.end(), 0xdeadbeefu), 64);
}
