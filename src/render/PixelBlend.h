// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Source-over blending of premultiplied ARGB32 pixels written straight into a back buffer's
// scanlines. Every rounding is the one Qt's raster engine uses for the same operation, so a frame
// drawn here is bit for bit the frame QPainter would draw, without its per-call set-up.
#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the processor has AVX2, the long spans are blended eight pixels at a time with the same
// integer steps as below, chosen when the program runs, as the build targets every x86-64.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VARNOCK_WIDE_BLEND 1
#include <immintrin.h>
#endif

namespace pixelblend {

// Each of the four 8-bit channels of x times a / 255, rounded as Qt's BYTE_MUL rounds.
inline uint32_t byteMul(uint32_t x, uint32_t a)
{
    uint32_t redBlue = (x & 0x00ff00ffu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    uint32_t alphaGreen = ((x >> 8) & 0x00ff00ffu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

inline uint32_t alphaOf(uint32_t pixel) { return pixel >> 24; }

// One source pixel over one destination pixel.
inline void blendPixel(uint32_t& destination, uint32_t source)
{
    if (source >= 0xff000000u)
        destination = source;
    else if (source != 0)
        destination = source + byteMul(destination, 255 - alphaOf(source));
}

#if defined(__SSE2__)
// byteMul on four pixels at once, each channel by the 16-bit factor of its lane.
inline __m128i byteMul4(__m128i x, __m128i factors)
{
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i redBlue = _mm_mullo_epi16(_mm_and_si128(x, _mm_set1_epi16(0x00ff)), factors);
    __m128i alphaGreen = _mm_mullo_epi16(_mm_srli_epi16(x, 8), factors);
    redBlue = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(redBlue, _mm_srli_epi16(redBlue, 8)), half), 8);
    alphaGreen = _mm_add_epi16(_mm_add_epi16(alphaGreen, _mm_srli_epi16(alphaGreen, 8)), half);
    return _mm_or_si128(redBlue, _mm_andnot_si128(_mm_set1_epi16(0x00ff), alphaGreen));
}
#endif

#if defined(VARNOCK_WIDE_BLEND)
namespace wide {

inline bool available()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
}

// byteMul4's steps on eight pixels.
__attribute__((target("avx2"))) inline __m256i byteMul8(__m256i x, __m256i factors)
{
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i low = _mm256_set1_epi16(0x00ff);
    __m256i redBlue = _mm256_mullo_epi16(_mm256_and_si256(x, low), factors);
    __m256i alphaGreen = _mm256_mullo_epi16(_mm256_srli_epi16(x, 8), factors);
    redBlue = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(redBlue, _mm256_srli_epi16(redBlue, 8)), half), 8);
    alphaGreen = _mm256_add_epi16(_mm256_add_epi16(alphaGreen, _mm256_srli_epi16(alphaGreen, 8)), half);
    return _mm256_or_si256(redBlue, _mm256_andnot_si256(low, alphaGreen));
}

// The first multiple of eight of count pixels blended as blendColour blends them; returns how many.
__attribute__((target("avx2"))) inline int blendColour(uint32_t* destination, int count, uint32_t colour, uint32_t rest)
{
    const __m256i colours = _mm256_set1_epi32(static_cast<int>(colour));
    const __m256i factors = _mm256_set1_epi16(static_cast<short>(rest));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(destination + i);
        _mm256_storeu_si256(at, _mm256_add_epi8(colours, byteMul8(_mm256_loadu_si256(at), factors)));
    }
    return i;
}

// The same for blendSpan.
__attribute__((target("avx2"))) inline int blendSpan(uint32_t* destination, const uint32_t* source, int count)
{
    const __m256i all = _mm256_set1_epi16(0xff);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        auto* at = reinterpret_cast<__m256i*>(destination + i);
        const __m256i alphas = _mm256_and_si256(pixels, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaMask)) == -1) {
            _mm256_storeu_si256(at, pixels);
            continue;
        }
        if (_mm256_testz_si256(pixels, pixels))
            continue;
        __m256i rest = _mm256_srli_epi32(pixels, 24);
        rest = _mm256_sub_epi16(all, _mm256_or_si256(rest, _mm256_slli_epi32(rest, 16)));
        _mm256_storeu_si256(at, _mm256_add_epi8(pixels, byteMul8(_mm256_loadu_si256(at), rest)));
    }
    return i;
}

}  // namespace wide
#endif

// A span of one colour: a plain fill when it is opaque, a blend otherwise.
inline void blendColour(uint32_t* destination, int count, uint32_t colour)
{
    if (count <= 0)
        return;
    if (alphaOf(colour) == 255) {
        std::fill(destination, destination + count, colour);
        return;
    }
    const uint32_t rest = 255 - alphaOf(colour);
    int i = 0;
#if defined(VARNOCK_WIDE_BLEND)
    if (count >= 8 && wide::available())
        i = wide::blendColour(destination, count, colour, rest);
#endif
#if defined(__SSE2__)
    const __m128i colours = _mm_set1_epi32(static_cast<int>(colour));
    const __m128i factors = _mm_set1_epi16(static_cast<short>(rest));
    for (; i + 4 <= count; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(destination + i);
        _mm_storeu_si128(at, _mm_add_epi8(colours, byteMul4(_mm_loadu_si128(at), factors)));
    }
#endif
    for (; i < count; ++i)
        destination[i] = colour + byteMul(destination[i], rest);
}

// A span of source pixels. Per pixel this is blendPixel: an opaque source gives itself and a
// transparent one leaves the destination, so four pixels can take the one formula together.
inline void blendSpan(uint32_t* destination, const uint32_t* source, int count)
{
    int i = 0;
#if defined(VARNOCK_WIDE_BLEND)
    if (count >= 8 && wide::available())
        i = wide::blendSpan(destination, source, count);
#endif
#if defined(__SSE2__)
    const __m128i all = _mm_set1_epi16(0xff);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        auto* at = reinterpret_cast<__m128i*>(destination + i);
        // Four opaque pixels are copied and four transparent ones change nothing.
        const __m128i alphas = _mm_and_si128(pixels, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xffff) {
            _mm_storeu_si128(at, pixels);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(pixels, _mm_setzero_si128())) == 0xffff)
            continue;
        // 255 - alpha of each pixel, in both 16-bit lanes of the pixel.
        __m128i rest = _mm_srli_epi32(pixels, 24);
        rest = _mm_sub_epi16(all, _mm_or_si128(rest, _mm_slli_epi32(rest, 16)));
        _mm_storeu_si128(at, _mm_add_epi8(pixels, byteMul4(_mm_loadu_si128(at), rest)));
    }
#endif
    for (; i < count; ++i)
        blendPixel(destination[i], source[i]);
}

// A span of source pixels faded by an opacity of 0..256 (QPainter's opacity times 256, rounded).
inline void blendSpanFaded(uint32_t* destination, const uint32_t* source, int count, int opacity256)
{
    if (opacity256 >= 256) {
        blendSpan(destination, source, count);
        return;
    }
    const auto fade = static_cast<uint32_t>(std::max(opacity256, 0) * 255 >> 8);
    int i = 0;
#if defined(__SSE2__)
    // The same two byteMuls four pixels at a time (a translucent receptor is a whole sprite of
    // them); the sum is a 32-bit add, as below, so even a channel that overflowed would agree.
    const __m128i fades = _mm_set1_epi16(static_cast<short>(fade));
    const __m128i all = _mm_set1_epi16(0xff);
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        // Transparent texels leave the destination as it is (byteMul by 255 changes nothing).
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(pixels, _mm_setzero_si128())) == 0xffff)
            continue;
        const __m128i faded = byteMul4(pixels, fades);
        __m128i rest = _mm_srli_epi32(faded, 24);
        rest = _mm_sub_epi16(all, _mm_or_si128(rest, _mm_slli_epi32(rest, 16)));
        auto* at = reinterpret_cast<__m128i*>(destination + i);
        _mm_storeu_si128(at, _mm_add_epi32(faded, byteMul4(_mm_loadu_si128(at), rest)));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t faded = byteMul(source[i], fade);
        destination[i] = faded + byteMul(destination[i], 255 - alphaOf(faded));
    }
}

}  // namespace pixelblend
