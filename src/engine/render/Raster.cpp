#include "engine/render/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define GLOAM_RASTER_WIDE 1
#define GLOAM_WIDE __attribute__((target("avx2")))
#endif

namespace gloam {

namespace {

// Alpha 0..255 as a 0..256 weight, so 255 replaces the pixel exactly.
inline uint32_t weight(uint32_t a) {
    return a + (a >> 7);
}

inline uint32_t blendPixel(uint32_t dst, uint32_t rgb, uint32_t w) {
    const uint32_t inv = 256 - w;
    const uint32_t rb = (((rgb & 0xFF00FFu) * w + (dst & 0xFF00FFu) * inv) >> 8) & 0xFF00FFu;
    const uint32_t g = (((rgb & 0x00FF00u) * w + (dst & 0x00FF00u) * inv) >> 8) & 0x00FF00u;
    return rb | g;
}

#if defined(GLOAM_RASTER_WIDE)
// Whether the eight-pixel kernels below are used: decided once at start-up by what the processor has.
bool rasterWideSupported() {
    return __builtin_cpu_supports("avx2");
}

bool rasterWide = rasterWideSupported();

// A row of 8 to 64 pixels in eight-pixel stores, the last one overlapping the one before it.
GLOAM_WIDE void fillShortRowWide(uint32_t* p, int n, uint32_t rgb) {
    const __m256i v = _mm256_set1_epi32(static_cast<int>(rgb));
    for (int i = 0; i + 8 < n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 8), v);
}
#endif

// Fills a row with one colour. A 32-bit wchar_t lets the C library's vectorised wmemset do it (plain stores,
// several pixels a cycle); the loop is the portable fallback.
void fillRow(uint32_t* p, int n, uint32_t rgb) {
#if defined(GLOAM_RASTER_WIDE)
    if (rasterWide && n >= 8 && n <= 64) {
        fillShortRowWide(p, n, rgb);
        return;
    }
#endif
#if defined(__SSE2__)
    // Short rows (the small faces of the 3D pass) cost less as a few vector stores than a library call;
    // the last store may overlap the one before it.
    if (n >= 4 && n <= 32) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(rgb));
        for (int i = 0; i + 4 < n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), v);
        return;
    }
#endif
    if (n < 4) {
        for (int i = 0; i < n; ++i) p[i] = rgb;
        return;
    }
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(rgb), static_cast<size_t>(n));
    } else {
        std::fill_n(p, n, rgb);
    }
}

#if defined(__SSE2__)
// Four pixels d toward one colour (src: its channels widened to 16-bit lanes, once per pixel of a pair) by
// four weights 0..256, in the low four 16-bit lanes of w4.
inline __m128i blendQuad(__m128i d, __m128i src, __m128i w4) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
    const __m128i pairs = _mm_unpacklo_epi16(w4, w4);
    const __m128i wlo = _mm_unpacklo_epi32(pairs, pairs), whi = _mm_unpackhi_epi32(pairs, pairs);
    const __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(src, wlo),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, wlo))),
                       8);
    const __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(src, whi),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, whi))),
                       8);
    return _mm_packus_epi16(lo, hi);
}

// The same colour added to four pixels at those weights, each channel saturating at 255.
inline __m128i addQuad(__m128i d, __m128i src, __m128i w4) {
    const __m128i pairs = _mm_unpacklo_epi16(w4, w4);
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(src, _mm_unpacklo_epi32(pairs, pairs)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(src, _mm_unpackhi_epi32(pairs, pairs)), 8);
    return _mm_adds_epu8(d, _mm_packus_epi16(lo, hi));
}

// Four pixels d toward one colour at one weight w: srcW the colour's 16-bit lanes times w, inv 256 - w.
inline __m128i blendConstQuad(__m128i d, __m128i srcW, __m128i inv) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv), srcW), 8);
    const __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv), srcW), 8);
    return _mm_packus_epi16(lo, hi);
}

// a * k / 255 exactly in each 32-bit lane, both below 256 (so the product fits the lane's low half).
inline __m128i scaleBy255(__m128i a, __m128i k) {
    const __m128i x = _mm_mullo_epi16(a, k);
    return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, _mm_set1_epi32(1)), _mm_srli_epi32(x, 8)), 8);
}

inline __m128i widen(uint32_t rgb) {
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rgb)), _mm_setzero_si128());
}
#endif

// The same blends eight pixels a step, for processors with AVX2; compiled for it function by function, so
// the build still runs on any x86-64 and the start-up check decides. Each lane pair keeps the four-pixel
// kernels' arithmetic, so a pixel comes out the same whichever kernel drew it. The row kernels below take
// the whole groups of eight and leave what is left to the four-pixel loop and its single pixels.
#if defined(GLOAM_RASTER_WIDE)

GLOAM_WIDE inline __m256i widen8(uint32_t rgb) {
    return _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(rgb)), _mm256_setzero_si256());
}

// Eight pixels d toward srcLo/srcHi (the 16-bit lanes of pixels 0, 1 and 4, 5 / 2, 3 and 6, 7, as the
// in-lane unpacks give them) by weights 0..256, one in each 32-bit lane.
GLOAM_WIDE inline __m256i blendOct(__m256i d, __m256i srcLo, __m256i srcHi, __m256i w32) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(256);
    const __m256i both = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
    const __m256i wlo = _mm256_unpacklo_epi32(both, both), whi = _mm256_unpackhi_epi32(both, both);
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(srcLo, wlo),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, wlo))),
        8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(srcHi, whi),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, whi))),
        8);
    return _mm256_packus_epi16(lo, hi);
}

GLOAM_WIDE inline __m256i addOct(__m256i d, __m256i src, __m256i w32) {
    const __m256i both = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(src, _mm256_unpacklo_epi32(both, both)), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(src, _mm256_unpackhi_epi32(both, both)), 8);
    return _mm256_adds_epu8(d, _mm256_packus_epi16(lo, hi));
}

GLOAM_WIDE inline __m256i blendConstOct(__m256i d, __m256i srcW, __m256i inv) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv), srcW), 8);
    const __m256i hi =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv), srcW), 8);
    return _mm256_packus_epi16(lo, hi);
}

GLOAM_WIDE inline __m256i scaleBy255Oct(__m256i a, __m256i k) {
    const __m256i x = _mm256_mullo_epi16(a, k);
    return _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(1)), _mm256_srli_epi32(x, 8)), 8);
}

GLOAM_WIDE inline bool allZero(__m256i v) {
    return _mm256_testz_si256(v, v) != 0;
}

GLOAM_WIDE inline bool allEqual(__m256i a, __m256i b) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1;
}

GLOAM_WIDE inline __m256i loadOct(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

GLOAM_WIDE inline void storeOct(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

GLOAM_WIDE int blendRowWide(uint32_t* p, int n, uint32_t rgb, uint32_t w) {
    const __m256i src = _mm256_mullo_epi16(widen8(rgb), _mm256_set1_epi16(static_cast<short>(w)));
    const __m256i inv = _mm256_set1_epi16(static_cast<short>(256 - w));
    int i = 0;
    for (; i + 8 <= n; i += 8) storeOct(p + i, blendConstOct(loadOct(p + i), src, inv));
    return i;
}

GLOAM_WIDE int addRowWide(uint32_t* p, int n, uint32_t rgb, uint32_t w) {
    const __m256i src = widen8(rgb), w8 = _mm256_set1_epi32(static_cast<int>(w));
    int i = 0;
    for (; i + 8 <= n; i += 8) storeOct(p + i, addOct(loadOct(p + i), src, w8));
    return i;
}

template <bool Add>
GLOAM_WIDE int weightedRowWide(uint32_t* p, int n, uint32_t rgb, const uint16_t* w) {
    const __m256i src = widen8(rgb);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i w16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
        if (_mm_testz_si128(w16, w16)) continue;
        const __m256i w32 = _mm256_cvtepu16_epi32(w16), d = loadOct(p + i);
        storeOct(p + i, Add ? addOct(d, src, w32) : blendOct(d, src, src, w32));
    }
    return i;
}

GLOAM_WIDE int coverRowWide(uint32_t* p, const uint32_t* cov, int n, uint32_t rgb, uint32_t ca) {
    const __m256i src = widen8(rgb), solid = _mm256_set1_epi32(static_cast<int>(rgb));
    const __m256i opaque = _mm256_set1_epi32(255), alpha = _mm256_set1_epi32(static_cast<int>(ca));
    const __m256i srcFull = _mm256_mullo_epi16(src, _mm256_set1_epi16(static_cast<short>(weight(ca))));
    const __m256i inv = _mm256_set1_epi16(static_cast<short>(256 - weight(ca)));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i a = _mm256_srli_epi32(loadOct(cov + i), 24);
        if (allZero(a)) continue;
        if (allEqual(a, opaque)) {
            storeOct(p + i, ca == 255 ? solid : blendConstOct(loadOct(p + i), srcFull, inv));
            continue;
        }
        const __m256i x = scaleBy255Oct(a, alpha);
        storeOct(p + i, blendOct(loadOct(p + i), src, src, _mm256_add_epi32(x, _mm256_srli_epi32(x, 7))));
    }
    return i;
}

GLOAM_WIDE int composeRowWide(uint32_t* out, const uint32_t* in, int n, uint32_t fade) {
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(255);
    const __m256i vfade = _mm256_set1_epi32(static_cast<int>(fade));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = loadOct(in + i);
        __m256i a = _mm256_srli_epi32(s, 24);
        if (fade != 255) a = scaleBy255Oct(a, vfade);
        if (allZero(a)) continue;
        if (allEqual(a, opaque)) {
            storeOct(out + i, s);
            continue;
        }
        a = _mm256_add_epi32(a, _mm256_srli_epi32(a, 7));
        storeOct(out + i,
                 blendOct(loadOct(out + i), _mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero), a));
    }
    return i;
}

#endif

// One colour over a row at weight w (0..256).
void blendRow(uint32_t* p, int n, uint32_t rgb, uint32_t w) {
    int i = 0;
#if defined(GLOAM_RASTER_WIDE)
    if (rasterWide) i = blendRowWide(p, n, rgb, w);
#endif
#if defined(__SSE2__)
    const __m128i src = _mm_mullo_epi16(widen(rgb), _mm_set1_epi16(static_cast<short>(w)));
    const __m128i inv = _mm_set1_epi16(static_cast<short>(256 - w));
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        _mm_storeu_si128(q, blendConstQuad(_mm_loadu_si128(q), src, inv));
    }
#endif
    for (; i < n; ++i) p[i] = blendPixel(p[i], rgb, w);
}

// Texels with their own alpha (0xAARRGGBB) over a row, that alpha scaled by fade (0..255, 255 none: an image
// fading in or out needs no faded copy of its texels).
void composeRow(uint32_t* out, const uint32_t* in, int n, uint32_t fade = 255) {
    int i = 0;
#if defined(GLOAM_RASTER_WIDE)
    if (rasterWide) i = composeRowWide(out, in, n, fade);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256), opaque = _mm_set1_epi32(255);
    const __m128i vfade = _mm_set1_epi32(static_cast<int>(fade));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i a = _mm_srli_epi32(s, 24);
        if (fade != 255) a = scaleBy255(a, vfade);
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero));
        if (mask == 0xFFFF) continue;  // all four transparent
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), s);
            continue;
        }
        a = _mm_add_epi32(a, _mm_srli_epi32(a, 7));    // weights 0..256
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));    // each in both halves of its lane
        const __m128i wlo = _mm_unpacklo_epi32(a, a);  // pixels 0, 1: four lanes each
        const __m128i whi = _mm_unpackhi_epi32(a, a);  // pixels 2, 3
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), wlo),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, wlo))),
            8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), whi),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, whi))),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = (in[i] >> 24) * fade / 255;
        if (a == 0) continue;
        out[i] = a == 255 ? in[i] : blendPixel(out[i], in[i] & 0xFFFFFFu, weight(a));
    }
}

// Kept inline: the rows' last pixels and the per-pixel paths call it once a pixel.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline uint32_t
addPixel(uint32_t dst, uint32_t rgb, uint32_t w) {
    const uint32_t r = std::min<uint32_t>(255, ((dst >> 16) & 0xFF) + ((((rgb >> 16) & 0xFF) * w) >> 8));
    const uint32_t g = std::min<uint32_t>(255, ((dst >> 8) & 0xFF) + ((((rgb >> 8) & 0xFF) * w) >> 8));
    const uint32_t b = std::min<uint32_t>(255, (dst & 0xFF) + (((rgb & 0xFF) * w) >> 8));
    return (r << 16) | (g << 8) | b;
}

// One colour over a row at a weight per pixel (0..256 each), blended or added.
template <bool Add>
void weightedRow(uint32_t* p, int n, uint32_t rgb, const uint16_t* w) {
    int i = 0;
#if defined(GLOAM_RASTER_WIDE)
    if (rasterWide) i = weightedRowWide<Add>(p, n, rgb, w);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), src = widen(rgb);
    for (; i + 4 <= n; i += 4) {
        const __m128i w4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(w4, zero)) == 0xFFFF) continue;
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i d = _mm_loadu_si128(q);
        _mm_storeu_si128(q, Add ? addQuad(d, src, w4) : blendQuad(d, src, w4));
    }
#endif
    for (; i < n; ++i)
        if (w[i] > 0) p[i] = Add ? addPixel(p[i], rgb, w[i]) : blendPixel(p[i], rgb, w[i]);
}

// One colour over a row at the coverage held in the alpha of each texel, scaled by alpha ca (0..255): the
// rounded shapes of the UI. Four pixels at a time, their weights worked out in the vector lanes.
void coverRow(uint32_t* p, const uint32_t* cov, int n, uint32_t rgb, uint32_t ca) {
    int i = 0;
#if defined(GLOAM_RASTER_WIDE)
    if (rasterWide) i = coverRowWide(p, cov, n, rgb, ca);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), src = widen(rgb);
    const __m128i solid = _mm_set1_epi32(static_cast<int>(rgb));
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(ca));
    const __m128i srcFull = _mm_mullo_epi16(src, _mm_set1_epi16(static_cast<short>(weight(ca))));
    const __m128i inv = _mm_set1_epi16(static_cast<short>(256 - weight(ca)));
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cov + i)), 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xFFFF) {
            // Inside the shape: the colour's own alpha, one weight for all four.
            _mm_storeu_si128(q, ca == 255 ? solid : blendConstQuad(_mm_loadu_si128(q), srcFull, inv));
            continue;
        }
        const __m128i x = scaleBy255(a, alpha);
        const __m128i w = _mm_add_epi32(x, _mm_srli_epi32(x, 7));
        _mm_storeu_si128(q, blendQuad(_mm_loadu_si128(q), src, _mm_packs_epi32(w, w)));
    }
#endif
    for (; i < n; ++i)
        if (const uint32_t a = (cov[i] >> 24) * ca / 255; a > 0) p[i] = blendPixel(p[i], rgb, weight(a));
}

// One colour added to a row at weight w (0..256), each channel saturating at 255.
void addRow(uint32_t* p, int n, uint32_t rgb, uint32_t w) {
    int i = 0;
#if defined(GLOAM_RASTER_WIDE)
    if (rasterWide) i = addRowWide(p, n, rgb, w);
#endif
#if defined(__SSE2__)
    const __m128i src = widen(rgb), w4 = _mm_set1_epi16(static_cast<short>(w));
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        _mm_storeu_si128(q, addQuad(_mm_loadu_si128(q), src, w4));
    }
#endif
    for (; i < n; ++i) p[i] = addPixel(p[i], rgb, w);
}

// One pixel of colour rgb at alpha a (0..255) by the blend mode.
inline void plot(uint32_t& p, uint32_t rgb, uint32_t a, BlendMode blend) {
    if (blend == BlendMode::Opaque || (blend == BlendMode::Alpha && a >= 255))
        p = rgb;
    else if (a > 0)
        p = blend == BlendMode::Additive ? addPixel(p, rgb, weight(a)) : blendPixel(p, rgb, weight(a));
}

inline uint32_t packRgb(SDL_Color c) {
    return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}

// First pixel whose centre is at or right of x: the covered pixels of [a, b) are first(a) .. first(b)-1.
// Called a few times for every row of every shape, so kept inline even in a crowded translation unit.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline int
first(float x) {
    // ceil without the library call: truncation rounds towards zero, one up when it fell below.
    const float v = math::clampFinite(x, -kFarPixel, kFarPixel) - 0.5f;
    const int t = static_cast<int>(v);
    return t + (static_cast<float>(t) < v ? 1 : 0);
}

#if defined(GLOAM_RASTER_WIDE)
// x on an edge (x at its top, its top, change per row) at the row centres yc.
GLOAM_WIDE inline __m256 edgeAtRows(const float* e, __m256 yc) {
    return _mm256_add_ps(_mm256_set1_ps(e[0]),
                         _mm256_mul_ps(_mm256_sub_ps(yc, _mm256_set1_ps(e[1])), _mm256_set1_ps(e[2])));
}

// first() in eight lanes.
GLOAM_WIDE inline __m256i firstOct(__m256 x) {
    const __m256 v =
        _mm256_sub_ps(_mm256_min_ps(_mm256_max_ps(x, _mm256_set1_ps(-kFarPixel)), _mm256_set1_ps(kFarPixel)),
                      _mm256_set1_ps(0.5f));
    const __m256i t = _mm256_cvttps_epi32(v);
    // One up where truncation fell below: the comparison's lanes are -1 there.
    return _mm256_sub_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(t), v, _CMP_LT_OQ)));
}

// Eight rows' crossings of a flat polygon's two edges a and b from row y down: the first covered pixel and
// the one past the last, worked out as the row loop does them, into xs and xe. Gives a bit for each row that
// covers anything.
GLOAM_WIDE int flatCrossingsWide(const float* a, const float* b, int y, int* xs, int* xe) {
    const __m256i rows = _mm256_add_epi32(_mm256_set1_epi32(y), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256 yc = _mm256_add_ps(_mm256_cvtepi32_ps(rows), _mm256_set1_ps(0.5f));
    const __m256 xa = edgeAtRows(a, yc), xb = edgeAtRows(b, yc);
    // min and max with their operands in the order that picks as std::min and std::max do.
    const __m256 xl = _mm256_min_ps(xb, xa), xr = _mm256_max_ps(xb, xa);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(xs), firstOct(xl));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(xe), firstOct(xr));
    return _mm256_movemask_ps(_mm256_cmp_ps(xr, xl, _CMP_GT_OQ));
}

// A bit for each lane holding neither an infinity nor NaN.
GLOAM_WIDE inline int finiteLanes(__m256 a) {
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    return _mm256_movemask_ps(_mm256_cmp_ps(
        _mm256_and_ps(a, magnitude), _mm256_set1_ps(std::numeric_limits<float>::infinity()), _CMP_LT_OQ));
}

// A polygon of at most eight vertices in one colour, the faces of meshes that are nearly all of a frame:
// mostly triangles a few pixels across, so what costs is the setup and the handling of each row, not the
// pixels. Its vertices are read once into lanes, its edges made in lanes as forEachEdgeDownwards makes them,
// and its rows taken eight at a time: at each row the leftmost and rightmost crossing of the edges that
// cross it, which are the very ones the band walk picks, from the same arithmetic. A row of up to eight
// pixels is one eight-pixel load and store, its pixels outside the row written back as they were.
// Gives false, having drawn nothing, for what it leaves to the general walk: colours that differ, and
// coordinates or slopes that are not finite (whose crossings could be NaN, where the order in which the
// band walk compares them would matter).
GLOAM_WIDE bool flatPolygonWide(uint32_t* pixels, size_t pitch, const SDL_Rect& clip, const SDL_Vertex* v,
                                int n, BlendMode blend) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), one = _mm256_set1_epi32(1);
    const __m256i count = _mm256_set1_epi32(n);
    // Lanes past the last vertex repeat it, so every read stays inside the polygon's vertices. Loaded one by
    // one: on the processors measured that beat gathering them.
    const SDL_Vertex* q[8];
    for (int i = 0; i < 8; ++i) q[i] = &v[std::min(i, n - 1)];
    auto colourWord = [](const SDL_Vertex* c) {
        uint32_t word;
        std::memcpy(&word, &c->color, sizeof word);
        return static_cast<int>(word);
    };
    const __m256i colours =
        _mm256_setr_epi32(colourWord(q[0]), colourWord(q[1]), colourWord(q[2]), colourWord(q[3]),
                          colourWord(q[4]), colourWord(q[5]), colourWord(q[6]), colourWord(q[7]));
    const __m256 vx = _mm256_setr_ps(q[0]->position.x, q[1]->position.x, q[2]->position.x, q[3]->position.x,
                                     q[4]->position.x, q[5]->position.x, q[6]->position.x, q[7]->position.x);
    const __m256 vy = _mm256_setr_ps(q[0]->position.y, q[1]->position.y, q[2]->position.y, q[3]->position.y,
                                     q[4]->position.y, q[5]->position.y, q[6]->position.y, q[7]->position.y);
    if (!allEqual(colours, _mm256_permutevar8x32_epi32(colours, _mm256_setzero_si256()))) return false;
    // Edge i runs from vertex i to the next, taken top to bottom.
    const __m256i after = _mm256_add_epi32(lane, one);
    const __m256i next = _mm256_and_si256(after, _mm256_cmpgt_epi32(count, after));
    const __m256 xn = _mm256_permutevar8x32_ps(vx, next), yn = _mm256_permutevar8x32_ps(vy, next);
    const __m256 down = _mm256_cmp_ps(vy, yn, _CMP_GT_OQ);
    const __m256 top = _mm256_blendv_ps(vy, yn, down), bottom = _mm256_blendv_ps(yn, vy, down);
    const __m256 xTop = _mm256_blendv_ps(vx, xn, down), xBottom = _mm256_blendv_ps(xn, vx, down);
    const __m256 h = _mm256_sub_ps(bottom, top);
    const __m256 dx = _mm256_div_ps(_mm256_sub_ps(xBottom, xTop), h);
    const int laneBits = (1 << n) - 1;
    const int edges = _mm256_movemask_ps(_mm256_cmp_ps(h, _mm256_setzero_ps(), _CMP_GT_OQ)) & laneBits;
    const __m256 infinity = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    if ((finiteLanes(vx) & finiteLanes(vy)) != 0xFF || (finiteLanes(dx) & edges) != edges) return false;
    if (__builtin_popcount(static_cast<unsigned>(edges)) < 2) return true;

    // The rows from the topmost vertex's to the bottommost's: first() keeps the order of what it is given.
    const __m256i vertexRows = firstOct(vy);
    __m128i lo = _mm_min_epi32(_mm256_castsi256_si128(vertexRows), _mm256_extracti128_si256(vertexRows, 1));
    __m128i hi = _mm_max_epi32(_mm256_castsi256_si128(vertexRows), _mm256_extracti128_si256(vertexRows, 1));
    lo = _mm_min_epi32(lo, _mm_shuffle_epi32(lo, 0x4E));
    hi = _mm_max_epi32(hi, _mm_shuffle_epi32(hi, 0x4E));
    lo = _mm_min_epi32(lo, _mm_shuffle_epi32(lo, 0xB1));
    hi = _mm_max_epi32(hi, _mm_shuffle_epi32(hi, 0xB1));
    const int y0 = std::max(clip.y, _mm_cvtsi128_si32(lo));
    const int y1 = std::min(clip.y + clip.h, _mm_cvtsi128_si32(hi));
    if (y1 <= y0) return true;

    // The colour's bytes as they lie in memory, r in the lowest: as a pixel, r goes to the third.
    const uint32_t word = static_cast<uint32_t>(_mm256_extract_epi32(colours, 0));
    const uint32_t alpha = word >> 24;
    const uint32_t flat = ((word & 0xFFu) << 16) | (word & 0xFF00u) | ((word >> 16) & 0xFFu);
    const bool fill = blend == BlendMode::Opaque || (blend == BlendMode::Alpha && alpha >= 255);
    if (!fill && alpha == 0) return true;
    const uint32_t w = weight(alpha);
    const __m256i solid = _mm256_set1_epi32(static_cast<int>(flat)), src = widen8(flat);
    const __m256i addWeight = _mm256_set1_epi32(static_cast<int>(w));
    const __m256i srcW = _mm256_mullo_epi16(src, _mm256_set1_epi16(static_cast<short>(w)));
    const __m256i inv = _mm256_set1_epi16(static_cast<short>(256 - w));

    alignas(32) float edgeX[8], edgeTop[8], edgeDx[8];
    alignas(32) int row0[8], row1[8], xs[8], xe[8];
    _mm256_store_ps(edgeX, xTop);
    _mm256_store_ps(edgeTop, top);
    _mm256_store_ps(edgeDx, dx);
    _mm256_store_si256(reinterpret_cast<__m256i*>(row0), firstOct(top));
    _mm256_store_si256(reinterpret_cast<__m256i*>(row1), firstOct(bottom));
    const int cx0 = clip.x, cx1 = clip.x + clip.w;
    const __m256i left = _mm256_set1_epi32(cx0), right = _mm256_set1_epi32(cx1);
    const __m256 none = _mm256_set1_ps(-std::numeric_limits<float>::infinity());
    for (int y = y0; y < y1; y += 8) {
        const __m256i rows = _mm256_add_epi32(_mm256_set1_epi32(y), lane);
        const __m256 yc = _mm256_add_ps(_mm256_cvtepi32_ps(rows), _mm256_set1_ps(0.5f));
        __m256 xl = infinity, xr = none;
        for (int m = edges; m != 0; m &= m - 1) {
            const int k = __builtin_ctz(static_cast<unsigned>(m));
            const __m256 crosses = _mm256_castsi256_ps(
                _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(row0[k]), rows),
                                    _mm256_cmpgt_epi32(_mm256_set1_epi32(row1[k]), rows)));
            const float e[3] = {edgeX[k], edgeTop[k], edgeDx[k]};
            const __m256 xk = edgeAtRows(e, yc);
            xl = _mm256_min_ps(xl, _mm256_blendv_ps(infinity, xk, crosses));
            xr = _mm256_max_ps(xr, _mm256_blendv_ps(none, xk, crosses));
        }
        // Clipped, a row is drawn when anything of it is left; nothing is when its crossings are not apart.
        const __m256i from = _mm256_max_epi32(firstOct(xl), left), to = _mm256_min_epi32(firstOct(xr), right);
        int shown = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(to, from)));
        if (y1 - y < 8) shown &= (1 << (y1 - y)) - 1;
        if (shown == 0) continue;
        _mm256_store_si256(reinterpret_cast<__m256i*>(xs), from);
        _mm256_store_si256(reinterpret_cast<__m256i*>(xe), to);
        for (; shown != 0; shown &= shown - 1) {
            const int k = __builtin_ctz(static_cast<unsigned>(shown));
            uint32_t* p = pixels + static_cast<size_t>(y + k) * pitch + xs[k];
            const int len = xe[k] - xs[k];
            if (len <= 8 && xs[k] + 8 <= cx1) {
                const __m256i d = loadOct(p), mine = _mm256_cmpgt_epi32(_mm256_set1_epi32(len), lane);
                __m256i out = solid;
                if (!fill) {
                    out = blend == BlendMode::Additive ? addOct(d, src, addWeight)
                                                       : blendConstOct(d, srcW, inv);
                    // The row kernels keep the unused top byte in their groups of four and clear it in the
                    // single pixels after them: so here, so that the words match as well as the colours.
                    out = _mm256_and_si256(
                        out, _mm256_or_si256(_mm256_set1_epi32(0x00FFFFFF),
                                             _mm256_cmpgt_epi32(_mm256_set1_epi32(len & ~3), lane)));
                }
                storeOct(p, _mm256_blendv_epi8(d, out, mine));
            } else if (fill) {
                fillRow(p, len, flat);
            } else if (blend == BlendMode::Additive) {
                addRow(p, len, flat, w);
            } else {
                blendRow(p, len, flat, w);
            }
        }
    }
    return true;
}
#endif

// Pixels 0xAARRGGBB stepping from a colour by a step per pixel, each channel 16.16 fixed point in the order
// r, g, b, a, rounding already added in. The caller keeps every channel within 0..255 along the row.
void interpolateRow(uint32_t* out, int n, const std::array<int32_t, 4>& from,
                    const std::array<int32_t, 4>& by) {
#if defined(__SSE2__)
    // Lanes b, g, r, a: packed down they land as the bytes of one 0xAARRGGBB pixel.
    __m128i c = _mm_setr_epi32(from[2], from[1], from[0], from[3]);
    const __m128i d = _mm_setr_epi32(by[2], by[1], by[0], by[3]);
    for (int i = 0; i < n; ++i, c = _mm_add_epi32(c, d)) {
        const __m128i v = _mm_srai_epi32(c, 16);
        const __m128i w = _mm_packs_epi32(v, v);
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
    }
#else
    std::array<int32_t, 4> c = from;
    for (int i = 0; i < n; ++i) {
        uint32_t px = 0;
        for (int k = 0; k < 4; ++k) {
            px |= static_cast<uint32_t>(std::clamp(c[k] >> 16, 0, 255)) << (k == 3 ? 24 : 16 - 8 * k);
            c[k] += by[k];
        }
        out[i] = px;
    }
#endif
}

inline uint8_t channel(float v) {
    return static_cast<uint8_t>(math::clampFinite(v, 0.0f, 255.0f) + 0.5f);
}

inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

Raster::Raster(uint32_t* pixels, int width, int height, int pitch)
    : pixels_(pixels), width_(std::max(0, width)), height_(std::max(0, height)), pitch_(pitch) {
    setClip(nullptr);
}

void Raster::setClip(const SDL_Rect* clip) {
    const SDL_Rect whole{0, 0, width_, height_};
    if (!clip) {
        clip_ = whole;
        return;
    }
    if (!SDL_IntersectRect(clip, &whole, &clip_)) clip_ = {0, 0, 0, 0};
}

void Raster::clear(SDL_Color c) {
    const uint32_t rgb = packRgb(c);
    for (int y = 0; y < height_; ++y) fillRow(at(0, y), width_, rgb);
}

void Raster::span(int y0, int y1, int x0, int x1, uint32_t rgb, int alpha, BlendMode blend) {
    x0 = std::max(x0, clip_.x);
    x1 = std::min(x1, clip_.x + clip_.w);
    y0 = std::max(y0, clip_.y);
    y1 = std::min(y1, clip_.y + clip_.h);
    if (x1 <= x0 || y1 <= y0) return;
    // Clipped and the kernel chosen once for all the rows: a piece of a rectangle is often a single row.
    uint32_t* p = at(x0, y0);
    const int n = x1 - x0;
    if (blend == BlendMode::Opaque || (blend == BlendMode::Alpha && alpha >= 255)) {
        for (int y = y0; y < y1; ++y, p += pitch_) fillRow(p, n, rgb);
        return;
    }
    if (alpha <= 0) return;
    const uint32_t w = weight(static_cast<uint32_t>(alpha));
    if (blend == BlendMode::Additive) {
        for (int y = y0; y < y1; ++y, p += pitch_) addRow(p, n, rgb, w);
        return;
    }
    for (int y = y0; y < y1; ++y, p += pitch_) blendRow(p, n, rgb, w);
}

void Raster::fillRect(const SDL_Rect& r, SDL_Color c, BlendMode blend) {
    span(r.y, r.y + r.h, r.x, r.x + r.w, packRgb(c), c.a, blend);
}

void Raster::fillRect(float x0, float y0, float x1, float y1, SDL_Color c, BlendMode blend) {
    if (!(x1 > x0) || !(y1 > y0)) return;
    const int ix0 = first(x0), ix1 = first(x1), iy0 = first(y0), iy1 = first(y1);
    fillRect(SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0}, c, blend);
}

namespace {

// Texels 0xAARRGGBB added to a row, each at its own alpha: the pixels plot() gives them one by one.
void addTexelRow(uint32_t* p, const uint32_t* in, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), rgbMask = _mm_set1_epi32(0xFFFFFF);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i w = _mm_srli_epi32(s, 24);
        w = _mm_add_epi32(w, _mm_srli_epi32(w, 7));  // weights 0..256
        w = _mm_or_si128(w, _mm_slli_epi32(w, 16));  // each in both halves of its lane
        const __m128i c = _mm_and_si128(s, rgbMask);
        const __m128i lo =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi32(w, w)), 8);
        const __m128i hi =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi32(w, w)), 8);
        __m128i* out = reinterpret_cast<__m128i*>(p + i);
        const __m128i d = _mm_and_si128(_mm_loadu_si128(out), rgbMask);
        _mm_storeu_si128(out, _mm_adds_epu8(d, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < n; ++i) plot(p[i], in[i] & 0xFFFFFFu, in[i] >> 24, BlendMode::Additive);
}

// The edges of a polygon of a few vertices (the faces of meshes, nearly all that is drawn) and its bands
// fit on the stack; more take vectors kept from call to call.
constexpr int kFewVertices = 8;

}  // namespace

void Raster::fillPolygon(const SDL_Vertex* v, int n, BlendMode blend) {
    if (n < 3 || !valid()) return;
#if defined(GLOAM_RASTER_WIDE)
    if (rasterWide && n <= kFewVertices &&
        flatPolygonWide(pixels_, static_cast<size_t>(pitch_), clip_, v, n, blend))
        return;
#endif
    // Each edge is taken top to bottom whichever polygon it belongs to, so two polygons sharing it compute
    // the very same crossings. An edge covers the rows whose centres lie in [top, bottom).
    struct Edge {
        float top, bottom, x, dx;  // x at the top, change per row
        int row0, row1;            // the rows [row0, row1) whose centres lie in [top, bottom)
        std::array<float, 4> c, dc;
    };
    thread_local std::vector<Edge> manyEdges;
    thread_local std::vector<int> manyBands;
    thread_local std::vector<const Edge*> manyActive;
    thread_local std::vector<uint16_t> weights;
    thread_local std::vector<uint32_t> texels;
    std::array<Edge, kFewVertices> fewEdges;
    std::array<int, 2 * kFewVertices + 2> fewBands;
    std::array<const Edge*, kFewVertices> fewActive;
    Edge* edges = fewEdges.data();
    int* bands = fewBands.data();
    const Edge** active = fewActive.data();
    if (n > kFewVertices) {
        manyEdges.resize(static_cast<size_t>(n));
        manyBands.resize(2 * static_cast<size_t>(n) + 2);
        manyActive.resize(static_cast<size_t>(n));
        edges = manyEdges.data();
        bands = manyBands.data();
        active = manyActive.data();
    }
    int edgeCount = 0;
    // Each colour's four bytes as one word, the bits where any differs from the first's gathered without a
    // branch: most polygons are one colour, and testing channel by channel cost more than the rest of a
    // small face's setup.
    auto colourBits = [](SDL_Color c) {
        return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
    };
    const uint32_t firstColour = colourBits(v[0].color);
    uint32_t differ = 0;
    for (int i = 1; i < n; ++i) differ |= colourBits(v[i].color) ^ firstColour;
    const bool uniform = differ == 0, sameRgb = (differ & 0xFFFFFFu) == 0;
    float minY = 0, maxY = 0;
    forEachEdgeDownwards(v, n, minY, maxY, [&](const SDL_Vertex& upper, const SDL_Vertex& lower, float h) {
        const SDL_Vertex* a = &upper;
        const SDL_Vertex* b = &lower;
        Edge& e = edges[edgeCount++];
        e.top = a->position.y;
        e.bottom = b->position.y;
        e.row0 = first(e.top);
        e.row1 = first(e.bottom);
        e.x = a->position.x;
        e.dx = (b->position.x - a->position.x) / h;
        if (!uniform) {
            const std::array<float, 4> ca{float(a->color.r), float(a->color.g), float(a->color.b),
                                          float(a->color.a)};
            const std::array<float, 4> cb{float(b->color.r), float(b->color.g), float(b->color.b),
                                          float(b->color.a)};
            for (int k = 0; k < 4; ++k) {
                e.c[k] = ca[k];
                e.dc[k] = (cb[k] - ca[k]) / h;
            }
        }
    });
    if (!(maxY > minY) || edgeCount < 2) return;
    const int y0 = std::max(clip_.y, first(minY));
    const int y1 = std::min(clip_.y + clip_.h, first(maxY));
    if (y1 <= y0) return;
    const uint32_t flat = packRgb(v[0].color);
    const int cx0 = clip_.x, cx1 = clip_.x + clip_.w;
    // A flat polygon's rows are spans of its one colour, painted as span() paints them with what span()
    // would work out again for every row worked out once: the rows all lie within the clip's.
    const int flatAlpha = v[0].color.a;
    const bool flatFill = blend == BlendMode::Opaque || (blend == BlendMode::Alpha && flatAlpha >= 255);
    if (uniform && !flatFill && flatAlpha <= 0) return;
    const uint32_t flatWeight = weight(static_cast<uint32_t>(std::max(0, flatAlpha)));
    auto flatRow = [&](int y, int xs, int xe) {
        xs = std::max(xs, cx0);
        xe = std::min(xe, cx1);
        if (xe <= xs) return;
        uint32_t* p = at(xs, y);
        if (flatFill)
            fillRow(p, xe - xs, flat);
        else if (blend == BlendMode::Additive)
            addRow(p, xe - xs, flat, flatWeight);
        else
            blendRow(p, xe - xs, flat, flatWeight);
    };
    // The rows fall into bands between the edges' first and last rows; within a band the same edges cross
    // every row, so they are gathered once a band instead of tested for every row.
    int bandCount = 0;
    bands[bandCount++] = y0;
    bands[bandCount++] = y1;
    for (int k = 0; k < edgeCount; ++k) {
        const Edge& e = edges[k];
        if (e.row0 > y0 && e.row0 < y1) bands[bandCount++] = e.row0;
        if (e.row1 > y0 && e.row1 < y1) bands[bandCount++] = e.row1;
    }
    std::sort(bands, bands + bandCount);
    bandCount = static_cast<int>(std::unique(bands, bands + bandCount) - bands);
    for (int band = 0; band + 1 < bandCount; ++band) {
        const int bandStart = bands[band], bandEnd = bands[band + 1];
        int activeCount = 0;
        // Gathered without a branch (every edge is written, only those crossing the band are kept): which
        // edges cross which band follows no pattern the processor could learn.
        for (int k = 0; k < edgeCount; ++k) {
            active[activeCount] = &edges[k];
            activeCount += edges[k].row0 <= bandStart && edges[k].row1 >= bandEnd;
        }
        if (activeCount < 2) continue;
        if (uniform && activeCount == 2) {
            // The usual case, a flat-coloured convex polygon: two crossings a row, the left one filled from.
            const Edge &a = *active[0], &b = *active[1];
            int y = bandStart;
#if defined(GLOAM_RASTER_WIDE)
            if (rasterWide && bandEnd - bandStart >= 8) {
                const float ea[3] = {a.x, a.top, a.dx}, eb[3] = {b.x, b.top, b.dx};
                int xs[8], xe[8];
                for (; y + 8 <= bandEnd; y += 8) {
                    const int rows = flatCrossingsWide(ea, eb, y, xs, xe);
                    for (int k = 0; k < 8; ++k)
                        if (rows & (1 << k)) flatRow(y + k, xs[k], xe[k]);
                }
            }
#endif
            for (; y < bandEnd; ++y) {
                const float yc = static_cast<float>(y) + 0.5f;
                const float xa = a.x + (yc - a.top) * a.dx, xb = b.x + (yc - b.top) * b.dx;
                const float xl = std::min(xa, xb), xr = std::max(xa, xb);
                if (xr > xl) flatRow(y, first(xl), first(xr));
            }
            continue;
        }
        for (int y = bandStart; y < bandEnd; ++y) {
            const float yc = static_cast<float>(y) + 0.5f;
            float xl = std::numeric_limits<float>::infinity(), xr = -xl;
            const Edge *le = nullptr, *re = nullptr;
            for (int k = 0; k < activeCount; ++k) {
                const Edge* e = active[k];
                const float x = e->x + (yc - e->top) * e->dx;
                if (x < xl) xl = x, le = e;
                if (x > xr) xr = x, re = e;
            }
            if (!(xr > xl)) continue;
            const int xs = first(xl), xe = first(xr);
            if (uniform) {
                flatRow(y, xs, xe);
                continue;
            }
            // Colour interpolated along the two edges, then across the row.
            std::array<float, 4> cl, step;
            const float inv = 1.0f / (xr - xl);
            for (int k = 0; k < 4; ++k) {
                cl[k] = le->c[k] + (yc - le->top) * le->dc[k];
                const float cr = re->c[k] + (yc - re->top) * re->dc[k];
                step[k] = (cr - cl[k]) * inv;
            }
            const int s0 = std::max(xs, cx0), s1 = std::min(xe, cx1);
            if (s1 <= s0) continue;
            const float t0 = static_cast<float>(s0) + 0.5f - xl;
            std::array<float, 4> c;
            for (int k = 0; k < 4; ++k) c[k] = cl[k] + step[k] * t0;
            uint32_t* p = at(s0, y);
            if (sameRgb) {
                // Only the opacity changes across the polygon (a halo or a shadow fading to its rim): one
                // colour, one interpolated channel in fixed point, blended four pixels at a time.
                if (blend == BlendMode::Opaque) {
                    fillRow(p, s1 - s0, flat);
                    continue;
                }
                int32_t a = static_cast<int32_t>(math::clampFinite(c[3], 0.0f, 255.0f) * 65536.0f);
                const int32_t da =
                    static_cast<int32_t>(math::clampFinite(step[3], -255.0f, 255.0f) * 65536.0f);
                weights.resize(static_cast<size_t>(s1 - s0));
                for (uint16_t& w : weights) {
                    w = static_cast<uint16_t>(
                        weight(static_cast<uint32_t>(std::clamp(a + 32768, 0, 255 << 16) >> 16)));
                    a += da;
                }
                weightedSpan(y, s0, s1 - s0, flat, weights.data(), blend);
                continue;
            }
            // The row's first and last pixels hold colours inside the polygon's own; the pixels between step
            // evenly from one to the other in fixed point, built into a row of 0xAARRGGBB and blended whole.
            const int count = s1 - s0;
            std::array<int32_t, 4> from, by;
            for (int k = 0; k < 4; ++k) {
                const float last = c[k] + step[k] * static_cast<float>(count - 1);
                from[k] = static_cast<int32_t>(math::clampFinite(c[k], 0.0f, 255.0f) * 65536.0f) + 32768;
                const int32_t to =
                    static_cast<int32_t>(math::clampFinite(last, 0.0f, 255.0f) * 65536.0f) + 32768;
                by[k] = count > 1 ? (to - from[k]) / (count - 1) : 0;
            }
            texels.resize(static_cast<size_t>(count));
            interpolateRow(texels.data(), count, from, by);
            if (blend == BlendMode::Alpha) {
                composeRow(p, texels.data(), count);
            } else if (blend == BlendMode::Additive) {
                addTexelRow(p, texels.data(), count);
            } else {
                for (int i = 0; i < count; ++i) p[i] = texels[i] & 0xFFFFFFu;
            }
        }
    }
}

void Raster::fillTriangles(const SDL_Vertex* v, int vertexCount, const int* indices, int indexCount,
                           const RasterImage* image) {
    if (!valid()) return;
    const int count = indices ? indexCount : vertexCount;
    if (image && image->empty()) image = nullptr;
    for (int k = 0; k + 2 < count; k += 3) {
        const int i0 = indices ? indices[k] : k, i1 = indices ? indices[k + 1] : k + 1,
                  i2 = indices ? indices[k + 2] : k + 2;
        if (std::min({i0, i1, i2}) < 0 || std::max({i0, i1, i2}) >= vertexCount) continue;
        const SDL_Vertex* t[3] = {&v[i0], &v[i1], &v[i2]};
        if (!image) {
            SDL_Vertex tri[3] = {*t[0], *t[1], *t[2]};
            fillPolygon(tri, 3, BlendMode::Alpha);
            continue;
        }
        // Barycentric weights at each pixel centre of the triangle's box.
        const float x0 = t[0]->position.x, y0 = t[0]->position.y;
        const float ex1 = t[1]->position.x - x0, ey1 = t[1]->position.y - y0;
        const float ex2 = t[2]->position.x - x0, ey2 = t[2]->position.y - y0;
        const float area = ex1 * ey2 - ex2 * ey1;
        if (!(std::abs(area) > 1e-6f)) continue;
        const float minX = std::min({x0, t[1]->position.x, t[2]->position.x});
        const float maxX = std::max({x0, t[1]->position.x, t[2]->position.x});
        const float minY = std::min({y0, t[1]->position.y, t[2]->position.y});
        const float maxY = std::max({y0, t[1]->position.y, t[2]->position.y});
        const int bx0 = std::max(clip_.x, first(minX));
        const int bx1 = std::min(clip_.x + clip_.w, first(maxX) + 1);
        const int by0 = std::max(clip_.y, first(minY));
        const int by1 = std::min(clip_.y + clip_.h, first(maxY) + 1);
        for (int y = by0; y < by1; ++y) {
            const float py = static_cast<float>(y) + 0.5f - y0;
            uint32_t* row = at(0, y);
            for (int x = bx0; x < bx1; ++x) {
                const float px = static_cast<float>(x) + 0.5f - x0;
                const float b1 = (px * ey2 - ex2 * py) / area, b2 = (ex1 * py - px * ey1) / area;
                const float b0 = 1.0f - b1 - b2;
                if (b0 < 0 || b1 < 0 || b2 < 0) continue;
                auto mix = [&](auto get) { return b0 * get(t[0]) + b1 * get(t[1]) + b2 * get(t[2]); };
                const float u = mix([](const SDL_Vertex* q) { return q->tex_coord.x; });
                const float w = mix([](const SDL_Vertex* q) { return q->tex_coord.y; });
                const int tx = static_cast<int>(math::clampFinite(u * image->width, 0, image->width - 1));
                const int ty = static_cast<int>(math::clampFinite(w * image->height, 0, image->height - 1));
                const uint32_t texel = image->pixels[static_cast<size_t>(ty) * image->width + tx];
                const float r = mix([](const SDL_Vertex* q) { return float(q->color.r); });
                const float g = mix([](const SDL_Vertex* q) { return float(q->color.g); });
                const float b = mix([](const SDL_Vertex* q) { return float(q->color.b); });
                const float a = mix([](const SDL_Vertex* q) { return float(q->color.a); });
                const SDL_Color c{channel(((texel >> 16) & 0xFF) * r / 255.0f),
                                  channel(((texel >> 8) & 0xFF) * g / 255.0f),
                                  channel((texel & 0xFF) * b / 255.0f), channel((texel >> 24) * a / 255.0f)};
                plot(row[x], packRgb(c), c.a, BlendMode::Alpha);
            }
        }
    }
}

namespace {

// The texel column each destination column [x0, x1) shows: pixel centres mapped back into src, clamped to
// the part s of it inside the image. Both image painters take their columns from here, so they agree.
void textureColumns(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& s, int x0, int x1,
                    int* columns) {
    const bool unscaled = src.w == dst.w && src.h == dst.h;
    for (int x = x0; x < x1; ++x) {
        const int sx = unscaled ? src.x + (x - dst.x)
                                : src.x + static_cast<int>((static_cast<int64_t>(x - dst.x) * 2 + 1) * src.w /
                                                           (static_cast<int64_t>(dst.w) * 2));
        columns[x - x0] = std::clamp(sx, s.x, s.x + s.w - 1);
    }
}

}  // namespace

void Raster::blit(const RasterImage& image, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color tint) {
    if (image.empty() || src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || !valid()) return;
    // Texels are read from the part of src inside the image; a source reaching outside repeats its edge.
    SDL_Rect s;
    const SDL_Rect whole{0, 0, image.width, image.height};
    if (!SDL_IntersectRect(&src, &whole, &s) || tint.a == 0) return;
    const int x0 = std::max(dst.x, clip_.x), x1 = std::min(dst.x + dst.w, clip_.x + clip_.w);
    const int y0 = std::max(dst.y, clip_.y), y1 = std::min(dst.y + dst.h, clip_.y + clip_.h);
    if (x1 <= x0 || y1 <= y0) return;
    const bool unscaled = src.w == dst.w && src.h == dst.h;
    // Texel columns of the destination columns, computed once (pixel centres mapped back).
    thread_local std::vector<int> columns;
    thread_local std::vector<uint32_t> texelRow;
    const int n = x1 - x0;
    columns.resize(static_cast<size_t>(n));
    texelRow.resize(static_cast<size_t>(n));
    textureColumns(src, dst, s, x0, x1, columns.data());
    const bool contiguous =
        unscaled && columns.front() == src.x + (x0 - dst.x) && columns.back() == columns.front() + n - 1;
    // Most tints only fade (white with some alpha): the fade goes into the blend, the texels as they are.
    const bool fadeOnly = tint.r == 255 && tint.g == 255 && tint.b == 255;
    // A scaled-up image repeats each texel row over several frame rows: the tinted, column-mapped row is
    // built once per texel row and reused (a full-screen overlay from a small texture is mostly such
    // repeats).
    thread_local std::vector<uint32_t> tinted;
    int builtRow = -1;
    for (int y = y0; y < y1; ++y) {
        int sy = unscaled ? src.y + (y - dst.y)
                          : src.y + static_cast<int>((static_cast<int64_t>(y - dst.y) * 2 + 1) * src.h /
                                                     (static_cast<int64_t>(dst.h) * 2));
        sy = std::clamp(sy, s.y, s.y + s.h - 1);
        const uint32_t* texels = image.pixels.data() + static_cast<size_t>(sy) * image.width;
        if (contiguous && fadeOnly) {
            composeRow(at(x0, y), texels + columns.front(), n, tint.a);
            continue;
        }
        if (sy != builtRow) {
            if (!fadeOnly) {
                tinted.resize(static_cast<size_t>(s.w));
                for (int i = 0; i < s.w; ++i) {
                    const uint32_t texel = texels[s.x + i];
                    const uint32_t a = (texel >> 24) * tint.a / 255;
                    if (a == 0) {
                        tinted[static_cast<size_t>(i)] = 0;
                    } else {
                        const uint32_t r = ((texel >> 16) & 0xFF) * tint.r / 255;
                        const uint32_t g = ((texel >> 8) & 0xFF) * tint.g / 255;
                        const uint32_t b = (texel & 0xFF) * tint.b / 255;
                        tinted[static_cast<size_t>(i)] = (a << 24) | (r << 16) | (g << 8) | b;
                    }
                }
            }
            const uint32_t* from = fadeOnly ? texels + s.x : tinted.data();  // texel s.x first
            for (int i = 0; i < n; ++i)
                texelRow[static_cast<size_t>(i)] = from[columns[static_cast<size_t>(i)] - s.x];
            builtRow = sy;
        }
        composeRow(at(x0, y), texelRow.data(), n, fadeOnly ? tint.a : 255);
    }
}

void Raster::cover(const RasterImage& coverage, const SDL_Rect& dst, SDL_Color c) {
    if (coverage.empty() || coverage.width != dst.w || coverage.height != dst.h || c.a == 0 || !valid())
        return;
    const int x0 = std::max(dst.x, clip_.x), x1 = std::min(dst.x + dst.w, clip_.x + clip_.w);
    const int y0 = std::max(dst.y, clip_.y), y1 = std::min(dst.y + dst.h, clip_.y + clip_.h);
    if (x1 <= x0 || y1 <= y0) return;
    const uint32_t rgb = packRgb(c);
    for (int y = y0; y < y1; ++y)
        coverRow(at(x0, y),
                 coverage.pixels.data() + static_cast<size_t>(y - dst.y) * coverage.width + (x0 - dst.x),
                 x1 - x0, rgb, c.a);
}

void Raster::stretchFrom(const Raster& source) {
    if (!source.valid() || !valid()) return;
    for (int y = 0; y < height_; ++y) {
        const int sy = std::min(source.height_ - 1, static_cast<int>((int64_t(y) * 2 + 1) * source.height_ /
                                                                     (int64_t(height_) * 2)));
        const uint32_t* in = source.row(sy);
        uint32_t* out = at(0, y);
        for (int x = 0; x < width_; ++x) {
            const int sx = std::min(source.width_ - 1, static_cast<int>((int64_t(x) * 2 + 1) * source.width_ /
                                                                        (int64_t(width_) * 2)));
            out[x] = in[sx] & 0x00FFFFFFu;
        }
    }
}

void Raster::weightedSpan(int y, int x0, int n, uint32_t rgb, const uint16_t* weights, BlendMode blend) {
    if (blend == BlendMode::Additive)
        weightedRow<true>(at(x0, y), n, rgb, weights);
    else
        weightedRow<false>(at(x0, y), n, rgb, weights);
}

namespace {

// The frame's pixels a glow or the UI blends into were last touched long enough before to have left the
// nearer caches, and each frame row lies a page or more from the one above, where the processor's own
// prefetching does not follow a shape down: asking for a row's cache lines a few rows ahead lets those
// fetches overlap the blending of the rows above instead of each row waiting for its first lines.
constexpr int kPrefetchRowsAhead = 2;

inline void prefetchPixels(const uint32_t* p, int n) {
    const char* b = reinterpret_cast<const char*>(p);
    const char* e = reinterpret_cast<const char*>(p + n);
    for (; b < e; b += 64) __builtin_prefetch(b, 1, 3);
    __builtin_prefetch(e - 1, 1, 3);
}

// The mist's density at t across its height (0 the upper edge, 1 the lower): rising smoothly to full a third
// of the way down, thinning smoothly to nothing at the bottom. Written once for four columns and once for
// one, with the same arithmetic, so a column looks the same wherever a row's groups of four fall.
inline float mistDensity(float t) {
    const float u = std::clamp(t * (1.0f / 0.35f), 0.0f, 1.0f);
    const float v = std::clamp((t - 0.55f) * (1.0f / 0.45f), 0.0f, 1.0f);
    return (u * u * (3.0f - 2.0f * u)) * (1.0f - v * v * (3.0f - 2.0f * v));
}
#if defined(__SSE2__)
inline __m128 mistDensity4(__m128 t) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), three = _mm_set1_ps(3.0f),
                 two = _mm_set1_ps(2.0f);
    const __m128 u = _mm_min_ps(one, _mm_max_ps(zero, _mm_mul_ps(t, _mm_set1_ps(1.0f / 0.35f))));
    const __m128 v = _mm_min_ps(
        one, _mm_max_ps(zero, _mm_mul_ps(_mm_sub_ps(t, _mm_set1_ps(0.55f)), _mm_set1_ps(1.0f / 0.45f))));
    const __m128 rise = _mm_mul_ps(_mm_mul_ps(u, u), _mm_sub_ps(three, _mm_mul_ps(two, u)));
    const __m128 fall = _mm_sub_ps(one, _mm_mul_ps(_mm_mul_ps(v, v), _mm_sub_ps(three, _mm_mul_ps(two, v))));
    return _mm_mul_ps(rise, fall);
}
#endif
// What a band's columns are worked out from, the band's shape clamped as drawing uses it and its alpha.
struct MistInputs {
    float top = 0, bottom = 0, rise = 0, k = 0, phase = 0, full = 0;
};

// The upper edge, inverse thickness and density of a band's pairs of columns, pair i over the columns
// from + 2i and from + 2i + 1. The mist is soft enough that two neighbouring columns can share them, which
// halves the work per row: two sines of unrelated lengths never line up into a visible repeat, and a slower
// third one thins and thickens the band along its length.
struct MistColumns {
    MistInputs in;
    int from = 0, to = 0;  // the columns [from, to) asked for; the tables run three pairs further
    uint64_t used = 0;
    std::vector<float> edge, scale, density;
};

// The columns of the band with inputs in, covering [x0, x1) paired from x0. A pair's values depend only
// on the inputs and its column, so the pieces of one band (drawn through the gaps nearer shapes leave, each
// an even number of columns from the band's left end) share one set, and so do the frames of a band that
// has not moved (a paused game). Inputs match only bit for bit, so shared columns are the very floats
// working them out afresh would give. On a miss the set covers [from, to), the band as far as the raster
// reaches, for the pieces to come; a few bands are kept, as many as a level lays over one another.
const MistColumns& mistColumns(const MistInputs& in, int x0, int x1, int from, int to) {
    thread_local std::array<MistColumns, 4> kept;
    thread_local uint64_t clock = 0;
    MistColumns* slot = &kept[0];
    for (MistColumns& m : kept) {
        if (std::memcmp(&m.in, &in, sizeof in) == 0 && x0 >= m.from && x1 <= m.to &&
            ((x0 - m.from) & 1) == 0) {
            m.used = ++clock;
            return m;
        }
        if (m.used < slot->used) slot = &m;
    }
    MistColumns& m = *slot;
    m.in = in;
    m.from = from;
    m.used = ++clock;
    // Room for a whole group of four pairs past the last column, so no group needs a separate tail.
    const size_t pairs = (static_cast<size_t>(to - from) + 1) / 2 + 3;
    m.to = to;
    m.edge.resize(pairs);
    m.scale.resize(pairs);
    m.density.resize(pairs);
    for (size_t i = 0; i < pairs; ++i) {
        const float x = static_cast<float>(from) + static_cast<float>(2 * i) + 1.0f + in.phase;
        const float wave = 0.6f * std::sin(x * in.k) + 0.4f * std::sin(x * in.k * 1.73f + 1.3f);
        m.edge[i] = in.top - in.rise * (0.5f + 0.5f * wave);
        m.scale[i] = 1.0f / std::max(1.0f, in.bottom - m.edge[i]);
        m.density[i] = in.full * (0.75f + 0.25f * std::sin(x * in.k * 0.37f + 0.6f));
    }
    return m;
}

#if defined(GLOAM_RASTER_WIDE)

// Sixteen columns (eight pairs) of a mist row a step, their weights as the four-pair loop works them out.
// Most groups lie wholly in the band's upper part (no pair past the thinning toward the bottom) or wholly
// below its rise: there the one side's factor is exactly one, so it is not worked out.
GLOAM_WIDE inline __m256 mistDensity8(__m256 t) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), three = _mm256_set1_ps(3.0f),
                 two = _mm256_set1_ps(2.0f);
    const __m256 p = _mm256_mul_ps(t, _mm256_set1_ps(1.0f / 0.35f));
    const __m256 q = _mm256_sub_ps(t, _mm256_set1_ps(0.55f));
    __m256 rise = one, fall = one;
    if (_mm256_movemask_ps(_mm256_cmp_ps(p, one, _CMP_GE_OQ)) != 0xFF) {
        const __m256 u = _mm256_min_ps(one, _mm256_max_ps(zero, p));
        rise = _mm256_mul_ps(_mm256_mul_ps(u, u), _mm256_sub_ps(three, _mm256_mul_ps(two, u)));
    }
    if (_mm256_movemask_ps(_mm256_cmp_ps(q, zero, _CMP_LE_OQ)) != 0xFF) {
        const __m256 v =
            _mm256_min_ps(one, _mm256_max_ps(zero, _mm256_mul_ps(q, _mm256_set1_ps(1.0f / 0.45f))));
        fall = _mm256_sub_ps(one,
                             _mm256_mul_ps(_mm256_mul_ps(v, v), _mm256_sub_ps(three, _mm256_mul_ps(two, v))));
    }
    return _mm256_mul_ps(rise, fall);
}

// Sixteen pixels toward src by the weights of their eight pairs, each below 128. A pixel goes to
// d + (src - d) * w / 256 rounded down, which is the blend's (src * w + d * (256 - w)) / 256 exactly (d * 256
// divides evenly), and with such weights the product is one 16-bit high multiply by w * 256. The unpacked
// halves of eight pixels hold one pair each (pixels 0, 1 and 4, 5; 2, 3 and 6, 7), so each takes its pair's
// weight across all its lanes.
GLOAM_WIDE inline __m256i blendLightHalf(__m256i d, __m256i src, __m256i w) {
    return _mm256_add_epi16(d, _mm256_mulhi_epi16(_mm256_sub_epi16(src, d), w));
}

GLOAM_WIDE inline void blendLightPairs(uint32_t* q, __m256i src, __m256i w) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i w8 = _mm256_slli_epi32(w, 8);
    const __m256i both = _mm256_or_si256(w8, _mm256_slli_epi32(w8, 16));
    const __m256i p02 = _mm256_permutevar8x32_epi32(both, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2));
    const __m256i p13 = _mm256_permutevar8x32_epi32(both, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3));
    const __m256i p46 = _mm256_permutevar8x32_epi32(both, _mm256_setr_epi32(4, 4, 4, 4, 6, 6, 6, 6));
    const __m256i p57 = _mm256_permutevar8x32_epi32(both, _mm256_setr_epi32(5, 5, 5, 5, 7, 7, 7, 7));
    const __m256i x = loadOct(q), y = loadOct(q + 8);
    storeOct(q, _mm256_packus_epi16(blendLightHalf(_mm256_unpacklo_epi8(x, zero), src, p02),
                                    blendLightHalf(_mm256_unpackhi_epi8(x, zero), src, p13)));
    storeOct(q + 8, _mm256_packus_epi16(blendLightHalf(_mm256_unpacklo_epi8(y, zero), src, p46),
                                        blendLightHalf(_mm256_unpackhi_epi8(y, zero), src, p57)));
}

// Eight pixels by weights 0..256, one in each 32-bit lane, with the colour split as srcRb (its red and
// blue bytes, each in a 16-bit half) and srcGa (green and alpha): each pixel's channels are worked on where
// they lie, two to a lane, instead of being unpacked to 16 bits and packed again, so no byte shuffles take
// turns on the one port they share. A channel comes out as blendOct's and addOct's do, bit for bit.
GLOAM_WIDE inline __m256i bothHalves(__m256i w32) {
    return _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
}

// Added: src * w / 256 rounded down per channel, at most 255, so it stays in its byte's half.
GLOAM_WIDE inline __m256i addChannelsOct(__m256i d, __m256i srcRb, __m256i srcGa, __m256i w32) {
    const __m256i w = bothHalves(w32);
    const __m256i rb = _mm256_srli_epi16(_mm256_mullo_epi16(srcRb, w), 8);
    const __m256i ga =
        _mm256_and_si256(_mm256_mullo_epi16(srcGa, w), _mm256_set1_epi32(static_cast<int>(0xFF00FF00u)));
    return _mm256_adds_epu8(d, _mm256_or_si256(rb, ga));
}

// Blended: (src * w + d * (256 - w)) / 256 rounded down per channel; neither the sum nor its parts pass
// 65280, so each fits its 16-bit half.
GLOAM_WIDE inline __m256i blendChannelsOct(__m256i d, __m256i srcRb, __m256i srcGa, __m256i w32) {
    const __m256i w = bothHalves(w32), keep = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    const __m256i rb = _mm256_and_si256(d, _mm256_set1_epi32(0x00FF00FF)), ga = _mm256_srli_epi16(d, 8);
    const __m256i rb2 =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(srcRb, w), _mm256_mullo_epi16(rb, keep)), 8);
    const __m256i ga2 =
        _mm256_and_si256(_mm256_add_epi16(_mm256_mullo_epi16(srcGa, w), _mm256_mullo_epi16(ga, keep)),
                         _mm256_set1_epi32(static_cast<int>(0xFF00FF00u)));
    return _mm256_or_si256(rb2, ga2);
}

// Blended at weights below 128 by the shorter sum blendLightHalf uses: d + (src - d) * w / 256.
GLOAM_WIDE inline __m256i blendLightOct(__m256i d, __m256i srcRb, __m256i srcGa, __m256i w32) {
    const __m256i w = bothHalves(_mm256_slli_epi32(w32, 8));
    const __m256i rb = _mm256_and_si256(d, _mm256_set1_epi32(0x00FF00FF)), ga = _mm256_srli_epi16(d, 8);
    const __m256i rb2 = _mm256_add_epi16(rb, _mm256_mulhi_epi16(_mm256_sub_epi16(srcRb, rb), w));
    const __m256i ga2 = _mm256_add_epi16(ga, _mm256_mulhi_epi16(_mm256_sub_epi16(srcGa, ga), w));
    return _mm256_or_si256(rb2, _mm256_slli_epi16(ga2, 8));
}

// How a mist row's pixels take its colour: added, blended, or blended at weights below 128 (thin mist,
// as all of it is) by the shorter sum.
enum class MistBlend { Add, Blend, Light };

// The pairs of a mist row, eight at a time while sixteen columns remain; gives the pairs done. Groups
// whose upper edge lies at or below the row in every pair (t <= 0: no mist there) are passed over before
// their weights are worked out. The rest are blended without a look at their weights, which leave a pixel as
// it was where they are zero: a test at the end of their long sum would guess wrong too often. Unless ahead
// is null, each group drawn asks for its line of the row ahead points into (see kPrefetchRowsAhead): a mist
// row is long, but the next starts a page or more away, where the processor's own prefetching starts over
// and would wait for the row's first lines.
template <MistBlend How>
GLOAM_WIDE size_t mistRowWide(uint32_t* row, size_t n, uint32_t rgb, float yc, const float* edge,
                              const float* scale, const float* density, const uint32_t* ahead) {
    const __m256 vy = _mm256_set1_ps(yc);
    const __m256i src = widen8(rgb);
    // Each pair's weight over both of its columns: pairs 0-3 for the first eight columns, 4-7 the next.
    const __m256i firstHalf = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i secondHalf = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    size_t i = 0;
    for (; 2 * i + 16 <= n; i += 8) {
        const __m256 e = _mm256_loadu_ps(edge + i);
        if (_mm256_movemask_ps(_mm256_cmp_ps(vy, e, _CMP_GT_OQ)) == 0) continue;
        const __m256 t = _mm256_mul_ps(_mm256_sub_ps(vy, e), _mm256_loadu_ps(scale + i));
        const __m256i w = _mm256_cvtps_epi32(_mm256_mul_ps(mistDensity8(t), _mm256_loadu_ps(density + i)));
        uint32_t* q = row + 2 * i;
        if (ahead) __builtin_prefetch(ahead + 2 * i, 1, 3);
        if constexpr (How == MistBlend::Light) {
            blendLightPairs(q, src, w);
        } else {
            const __m256i wa = _mm256_permutevar8x32_epi32(w, firstHalf);
            const __m256i wb = _mm256_permutevar8x32_epi32(w, secondHalf);
            const __m256i a = loadOct(q), b = loadOct(q + 8);
            constexpr bool add = How == MistBlend::Add;
            storeOct(q, add ? addOct(a, src, wa) : blendOct(a, src, src, wa));
            storeOct(q + 8, add ? addOct(b, src, wb) : blendOct(b, src, src, wb));
        }
    }
    return i;
}

// A glow's eight pixels toward its colour by their weights (0..256), each pixel's channels kept in place; a
// glow fainter than half (light: no weight reaches 128) blends by the shorter sum.
template <bool Add>
GLOAM_WIDE inline __m256i glowBlendOct(__m256i d, uint32_t rgb, __m256i w, bool light) {
    const __m256i rb = _mm256_set1_epi32(static_cast<int>(rgb & 0x00FF00FFu)),
                  ga = _mm256_set1_epi32(static_cast<int>((rgb >> 8) & 0x00FF00FFu));
    if (Add) return addChannelsOct(d, rb, ga, w);
    return light ? blendLightOct(d, rb, ga, w) : blendChannelsOct(d, rb, ga, w);
}

// A glow's row: dx holds the four-pixel kernel's distances across, which it steps by four from one group to
// the next; this keeps that very sequence of roundings (the second half of eight is the first plus four)
// and leaves dx where the four-pixel loop goes on from.
template <bool Add>
GLOAM_WIDE inline int glowRowWide(uint32_t* p, int n, uint32_t rgb, __m128& dx, float dy2, float invR,
                                  float full, bool light) {
    const __m256 vdy2 = _mm256_set1_ps(dy2), vinv = _mm256_set1_ps(invR), vfull = _mm256_set1_ps(full);
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    const __m128 four = _mm_set1_ps(4.0f);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128 next = _mm_add_ps(dx, four);
        const __m256 vdx = _mm256_insertf128_ps(_mm256_castps128_ps256(dx), next, 1);
        dx = _mm_add_ps(next, four);
        const __m256 d = _mm256_mul_ps(_mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(vdx, vdx), vdy2)), vinv);
        const __m256i w =
            _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_max_ps(zero, _mm256_sub_ps(one, d)), vfull));
        if (allZero(w)) continue;
        const __m256i q = loadOct(p + i);
        storeOct(p + i, glowBlendOct<Add>(q, rgb, w, light));
    }
    return i;
}

// The row's last 1 to 7 pixels in one masked step, each lane as the narrower loops would have drawn it: a
// first group of four (when four remain) with the stepped distances and the vector rounding, the pixels after
// it with their distances taken afresh and rounded half away from zero, written only where their weight is
// above zero and without the alpha byte, as the single-pixel loop writes them.
template <bool Add>
GLOAM_WIDE inline void glowRestWide(uint32_t* p, int i, int rest, __m128 dx, uint32_t rgb, bool light,
                                    float dx0, __m256 vdy2, __m256 vinv, __m256 vfull) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i quad = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest >= 4 ? 4 : 0), lane);
    const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), lane);
    const __m256 single =
        _mm256_add_ps(_mm256_set1_ps(dx0), _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(i), lane)));
    const __m256 vdx = _mm256_blendv_ps(single, _mm256_insertf128_ps(_mm256_castps128_ps256(dx), dx, 1),
                                        _mm256_castsi256_ps(quad));
    const __m256 d = _mm256_mul_ps(_mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(vdx, vdx), vdy2)), vinv);
    const __m256 x =
        _mm256_mul_ps(_mm256_max_ps(_mm256_setzero_ps(), _mm256_sub_ps(_mm256_set1_ps(1.0f), d)), vfull);
    const __m256i t = _mm256_cvttps_epi32(x);
    const __m256i away =
        _mm256_sub_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(_mm256_sub_ps(x, _mm256_cvtepi32_ps(t)),
                                                              _mm256_set1_ps(0.5f), _CMP_GE_OQ)));
    const __m256i w = _mm256_blendv_epi8(away, _mm256_cvtps_epi32(x), quad);
    int* q = reinterpret_cast<int*>(p + i);
    const __m256i dst = _mm256_maskload_epi32(q, live);
    const __m256i out = glowBlendOct<Add>(dst, rgb, w, light);
    const __m256i rgbOnly = _mm256_and_si256(out, _mm256_set1_epi32(0x00FFFFFF));
    const __m256i lit = _mm256_cmpgt_epi32(w, _mm256_setzero_si256());
    _mm256_maskstore_epi32(q, live, _mm256_blendv_epi8(_mm256_blendv_epi8(dst, rgbOnly, lit), out, quad));
}

// A whole glow: the rows' spans worked out eight rows at a time as the row loop in Raster::glow does one by
// one, each row's groups of eight then its rest in one masked step. The surface's rows lie a pitch apart, too
// far for the hardware to see them coming, so each row asks for the one two below it (much the same span)
// while it is drawn: a glow's pixels are otherwise fetched from memory one row after another. A short glow (a
// small particle) is over before the rows asked for would come, so it asks for none.
template <bool Add>
GLOAM_WIDE void glowWide(uint32_t* pixels, size_t pitch, int y0, int y1, int cx0, int cx1, float cx, float cy,
                         float r2, uint32_t rgb, float invR, float full) {
    const int aheadTo = y1 - y0 >= 24 ? y1 - kPrefetchRowsAhead : y0;
    const __m256 vinv = _mm256_set1_ps(invR), vfull = _mm256_set1_ps(full);
    const __m256 vcx = _mm256_set1_ps(cx), half = _mm256_set1_ps(0.5f);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const bool light = full < 127.5f;
    alignas(32) int xs[8], xe[8];
    alignas(32) float dx0[8], dy2[8];
    for (int y = y0; y < y1; y += 8) {
        const __m256 dy = _mm256_sub_ps(
            _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(y), lane)), half),
            _mm256_set1_ps(cy));
        const __m256 dd = _mm256_mul_ps(dy, dy), half2 = _mm256_sub_ps(_mm256_set1_ps(r2), dd);
        const __m256 across = _mm256_sqrt_ps(half2);
        const __m256i s = _mm256_max_epi32(_mm256_set1_epi32(cx0), firstOct(_mm256_sub_ps(vcx, across)));
        __m256i e = _mm256_min_epi32(_mm256_set1_epi32(cx1), firstOct(_mm256_add_ps(vcx, across)));
        // A row the circle misses, or one past the glow's last, gets an empty span.
        const __m256i inside =
            _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(half2, _mm256_setzero_ps(), _CMP_GT_OQ)),
                             _mm256_cmpgt_epi32(_mm256_set1_epi32(y1 - y), lane));
        e = _mm256_blendv_epi8(s, e, inside);
        _mm256_store_si256(reinterpret_cast<__m256i*>(xs), s);
        _mm256_store_si256(reinterpret_cast<__m256i*>(xe), e);
        _mm256_store_ps(dx0, _mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(s), half), vcx));
        _mm256_store_ps(dy2, dd);
        for (int k = 0; k < 8; ++k) {
            const int n = xe[k] - xs[k];
            if (n <= 0) continue;
            uint32_t* p = pixels + static_cast<size_t>(y + k) * pitch + xs[k];
            if (y + k < aheadTo) prefetchPixels(p + kPrefetchRowsAhead * pitch, n);
            __m128 dx = _mm_add_ps(_mm_set1_ps(dx0[k]), _mm_setr_ps(0, 1, 2, 3));
            const int i = glowRowWide<Add>(p, n, rgb, dx, dy2[k], invR, full, light);
            if (i < n)
                glowRestWide<Add>(p, i, n - i, dx, rgb, light, dx0[k], _mm256_set1_ps(dy2[k]), vinv, vfull);
        }
    }
}
#endif

// The rows [y0, y1) a glow of radius r and centre weight full can change. Every pixel at least
// r * (1 - 0.4 / full) from the centre has a weight of at most 0.4 before rounding, which both roundings take
// to zero, and the 0.1 to spare is far more than the float arithmetic can be off by; a row that far above or
// below the centre (and a pixel more) is left as it is. A faint glow's outer ring is then not worked out.
inline std::pair<int, int> glowRowsLit(float cy, float r, float full) {
    const float reach = r * (1.0f - 0.4f / full);
    return {static_cast<int>(std::floor(cy - reach)) - 1, static_cast<int>(std::ceil(cy + reach)) + 1};
}

// One row of a glow: pixels dx0, dx0 + 1, ... from the centre across, dy2 the squared distance down.
template <bool Add>
void glowRow(uint32_t* p, int n, uint32_t rgb, float dx0, float dy2, float invR, float full) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 vdy2 = _mm_set1_ps(dy2), vinv = _mm_set1_ps(invR), vfull = _mm_set1_ps(full);
    const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps(), four = _mm_set1_ps(4.0f);
    const __m128i src = widen(rgb);
    __m128 vdx = _mm_add_ps(_mm_set1_ps(dx0), _mm_setr_ps(0, 1, 2, 3));
    for (; i + 4 <= n; i += 4, vdx = _mm_add_ps(vdx, four)) {
        const __m128 d = _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(vdx, vdx), vdy2)), vinv);
        const __m128i w = _mm_cvtps_epi32(_mm_mul_ps(_mm_max_ps(zero, _mm_sub_ps(one, d)), vfull));
        const __m128i w4 = _mm_packs_epi32(w, w);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(w4, _mm_setzero_si128())) == 0xFFFF) continue;
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i dst = _mm_loadu_si128(q);
        _mm_storeu_si128(q, Add ? addQuad(dst, src, w4) : blendQuad(dst, src, w4));
    }
#endif
    for (; i < n; ++i) {
        const float dx = dx0 + static_cast<float>(i);
        const float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy2) * invR);
        // f * full lies in 0..256: rounded half away from zero as lround would, without a library call
        // for each of a row's last pixels.
        const float x = f * full;
        auto w = static_cast<uint32_t>(x);
        w += x - static_cast<float>(w) >= 0.5f ? 1u : 0u;
        if (w > 0) p[i] = Add ? addPixel(p[i], rgb, w) : blendPixel(p[i], rgb, w);
    }
}

}  // namespace

void Raster::glow(float cx, float cy, float r, SDL_Color c, BlendMode blend) {
    if (!valid() || !(r > 0.5f) || c.a == 0 || !std::isfinite(cx) || !std::isfinite(cy)) return;
    r = std::min(r, kFarPixel);
    int y0 = std::max(clip_.y, first(cy - r)), y1 = std::min(clip_.y + clip_.h, first(cy + r));
    const int cx0 = clip_.x, cx1 = clip_.x + clip_.w;
    if (y1 <= y0 || first(cx + r) <= cx0 || first(cx - r) >= cx1) return;
    const uint32_t rgb = packRgb(c);
    const float full = static_cast<float>(weight(c.a)), invR = 1.0f / r, r2 = r * r;
    const auto [litY0, litY1] = glowRowsLit(cy, r, full);
    y0 = std::max(y0, litY0);
    y1 = std::min(y1, litY1);
    if (y1 <= y0) return;
#if defined(GLOAM_RASTER_WIDE)
    if (rasterWide) {
        const auto pitch = static_cast<size_t>(pitch_);
        if (blend == BlendMode::Additive)
            glowWide<true>(pixels_, pitch, y0, y1, cx0, cx1, cx, cy, r2, rgb, invR, full);
        else
            glowWide<false>(pixels_, pitch, y0, y1, cx0, cx1, cx, cy, r2, rgb, invR, full);
        return;
    }
#endif
    for (int y = y0; y < y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float half2 = r2 - dy * dy;
        if (!(half2 > 0)) continue;
        const float half = std::sqrt(half2);
        const int xs = std::max(cx0, first(cx - half)), xe = std::min(cx1, first(cx + half));
        if (xe <= xs) continue;
        const int n = xe - xs;
        // The weight falls linearly with the distance from the centre, full * (1 - d / r), worked out and
        // blended four pixels at a time with no weight row in between.
        const float dx0 = static_cast<float>(xs) + 0.5f - cx, dy2 = dy * dy;
        if (blend == BlendMode::Additive)
            glowRow<true>(at(xs, y), n, rgb, dx0, dy2, invR, full);
        else
            glowRow<false>(at(xs, y), n, rgb, dx0, dy2, invR, full);
    }
}

void Raster::mist(const MistShape& band, SDL_Color c, BlendMode blend) {
    if (!valid() || c.a == 0) return;
    MistInputs in;
    in.top = math::clampFinite(band.y0, -kFarPixel, kFarPixel);
    in.bottom = math::clampFinite(band.y1, -kFarPixel, kFarPixel);
    in.rise = std::max(0.0f, math::clampFinite(band.waveHeight, 0.0f, kFarPixel));
    const int x0 = std::max(clip_.x, first(band.x0)), x1 = std::min(clip_.x + clip_.w, first(band.x1));
    const int y0 = std::max(clip_.y, first(in.top - in.rise)),
              y1 = std::min(clip_.y + clip_.h, first(in.bottom));
    if (x1 <= x0 || y1 <= y0 || !(in.bottom - in.top > 1.0f)) return;
    in.k = 2.0f * kPi / std::max(1.0f, math::clampFinite(band.waveLength, 1.0f, kFarPixel));
    in.phase = math::clampFinite(band.phase, -kFarPixel, kFarPixel);
    in.full = static_cast<float>(weight(c.a));
    // The columns are worked out for the whole band as far as the raster reaches, paired from this call's
    // first column, so the band's other pieces (cut by the same pairing) find them done.
    const int from = std::min(x0, std::max(0, first(band.x0))),
              to = std::max(x1, std::min(width_, first(band.x1)));
    const MistColumns& cols = mistColumns(in, x0, x1, from + ((x0 - from) & 1), to);
    const size_t at0 = static_cast<size_t>(x0 - cols.from) / 2;
    const float* edge = cols.edge.data() + at0;
    const float* scale = cols.scale.data() + at0;
    const float* density = cols.density.data() + at0;
    thread_local std::vector<uint16_t> weights;
    const size_t n = static_cast<size_t>(x1 - x0), pairs = (n + 1) / 2;
    // Whole groups of four pairs, the last reaching past the end (the columns hold them).
    const size_t padded = (pairs + 3) / 4 * 4;
    weights.resize(padded * 2);
    const uint32_t rgb = packRgb(c);
    // No weight comes out above full: the density never exceeds it and the profile never exceeds one.
    [[maybe_unused]] const bool light = in.full < 127.5f;
    for (int y = y0; y < y1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
#if defined(__SSE2__)
        // Eight pixels (four pairs) at a time, blended as soon as their weights are known; the last group,
        // which may reach past the band's end, goes through the weight row. Pairs whose upper edge lies at
        // or below the row have no mist in it: their weight would come out zero.
        const __m128 vy = _mm_set1_ps(yc);
        const __m128i src = widen(rgb);
        uint32_t* row = at(x0, y);
        const bool add = blend == BlendMode::Additive;
        size_t i = 0;
#if defined(GLOAM_RASTER_WIDE)
        const uint32_t* ahead = y + kPrefetchRowsAhead < y1 ? row + kPrefetchRowsAhead * pitch_ : nullptr;
        if (rasterWide)
            i = add     ? mistRowWide<MistBlend::Add>(row, n, rgb, yc, edge, scale, density, ahead)
                : light ? mistRowWide<MistBlend::Light>(row, n, rgb, yc, edge, scale, density, ahead)
                        : mistRowWide<MistBlend::Blend>(row, n, rgb, yc, edge, scale, density, ahead);
#endif
        for (; i < padded; i += 4) {
            const __m128 e = _mm_loadu_ps(edge + i);
            const bool last = 2 * i + 8 > n;
            if (!last && _mm_movemask_ps(_mm_cmpgt_ps(vy, e)) == 0) continue;
            const __m128 t = _mm_mul_ps(_mm_sub_ps(vy, e), _mm_loadu_ps(scale + i));
            const __m128i w = _mm_cvtps_epi32(_mm_mul_ps(mistDensity4(t), _mm_loadu_ps(density + i)));
            const __m128i w16 = _mm_packs_epi32(w, w);
            const __m128i w8 = _mm_unpacklo_epi16(w16, w16);
            if (last) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&weights[2 * i]), w8);
                break;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(w16, _mm_setzero_si128())) == 0xFFFF) continue;
            __m128i* q = reinterpret_cast<__m128i*>(row + 2 * i);
            const __m128i lo = _mm_loadu_si128(q), hi = _mm_loadu_si128(q + 1);
            const __m128i w4hi = _mm_srli_si128(w8, 8);
            _mm_storeu_si128(q, add ? addQuad(lo, src, w8) : blendQuad(lo, src, w8));
            _mm_storeu_si128(q + 1, add ? addQuad(hi, src, w4hi) : blendQuad(hi, src, w4hi));
        }
        if (2 * i < n)
            weightedSpan(y, x0 + static_cast<int>(2 * i), static_cast<int>(n - 2 * i), rgb, &weights[2 * i],
                         blend);
#else
        for (size_t i = 0; i < pairs; ++i)
            weights[2 * i] = weights[2 * i + 1] =
                static_cast<uint16_t>(std::nearbyint(mistDensity((yc - edge[i]) * scale[i]) * density[i]));
        weightedSpan(y, x0, x1 - x0, rgb, weights.data(), blend);
#endif
    }
}

bool Raster::useWideKernels(bool on) {
#if defined(GLOAM_RASTER_WIDE)
    rasterWide = on && rasterWideSupported();
    return rasterWide;
#else
    (void)on;
    return false;
#endif
}

bool Raster::wideKernels() {
#if defined(GLOAM_RASTER_WIDE)
    return rasterWide;
#else
    return false;
#endif
}

void RasterBuffer::resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width) * height, 0);
    raster_ = Raster(pixels_.data(), width, height, width);
}

namespace {

// Runs along a row of n elements, each transparent (0), full (1) or partial (2) as cls(i) says: emit(x, n,
// full) for each run worth drawing. Full stretches too short to pay for a run of their own, and short gaps
// between drawn parts, join the partial runs around them (the partial kernels give them the very same
// pixels: a full element blends as full, a transparent one leaves its pixel alone).
template <class ClassOf, class Emit>
void splitIntoRuns(int n, ClassOf&& cls, Emit&& emit) {
    constexpr int kShortRun = 8;
    int runX = 0, runN = 0;
    bool runFull = false;
    auto flush = [&] {
        if (runN > 0) emit(runX, runN, runFull);
        runN = 0;
    };
    for (int x = 0; x < n;) {
        const int c = cls(x);
        int e = x + 1;
        while (e < n && cls(e) == c) ++e;
        const int len = e - x;
        const bool drawnBefore = runN > 0 && runX + runN == x;
        if (c == 0 && !(len < kShortRun && drawnBefore && e < n)) {
            flush();
        } else {
            const bool full = c == 1 && len >= kShortRun;
            if (drawnBefore && runFull == full) {
                runN += len;
            } else {
                flush();
                runX = x;
                runN = len;
                runFull = full;
            }
        }
        x = e;
    }
    flush();
}

inline uint32_t tintTexel(uint32_t texel, SDL_Color tint) {
    const uint32_t a = (texel >> 24) * tint.a / 255;
    if (a == 0) return 0;
    const uint32_t r = ((texel >> 16) & 0xFF) * tint.r / 255;
    const uint32_t g = ((texel >> 8) & 0xFF) * tint.g / 255;
    const uint32_t b = (texel & 0xFF) * tint.b / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The texels' own alpha as the class splitIntoRuns wants.
inline int texelClass(uint32_t texel) {
    const uint32_t a = texel >> 24;
    return a == 0 ? 0 : a == 255 ? 1 : 2;
}

void appendImageRuns(const uint32_t* texels, int n, std::vector<ImageRuns::Run>& out) {
    splitIntoRuns(
        n, [&](int i) { return texelClass(texels[i]); },
        [&](int x, int len, bool full) {
            out.push_back({x, len, full ? ImageRuns::Opaque : ImageRuns::Partial});
        });
}

// Texels [from, from + n) of a row by one run: opaque ones copied when nothing fades them, the rest blended.
inline void composeRun(uint32_t* out, const uint32_t* texels, int n, bool opaque, uint32_t fade) {
    if (opaque && fade == 255)
        std::copy_n(texels, n, out);
    else
        composeRow(out, texels, n, fade);
}

#if defined(GLOAM_RASTER_WIDE)
// One colour over a row at one coverage byte a pixel, scaled by alpha ca: the weights worked out in the
// lanes, as coverRow does from texels' alpha, eight a step.
GLOAM_WIDE int coverBytesRowWide(uint32_t* p, const uint8_t* cov, int n, uint32_t rgb, uint32_t ca) {
    const __m256i src = widen8(rgb), alpha = _mm256_set1_epi32(static_cast<int>(ca));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i c8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cov + i));
        if (_mm_testz_si128(c8, c8)) continue;
        const __m256i x = scaleBy255Oct(_mm256_cvtepu8_epi32(c8), alpha);
        storeOct(p + i, blendOct(loadOct(p + i), src, src, _mm256_add_epi32(x, _mm256_srli_epi32(x, 7))));
    }
    return i;
}
#endif

// The same four pixels a step and one by one: the edges of the UI's shapes and the strokes of its texts.
void coverBytesRow(uint32_t* p, const uint8_t* cov, int n, uint32_t rgb, uint32_t ca) {
    int i = 0;
#if defined(GLOAM_RASTER_WIDE)
    if (rasterWide) i = coverBytesRowWide(p, cov, n, rgb, ca);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), src = widen(rgb), alpha = _mm_set1_epi32(static_cast<int>(ca));
    for (; i + 4 <= n; i += 4) {
        uint32_t four;
        std::memcpy(&four, cov + i, sizeof four);
        if (four == 0) continue;
        const __m128i a =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero), zero);
        const __m128i x = scaleBy255(a, alpha);
        const __m128i w = _mm_add_epi32(x, _mm_srli_epi32(x, 7));
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        _mm_storeu_si128(q, blendQuad(_mm_loadu_si128(q), src, _mm_packs_epi32(w, w)));
    }
#endif
    for (; i < n; ++i)
        if (const uint32_t a = cov[i] * ca / 255; a > 0) p[i] = blendPixel(p[i], rgb, weight(a));
}

#if defined(GLOAM_RASTER_WIDE)
// Pixels made ready as PreparedRow keeps them (per pixel four 16-bit lanes of channel times weight, and of
// 256 minus it) blended eight a step: each four widened in order, so the lanes meet their prepared words
// without a shuffle, and the packed halves put back in order at the end. The four-pixel loop's arithmetic.
GLOAM_WIDE inline __m256i preparedQuadWide(__m128i four, const uint64_t* srcW, const uint64_t* inv) {
    const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inv));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(srcW));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(four), k), s), 8);
}

GLOAM_WIDE int preparedBlendWide(uint32_t* p, const uint64_t* srcW, const uint64_t* inv, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i d = loadOct(p + i);
        const __m256i lo = preparedQuadWide(_mm256_castsi256_si128(d), srcW + i, inv + i);
        const __m256i hi = preparedQuadWide(_mm256_extracti128_si256(d, 1), srcW + i + 4, inv + i + 4);
        // packus works within each half: pixels 0 1 4 5 | 2 3 6 7, put back as 0 .. 7.
        storeOct(p + i, _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8));
    }
    return i;
}
#endif

// A row of texels made ready to blend over many frame rows (a stretched overlay repeats each texel row over
// several): per pixel its channels times its weight and 256 minus that weight, as 16-bit lanes, so each frame
// row costs a multiply and an add per channel. The same arithmetic as every other blend, to the bit.
struct PreparedRow {
    std::vector<uint64_t> srcW, inv;

    void resize(int n) {
        srcW.resize(static_cast<size_t>(n));
        inv.resize(static_cast<size_t>(n));
    }
    // Texels [a, b) of a row (0xAARRGGBB), their alpha scaled by fade (0..255), each made ready once and
    // spread over the frame columns showing it: those of texel t are first[t] .. first[t + 1] - 1.
    void spread(const uint32_t* texels, int a, int b, const int* first, uint32_t fade) {
        for (int t = a; t < b; ++t) {
            const uint32_t texel = texels[t];
            const uint32_t w = weight((texel >> 24) * fade / 255);
            const uint64_t bl = texel & 0xFF, g = (texel >> 8) & 0xFF, r = (texel >> 16) & 0xFF,
                           al = texel >> 24;
            const uint64_t sw = (bl * w) | ((g * w) << 16) | ((r * w) << 32) | ((al * w) << 48);
            const uint64_t k = 256 - w, kw = k | (k << 16) | (k << 32) | (k << 48);
            for (int c = first[t]; c < first[t + 1]; ++c) {
                srcW[static_cast<size_t>(c)] = sw;
                inv[static_cast<size_t>(c)] = kw;
            }
        }
    }
    // Blends prepared pixels [x, x + n) into out[x ..].
    void blend(uint32_t* out, int x, int n) const {
        uint32_t* p = out + x;
        int i = 0;
#if defined(GLOAM_RASTER_WIDE)
        if (rasterWide) i = preparedBlendWide(p, srcW.data() + x, inv.data() + x, n);
#endif
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const uint64_t* s = srcW.data() + x;
        const uint64_t* k = inv.data() + x;
        for (; i + 4 <= n; i += 4) {
            __m128i* q = reinterpret_cast<__m128i*>(p + i);
            const __m128i d = _mm_loadu_si128(q);
            const __m128i lo = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + i))),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))),
                8);
            const __m128i hi = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + i + 2))),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 2))),
                8);
            _mm_storeu_si128(q, _mm_packus_epi16(lo, hi));
        }
#endif
        // The last few one by one, from the same prepared lanes: a full weight gives the texel itself (the
        // alpha lane included, as a copy would), any other the blend of its colour.
        for (; i < n; ++i) {
            const uint64_t sw = srcW[static_cast<size_t>(x + i)];
            const auto w = static_cast<uint32_t>(256 - (inv[static_cast<size_t>(x + i)] & 0xFFFF));
            if (w == 0) continue;
            const auto lane = [&](int c) { return static_cast<uint32_t>((sw >> (16 * c)) & 0xFFFF); };
            if (w >= 256) {
                p[i] =
                    ((lane(3) >> 8) << 24) | ((lane(2) >> 8) << 16) | ((lane(1) >> 8) << 8) | (lane(0) >> 8);
                continue;
            }
            const uint32_t d = p[i], rest = 256 - w;
            p[i] = (((lane(2) + ((d >> 16) & 0xFF) * rest) >> 8) << 16) |
                   (((lane(1) + ((d >> 8) & 0xFF) * rest) >> 8) << 8) | ((lane(0) + (d & 0xFF) * rest) >> 8);
        }
    }
};

}  // namespace

CoverageRuns::CoverageRuns(const uint8_t* coverage, int w, int h)
    : width(std::max(0, w)), height(std::max(0, h)) {
    if (empty()) return;
    rows.reserve(static_cast<size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        rows.push_back(static_cast<uint32_t>(runs.size()));
        const uint8_t* row = coverage + static_cast<size_t>(y) * width;
        splitIntoRuns(
            width, [&](int i) { return row[i] == 0     ? 0
                                       : row[i] == 255 ? 1
                                                       : 2; },
            [&](int x, int len, bool full) {
                Run run{x, len, -1};
                if (!full) {
                    run.edge = static_cast<int>(edges.size());
                    edges.insert(edges.end(), row + x, row + x + len);
                }
                runs.push_back(run);
            });
    }
    rows.push_back(static_cast<uint32_t>(runs.size()));
}

ImageRuns::ImageRuns(const RasterImage& image) : width(image.width), height(image.height) {
    if (image.empty() || image.pixels.size() < static_cast<size_t>(width) * height) {
        width = height = 0;
        return;
    }
    rows.reserve(static_cast<size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        rows.push_back(static_cast<uint32_t>(runs.size()));
        appendImageRuns(image.pixels.data() + static_cast<size_t>(y) * width, width, runs);
    }
    rows.push_back(static_cast<uint32_t>(runs.size()));
}

namespace {

// The frame rows the UI's shapes blend are asked for this many rows ahead: a row of a round control is done
// long before its first lines would come from memory when asked for only a row or two ahead.
constexpr int kShapeRowsAhead = 4;

// The weight of each coverage byte at an alpha, as cover() works it out pixel by pixel. The UI draws in few
// alphas (its controls', its texts'), so the tables of the last few are kept instead of made for every shape.
const uint16_t* coverageWeights(uint8_t alpha) {
    constexpr size_t kKept = 4;
    thread_local std::array<std::array<uint16_t, 256>, kKept> tables;
    thread_local std::array<int, kKept> alphaOf{-1, -1, -1, -1};
    thread_local size_t next = 0;
    for (size_t i = 0; i < kKept; ++i)
        if (alphaOf[i] == alpha) return tables[i].data();
    const size_t slot = next;
    next = (next + 1) % kKept;
    for (uint32_t k = 0; k < 256; ++k) tables[slot][k] = static_cast<uint16_t>(weight(k * alpha / 255));
    alphaOf[slot] = alpha;
    return tables[slot].data();
}

}  // namespace

void Raster::coverRuns(const CoverageRuns& shape, int left, int top, SDL_Color c) {
    if (shape.empty() || c.a == 0 || !valid() || shape.rows.size() != static_cast<size_t>(shape.height) + 1)
        return;
    const int cx0 = clip_.x, cx1 = clip_.x + clip_.w;
    const int y0 = std::max(top, clip_.y), y1 = std::min(top + shape.height, clip_.y + clip_.h);
    if (y1 <= y0 || left >= cx1 || left + shape.width <= cx0) return;
    const uint32_t rgb = packRgb(c), solid = weight(c.a);
    const uint16_t* weightOf = coverageWeights(c.a);
    for (int y = y0; y < y1; ++y) {
        const size_t row = static_cast<size_t>(y - top);
        if (const int ahead = y + kShapeRowsAhead; ahead < y1) {
            const size_t r = static_cast<size_t>(ahead - top);
            if (shape.rows[r] < shape.rows[r + 1]) {
                const CoverageRuns::Run& first = shape.runs[shape.rows[r]];
                const CoverageRuns::Run& last = shape.runs[shape.rows[r + 1] - 1];
                const int a = std::max(left + first.x, cx0), b = std::min(left + last.x + last.n, cx1);
                if (b > a) prefetchPixels(at(a, ahead), b - a);
            }
        }
        for (uint32_t i = shape.rows[row]; i < shape.rows[row + 1]; ++i) {
            const CoverageRuns::Run& run = shape.runs[i];
            const int x0 = std::max(left + run.x, cx0), x1 = std::min(left + run.x + run.n, cx1);
            if (x1 <= x0) continue;
            uint32_t* p = at(x0, y);
            const int n = x1 - x0;
            if (run.edge < 0) {
                if (c.a == 255)
                    fillRow(p, n, rgb);
                else
                    blendRow(p, n, rgb, solid);
                continue;
            }
            const uint8_t* cov = shape.edges.data() + run.edge + (x0 - left - run.x);
            // Most edges of a rounded shape are a pixel or two wide: blended in place, with no call.
            if (n < 8) {
                for (int k = 0; k < n; ++k)
                    if (const uint32_t w = weightOf[cov[k]]; w > 0) p[k] = blendPixel(p[k], rgb, w);
                continue;
            }
            coverBytesRow(p, cov, n, rgb, c.a);
        }
    }
}

void Raster::blitRuns(const RasterImage& image, const ImageRuns& runs, const SDL_Rect& src,
                      const SDL_Rect& dst, SDL_Color tint) {
    if (image.empty() || src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || !valid()) return;
    if (runs.width != image.width || runs.height != image.height ||
        runs.rows.size() != static_cast<size_t>(image.height) + 1) {
        blit(image, src, dst, tint);
        return;
    }
    SDL_Rect s;
    const SDL_Rect whole{0, 0, image.width, image.height};
    if (!SDL_IntersectRect(&src, &whole, &s) || tint.a == 0) return;
    const int x0 = std::max(dst.x, clip_.x), x1 = std::min(dst.x + dst.w, clip_.x + clip_.w);
    const int y0 = std::max(dst.y, clip_.y), y1 = std::min(dst.y + dst.h, clip_.y + clip_.h);
    if (x1 <= x0 || y1 <= y0) return;
    const int n = x1 - x0;
    const bool unscaled = src.w == dst.w && src.h == dst.h;
    const bool fadeOnly = tint.r == 255 && tint.g == 255 && tint.b == 255;
    const uint32_t fade = fadeOnly ? tint.a : 255;
    thread_local std::vector<uint32_t> texelRow;
    // Unscaled and inside the image (texts, pictures at their own size): the image's own runs, texels
    // straight from it, tinted only where something is drawn.
    const int col0 = src.x + (x0 - dst.x);
    if (unscaled && col0 >= s.x && col0 + n <= s.x + s.w) {
        for (int y = y0; y < y1; ++y) {
            const int sy = std::clamp(src.y + (y - dst.y), s.y, s.y + s.h - 1);
            const uint32_t* texels = image.pixels.data() + static_cast<size_t>(sy) * image.width;
            for (uint32_t i = runs.rows[static_cast<size_t>(sy)]; i < runs.rows[static_cast<size_t>(sy) + 1];
                 ++i) {
                const ImageRuns::Run& run = runs.runs[i];
                const int a = std::max(run.x, col0), b = std::min(run.x + run.n, col0 + n);
                if (b <= a) continue;
                uint32_t* out = at(x0 + (a - col0), y);
                if (fadeOnly) {
                    composeRun(out, texels + a, b - a, run.kind == ImageRuns::Opaque, fade);
                    continue;
                }
                texelRow.resize(static_cast<size_t>(b - a));
                for (int k = a; k < b; ++k) texelRow[static_cast<size_t>(k - a)] = tintTexel(texels[k], tint);
                composeRun(out, texelRow.data(), b - a, run.kind == ImageRuns::Opaque && tint.a == 255, 255);
            }
        }
        return;
    }
    // Scaled (a small overlay stretched over the screen): each texel row is mapped to the frame's columns
    // and tinted once, only where the image's runs say something is drawn, and made ready for blending
    // there; every frame row it covers then only blends.
    thread_local std::vector<int> columns, firstColumn;
    thread_local std::vector<uint32_t> tinted;
    thread_local std::vector<ImageRuns::Run> rowRuns;
    thread_local PreparedRow prepared;
    columns.resize(static_cast<size_t>(n));
    texelRow.resize(static_cast<size_t>(n));
    textureColumns(src, dst, s, x0, x1, columns.data());
    // The columns grow with x, so the frame columns showing texels [a, b) are firstColumn[a - s.x] ..
    // firstColumn[b - s.x] - 1.
    firstColumn.resize(static_cast<size_t>(s.w) + 1);
    for (int t = 0, i = 0; t <= s.w; ++t) {
        while (i < n && columns[static_cast<size_t>(i)] < s.x + t) ++i;
        firstColumn[static_cast<size_t>(t)] = i;
    }
    const bool fullAlpha = tint.a == 255;
    tinted.resize(static_cast<size_t>(image.width));
    prepared.resize(n);
    int builtRow = -1;
    for (int y = y0; y < y1; ++y) {
        int sy = unscaled ? src.y + (y - dst.y)
                          : src.y + static_cast<int>((static_cast<int64_t>(y - dst.y) * 2 + 1) * src.h /
                                                     (static_cast<int64_t>(dst.h) * 2));
        sy = std::clamp(sy, s.y, s.y + s.h - 1);
        if (sy != builtRow) {
            const uint32_t* texels = image.pixels.data() + static_cast<size_t>(sy) * image.width;
            rowRuns.clear();
            for (uint32_t i = runs.rows[static_cast<size_t>(sy)]; i < runs.rows[static_cast<size_t>(sy) + 1];
                 ++i) {
                const ImageRuns::Run& run = runs.runs[i];
                const int a = std::max(run.x, s.x), b = std::min(run.x + run.n, s.x + s.w);
                if (b <= a) continue;
                const int from = firstColumn[static_cast<size_t>(a - s.x)];
                const int to = firstColumn[static_cast<size_t>(b - s.x)];
                if (to <= from) continue;
                // Tinted and made ready texel by texel, then spread over the columns that show them: copied
                // runs as their texels, blended ones as their prepared lanes alone.
                for (int t = a; t < b; ++t)
                    tinted[static_cast<size_t>(t)] = fadeOnly ? texels[t] : tintTexel(texels[t], tint);
                const bool copy = run.kind == ImageRuns::Opaque && fullAlpha;
                if (copy)
                    for (int k = from; k < to; ++k)
                        texelRow[static_cast<size_t>(k)] =
                            tinted[static_cast<size_t>(columns[static_cast<size_t>(k)])];
                else
                    prepared.spread(tinted.data() + s.x, a - s.x, b - s.x, firstColumn.data(), fade);
                rowRuns.push_back({from, to - from, copy ? ImageRuns::Opaque : ImageRuns::Partial});
            }
            builtRow = sy;
        }
        uint32_t* out = at(x0, y);
        // The rows below mostly show this same texel row, so its runs say where they will be drawn.
        if (y + kPrefetchRowsAhead < y1)
            for (const ImageRuns::Run& run : rowRuns)
                prefetchPixels(out + static_cast<size_t>(kPrefetchRowsAhead) * pitch_ + run.x, run.n);
        for (const ImageRuns::Run& run : rowRuns) {
            if (run.kind == ImageRuns::Opaque)
                std::copy_n(texelRow.data() + run.x, run.n, out + run.x);
            else
                prepared.blend(out, run.x, run.n);
        }
    }
}

}  // namespace gloam

#undef GLOAM_WIDE
#undef GLOAM_RASTER_WIDE
