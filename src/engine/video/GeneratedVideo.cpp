/*
 * Reads a short animation from JSON and paints its picture at any time into an RGBA buffer. parse
 * turns each shape into an item with key frames; paint fills the sky, then draws the items in list
 * order, later ones on top. For each item stateAt works out the pose from the keys alone, so no
 * state passes between frames and times can be asked for in any order. Shapes are placed in canvas
 * units: 16 across the width, y up from the bottom edge, while pixel rows run from the top down.
 */
#include "engine/video/GeneratedVideo.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/JsonReader.h"

namespace gloam {

namespace {

using Key = GeneratedVideo::Key;

// Needs four entries in the order red, green, blue, alpha.
Color toColor(const std::vector<float>& c) {
    return Color(c[0], c[1], c[2], c[3]);
}

// Maps progress 0..1 to 0..1 with both ends fixed. At u = 0.25, In gives 0.0625, Out 0.4375 and
// InOut 0.15625; Step stays at 0 until the end.
float ease(GeneratedVideo::Ease e, float u) {
    switch (e) {
        case GeneratedVideo::Ease::Linear:
            return u;
        case GeneratedVideo::Ease::In:
            return u * u;
        case GeneratedVideo::Ease::Out:
            return 1 - (1 - u) * (1 - u);
        case GeneratedVideo::Ease::InOut:
            return u * u * (3 - 2 * u);
        case GeneratedVideo::Ease::Step:
            return u >= 1 ? 1.0f : 0.0f;
    }
    return u;
}

// Positive angles turn counter-clockwise with y up: (0, -1) turned by 90 degrees becomes (1, 0).
Vec2 rotate(Vec2 v, float degrees) {
    const float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Pixels and canvas units; every fill is sampled 2 x 2 per pixel so silhouettes get soft edges.
class PixelCanvas {
  public:
    // At 640 x 360 the scale is 40 pixels per unit and the canvas is 9 units high. unitsHigh_ is
    // computed from scale_, so scale_ must stay declared before it. The buffer is borrowed and
    // needs w * h * 4 bytes.
    PixelCanvas(int w, int h, uint8_t* px)
        : w_(w), h_(h), px_(px), scale_(w / 16.0f), unitsHigh_(h / scale_) {}

    // lo and hi bound the shape in units, and inside decides for each sample point. Bounds that
    // are too small cut the shape off; bounds that are too large only cost time.
    template <class Inside>
    void fill(Vec2 lo, Vec2 hi, const Color& c, Inside inside) {
        if (c.a <= 0.0f) return;
        // Clamping to the canvas keeps blend inside the buffer. A shape wholly outside ends up
        // with an empty range and draws nothing. The y bounds swap because the highest unit lies
        // on the lowest row number.
        const int x0 = std::max(0, static_cast<int>(std::floor(lo.x * scale_)));
        const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(hi.x * scale_)));
        const int y0 = std::max(0, static_cast<int>(std::floor((unitsHigh_ - hi.y) * scale_)));
        const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil((unitsHigh_ - lo.y) * scale_)));
        static constexpr float kSub[2] = {0.25f, 0.75f};
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                int hits = 0;
                for (float sy : kSub)
                    for (float sx : kSub)
                        hits += inside(Vec2((x + sx) / scale_, unitsHigh_ - (y + sy) / scale_)) ? 1 : 0;
                // Two of four samples inside give a coverage of 0.5, which scales the colour's
                // alpha.
                if (hits) blend(x, y, c, hits / 4.0f);
            }
    }

    void rect(Vec2 centre, Vec2 size, float angle, const Color& c) {
        const Vec2 half = size * 0.5f;
        // The turned rectangle's own bounds: a wide flat band stays a band, not the square of its diagonal.
        const float a = angle * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        // A 4 x 2 rectangle turned by 90 degrees reaches 1 to each side and 2 up and down.
        const Vec2 reach(std::abs(cs) * half.x + std::abs(sn) * half.y,
                         std::abs(sn) * half.x + std::abs(cs) * half.y);
        fill(centre - reach, centre + reach, c, [&](Vec2 p) {
            const Vec2 q = p - centre;
            // Turns the point back by the angle, so the test can be made against the unturned
            // rectangle.
            const Vec2 d(q.x * cs + q.y * sn, -q.x * sn + q.y * cs);
            return std::abs(d.x) <= half.x && std::abs(d.y) <= half.y;
        });
    }
    void ellipse(Vec2 centre, Vec2 size, const Color& c) {
        const Vec2 half = size * 0.5f;
        // A zero half size would be a division by zero in the test below.
        if (half.x <= 0 || half.y <= 0) return;
        fill(centre - half, centre + half, c, [&](Vec2 p) {
            const Vec2 d = (p - centre) / half;
            return d.x * d.x + d.y * d.y <= 1.0f;
        });
    }
    void triangle(Vec2 a, Vec2 b, Vec2 t, const Color& c) {
        auto edge = [](Vec2 p, Vec2 q, Vec2 r) {
            return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        };
        fill(glm::min(a, glm::min(b, t)), glm::max(a, glm::max(b, t)), c, [&](Vec2 p) {
            const float e0 = edge(a, b, p), e1 = edge(b, t, p), e2 = edge(t, a, p);
            // All three signs must agree, in either direction, so the corners may be given
            // clockwise or counter-clockwise. Points on an edge count as inside.
            return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
        });
    }
    // The first stop is the top row and the last the bottom row, evenly spaced; at least one is
    // needed. Every pixel is overwritten, so the buffer needs no clearing, but this must run
    // before any shape.
    void sky(const std::vector<Color>& stops) {
        for (int y = 0; y < h_; ++y) {
            const float v = h_ > 1 ? static_cast<float>(y) / (h_ - 1) : 0.0f;
            Color c = stops.front();
            if (stops.size() > 1) {
                const float at = v * (stops.size() - 1);
                // The last row gives at = stops - 1; capping i keeps i + 1 valid and lets the lerp
                // reach the last stop with a fraction of 1.
                const size_t i = std::min(stops.size() - 2, static_cast<size_t>(at));
                c = Color::lerp(stops[i], stops[i + 1], at - i);
            }
            for (int x = 0; x < w_; ++x) {
                uint8_t* p = px_ + (static_cast<size_t>(y) * w_ + x) * 4;
                p[0] = toByte(c.r);
                p[1] = toByte(c.g);
                p[2] = toByte(c.b);
                p[3] = 255;
            }
        }
    }

  private:
    // Rounds half up; the value is never negative, so this is lround without its library call per channel.
    static uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
    // Mixes over what is already there: opaque white at coverage 0.5 on black gives 128. The
    // result stays opaque whatever the colour's alpha.
    void blend(int x, int y, const Color& c, float coverage) {
        uint8_t* p = px_ + (static_cast<size_t>(y) * w_ + x) * 4;
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        const float src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) p[i] = toByte(src[i] * a + p[i] / 255.0f * (1 - a));
        p[3] = 255;
    }

    int w_, h_;
    uint8_t* px_;
    float scale_, unitsHigh_;
};

struct State {
    // The pose at the asked time; its t and ease stay those of the last key reached and are not
    // blended.
    GeneratedVideo::Key key;
    float travelled = 0;  // path length covered so far, units
    bool moving = false;
    float facing = 1;  // +1 right, -1 left
};

// Facing follows the latest real movement (a "step" key is a cut, not a walk); before the first movement the
// figure already looks the way it will go.
State stateAt(const GeneratedVideo::Item& item, double t) {
    const auto& keys = item.keys;
    State s;
    s.key = keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        const float dx = keys[i].pos.x - keys[i - 1].pos.x;
        if (dx != 0 && keys[i].ease != GeneratedVideo::Ease::Step) {
            s.facing = dx > 0 ? 1.0f : -1.0f;
            break;
        }
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& a = keys[i - 1];
        const auto& b = keys[i];
        // At or before a key's time the pose is already that key's, set by the previous round or
        // by the first key at the start.
        if (t <= a.t) break;
        const bool walked = b.ease != GeneratedVideo::Ease::Step;
        const float dx = b.pos.x - a.pos.x;
        // A finished segment adds its full length, so the walk cycle carries on across keys
        // instead of starting afresh.
        if (t >= b.t) {
            if (walked) s.travelled += glm::length(b.pos - a.pos);
            if (walked && dx != 0) s.facing = dx > 0 ? 1.0f : -1.0f;
            s.key = b;
            continue;
        }
        // The later key's ease shapes the way to it. Times must strictly increase or this divides
        // by zero; parse checks that. Between x = 0 at 1 s and x = 4 at 3 s, a linear key gives x
        // = 2 and 2 units travelled at 2 s.
        const float u = ease(b.ease, static_cast<float>((t - a.t) / (b.t - a.t)));
        s.key.pos = a.pos + (b.pos - a.pos) * u;
        s.key.size = a.size + (b.size - a.size) * u;
        s.key.angle = a.angle + (b.angle - a.angle) * u;
        s.key.alpha = a.alpha + (b.alpha - a.alpha) * u;
        s.key.color = Color::lerp(a.color, b.color, u);
        if (walked) {
            s.travelled += glm::length(b.pos - a.pos) * u;
            s.moving = b.pos != a.pos;
            if (dx != 0) s.facing = dx > 0 ? 1.0f : -1.0f;
        }
        break;
    }
    return s;
}

void paintFigure(PixelCanvas& canvas, const GeneratedVideo::Item& item, const State& s) {
    const Vec2 feet = s.key.pos, size = s.key.size;
    const Color body = s.key.color.withAlpha(s.key.color.a * s.key.alpha);
    const float legLength = size.y * 0.42f, legWidth = size.x * 0.28f;
    // The key's position is the ground point between the feet, but the figure's angle turns it
    // about the hip.
    const Vec2 hip = feet + Vec2(0, legLength);
    // One full swing takes two strides: a height of 1.8 gives a stride of 0.9, so the legs peak at
    // 28 degrees after 0.45 units. The lower limit avoids dividing by zero at no height. Using
    // distance rather than time makes the legs slow down with the easing.
    const float stride = std::max(0.1f, size.y * 0.5f);
    const float swing = s.moving ? 28.0f * std::sin(s.travelled / stride * kPi) : 0.0f;
    for (float side : {1.0f, -1.0f}) {
        const float angle = s.key.angle + swing * side;
        // The leg's centre is turned about the hip by the leg's own angle, which keeps its upper
        // end fixed there.
        canvas.rect(hip + rotate(Vec2(0, -legLength / 2), angle), Vec2(legWidth, legLength), angle, body);
    }
    const Vec2 torso(size.x * 0.62f, size.y * 0.34f);
    // The torso sits 0.02 units low so that it overlaps the legs and no gap shows at the hip.
    canvas.rect(hip + rotate(Vec2(0, torso.y / 2 - 0.02f), s.key.angle), torso, s.key.angle, body);
    const float head = size.x * 0.6f;
    const Vec2 headCentre = hip + rotate(Vec2(0, torso.y + head * 0.45f), s.key.angle);
    canvas.ellipse(headCentre, Vec2(head), body);
    if (item.hasEyes) {
        const Color eye = item.eyes.withAlpha(item.eyes.a * s.key.alpha);
        canvas.ellipse(headCentre + Vec2(s.facing * head * 0.22f, head * 0.06f),
                       Vec2(head * 0.16f, head * 0.2f), eye);
    }
}

void paintItem(PixelCanvas& canvas, const GeneratedVideo::Item& item, double t) {
    const State s = stateAt(item, t);
    const Key& k = s.key;
    const Color c = k.color.withAlpha(k.color.a * k.alpha);
    switch (item.shape) {
        case GeneratedVideo::Shape::Rect:
            canvas.rect(k.pos, k.size, k.angle, c);
            break;
        case GeneratedVideo::Shape::Ellipse:
            canvas.ellipse(k.pos, k.size, c);
            break;
        case GeneratedVideo::Shape::Spikes: {
            // The position is the centre of the whole row. A width of 4 with 4 spikes makes each 1
            // wide, with tips 1.5 and 0.5 units either side of the centre. The key's angle is not
            // used here, nor for a ladder.
            const float w = k.size.x / item.count;
            const float left = k.pos.x - k.size.x / 2, bottom = k.pos.y - k.size.y / 2;
            for (int i = 0; i < item.count; ++i)
                canvas.triangle(Vec2(left + i * w, bottom), Vec2(left + (i + 1) * w, bottom),
                                Vec2(left + (i + 0.5f) * w, bottom + k.size.y), c);
            break;
        }
        case GeneratedVideo::Shape::Ladder: {
            const float rail = std::min(0.16f, k.size.x * 0.15f);
            // The rails are moved in by half their thickness, so their outer edges match the
            // item's width.
            for (float side : {-1.0f, 1.0f})
                canvas.rect(k.pos + Vec2(side * (k.size.x - rail) / 2, 0), Vec2(rail, k.size.y), 0, c);
            for (int i = 0; i < item.count; ++i) {
                // Rungs sit in the middle of equal slices: 5 rungs over a height of 5 lie at -2,
                // -1, 0, 1 and 2 from the centre.
                const float y = k.pos.y - k.size.y / 2 + (i + 0.5f) * k.size.y / item.count;
                canvas.rect(Vec2(k.pos.x, y), Vec2(k.size.x, rail * 0.8f), 0, c);
            }
            break;
        }
        case GeneratedVideo::Shape::Figure:
            paintFigure(canvas, item, s);
            break;
    }
}

GeneratedVideo::Ease parseEase(const std::string& s) {
    if (s == "in") return GeneratedVideo::Ease::In;
    if (s == "out") return GeneratedVideo::Ease::Out;
    if (s == "inout") return GeneratedVideo::Ease::InOut;
    if (s == "step") return GeneratedVideo::Ease::Step;
    return GeneratedVideo::Ease::Linear;
}

}  // namespace

// length is the latest time a key may have. Without a "sky" a three-colour default is used, and
// without "shapes" the result is only sky.
GeneratedVideo GeneratedVideo::parse(const JsonReader& r, double length) {
    GeneratedVideo v;
    if (r.has("sky")) {
        for (const auto& c : r.colors("sky", 1)) v.sky.push_back(toColor(c));
    } else {
        v.sky = {Color(0.10f, 0.11f, 0.24f), Color(0.42f, 0.25f, 0.39f), Color(0.88f, 0.54f, 0.35f)};
    }
    if (!r.has("shapes")) return v;
    for (const JsonReader& s : r.objects("shapes", 0)) {
        s.allowOnly({"shape", "color", "count", "eyes", "keys"});
        Item item;
        const std::string shape =
            s.choice("shape", "rect", {"rect", "ellipse", "spikes", "ladder", "figure"});
        item.shape = shape == "rect"      ? Shape::Rect
                     : shape == "ellipse" ? Shape::Ellipse
                     : shape == "spikes"  ? Shape::Spikes
                     : shape == "ladder"  ? Shape::Ladder
                                          : Shape::Figure;
        item.count = s.integer("count", 5, 1, 64);
        if (s.has("eyes")) {
            if (item.shape != Shape::Figure) s.fail("eyes", "only a figure has eyes");
            item.hasEyes = true;
            item.eyes = toColor(s.color("eyes"));
        }
        Key last;
        last.color = s.has("color") ? toColor(s.color("color")) : Color(0.03f, 0.03f, 0.06f);
        if (item.shape == Shape::Figure) last.size = Vec2(0.8f, 1.8f);
        // Below zero, so a first key at time 0 passes the increasing-time test.
        double previous = -1;
        for (const JsonReader& k : s.objects("keys", 1)) {
            k.allowOnly({"t", "pos", "size", "angle", "alpha", "color", "ease"});
            // A key starts as a copy of the one before and changes only what it names: after a key
            // at (2, 1), one with just an alpha of 0 fades the shape out on the spot.
            Key key = last;
            key.t = k.requiredNumber("t", 0, length);
            if (key.t <= previous) k.fail("t", "keys must be in increasing time");
            previous = key.t;
            if (k.has("pos")) {
                auto p = k.numbers("pos", 2, -100, 100);
                key.pos = Vec2(static_cast<float>(p[0]), static_cast<float>(p[1]));
            }
            if (k.has("size")) {
                auto p = k.numbers("size", 2, 0, 100);
                key.size = Vec2(static_cast<float>(p[0]), static_cast<float>(p[1]));
            }
            key.angle = static_cast<float>(k.number("angle", key.angle, -3600, 3600));
            key.alpha = static_cast<float>(k.number("alpha", key.alpha, 0, 1));
            if (k.has("color")) key.color = toColor(k.color("color"));
            // Unlike the pose, the ease is not inherited; a key that names none is linear.
            key.ease = parseEase(k.choice("ease", "linear", {"linear", "in", "out", "inout", "step"}));
            item.keys.push_back(key);
            last = key;
        }
        v.items.push_back(std::move(item));
    }
    return v;
}

void GeneratedVideo::paint(double t, int width, int height, uint8_t* out) const {
    PixelCanvas canvas(width, height, out);
    canvas.sky(sky);
    for (const Item& item : items) paintItem(canvas, item, t);
}

}  // namespace gloam
