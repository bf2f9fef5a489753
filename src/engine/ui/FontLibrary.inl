#pragma once

namespace gloam {

template <class Fn>
void forEachCodePointSpan(std::string_view s, Fn&& fn) {
    const auto* begin = reinterpret_cast<const unsigned char*>(s.data());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned c = *p;
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || end - p <= extra) {
            fn(0xFFFDu, static_cast<size_t>(p - begin), size_t{1});
            ++p;
            continue;
        }
        unsigned cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!ok) {
            fn(0xFFFDu, static_cast<size_t>(p - begin), size_t{1});
            ++p;
            continue;
        }
        fn(cp, static_cast<size_t>(p - begin), static_cast<size_t>(extra + 1));
        p += extra + 1;
    }
}

template <class Fn>
void forEachCodePoint(std::string_view s, Fn&& fn) {
    forEachCodePointSpan(s, [&](unsigned cp, size_t, size_t) { fn(cp); });
}

}  // namespace gloam
