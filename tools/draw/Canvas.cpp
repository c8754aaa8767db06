/*
 * Turns shapes given as signed distances, and glyphs from a TrueType font, into float RGBA pixels
 * and saves them as PNG. Fill and Shadow measure the distance at each pixel's centre and make a
 * coverage of it, and the font supplies coverage from its glyph bitmaps. Both hand it to Over,
 * which blends onto what is already there, so the order of calls is the order of layers, back to
 * front. Pixels hold colour not multiplied by alpha, and become bytes only when saved.
 */
#include "draw/Canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace draw {

// The clamp lets gradients run past their ends: a t of 1.3 gives plain b. Alpha is blended like
// the colours.
Colour Lerp(Colour a, Colour b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Channels are capped one by one, so a large k can shift the hue: at k = 2, 0.78 stops at 1 while
// 0.2 doubles to 0.4.
Colour Shade(Colour c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

Colour WithAlpha(Colour c, float a) {
    c.a = a;
    return c;
}

// Measures to a box shrunk by the radius, then takes the radius off again, which rounds the
// corners. For a box 0..100 by 0..40 with radius 10, the point (110, 20) gives qx = 60 - 40 = 20,
// so the result is 20 - 10 = 10. The radius must not exceed half the shorter side.
float RoundBox(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::abs(x - (x0 + x1) * 0.5f) - hx;
    const float qy = std::abs(y - (y0 + y1) * 0.5f) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Disc(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    const float ex = bx - ax, ey = by - ay;
    const float len2 = ex * ex + ey * ey;
    // t is the nearest place on the segment, 0 at a and 1 at b. When both ends coincide t is 0 and
    // the shape is a disc around a.
    const float t = len2 > 0 ? std::clamp(((x - ax) * ex + (y - ay) * ey) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(x - ax - ex * t, y - ay - ey * t) - halfWidth;
}

float ConvexPolygon(float x, float y, const std::vector<std::pair<float, float>>& points) {
    // Points clockwise on screen (y down): the largest edge distance is the shape's.
    float d = -1e9f;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [ax, ay] = points[i];
        const auto [bx, by] = points[(i + 1) % points.size()];
        const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        // Repeated points make an edge of no length, which is skipped. Beyond a corner the value
        // is the distance to an edge's line, so it can be smaller than the true distance.
        if (len > 0) d = std::max(d, ((x - ax) * ey - (y - ay) * ex) / len);
    }
    return d;
}

float Star(float x, float y, float cx, float cy, float outer, float inner, int points) {
    // Distance to the star's outline, sign from the winding of its spikes.
    const float pi = 3.14159265f;
    // The angle runs clockwise from straight up, which puts a tip at the top.
    const float a = std::atan2(x - cx, -(y - cy));
    const float sector = 2 * pi / points;
    // Folds all spikes onto one: with five points a sector is 72 degrees, and 80 becomes (80 + 36)
    // mod 72 - 36 = 8. Adding 8 pi keeps fmod's input positive and is a whole number of sectors
    // for any whole count of points.
    float m = std::fmod(a + sector * 0.5f + 8 * pi, sector) - sector * 0.5f;
    m = std::abs(m);
    const float r = std::hypot(x - cx, y - cy);
    const float px = std::sin(m) * r, py = std::cos(m) * r;
    // The spike edge from the tip (0, outer) to the notch at half a sector.
    const float nx = std::sin(sector * 0.5f) * inner, ny = std::cos(sector * 0.5f) * inner;
    const float ex = nx, ey = ny - outer;
    const float len = std::hypot(ex, ey);
    return ((px - 0) * ey - (py - outer) * ex) / len * -1;
}

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(size_t(width) * height, Colour{0, 0, 0, 0}) {}

// Pixels off the canvas are dropped, so shapes and glyphs may hang over the edge. White at alpha
// 0.5 over opaque black gives 0.5 grey with alpha 1.
void Canvas::Over(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = c.a * std::clamp(coverage, 0.0f, 1.0f);
    // Also keeps the divisions below from dividing by zero, as out is at least a.
    if (a <= 0) return;
    Colour& d = px_[size_t(y) * w_ + x];
    const float out = a + d.a * (1 - a);
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
}

void Canvas::Fill(const Sdf& shape, const Paint& paint) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float cx = x + 0.5f, cy = y + 0.5f;
            const float d = shape(cx, cy);
            // The edge is smoothed over one pixel: distance 0 covers half, -0.5 or less covers
            // fully.
            if (d < 0.5f) Over(x, y, paint(cx, cy), 0.5f - d);
        }
}

void Canvas::Shadow(const Sdf& shape, float spread, float alpha) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = shape(x + 0.5f, y + 0.5f);
            // Full strength inside the shape, then a straight fade: with spread 5, a distance of 2
            // leaves 0.6. The spread must be above 0.
            if (d < spread) Over(x, y, {0, 0, 0, alpha}, 1 - std::max(d, 0.0f) / spread);
        }
}

bool Canvas::SavePng(const std::string& path) const {
    std::vector<uint8_t> bytes(px_.size() * 4);
    auto to8 = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (size_t i = 0; i < px_.size(); ++i) {
        bytes[i * 4 + 0] = to8(px_[i].r);
        bytes[i * 4 + 1] = to8(px_[i].g);
        bytes[i * 4 + 2] = to8(px_[i].b);
        bytes[i * 4 + 3] = to8(px_[i].a);
    }
    return stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
}

Font::Font(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stb_truetype keeps a pointer to these bytes, so data_ must stay unchanged as long as info_
    // is used. An unreadable file leaves data_ empty and ok_ false, and Width and Draw then do
    // nothing.
    ok_ = !data_.empty() && stbtt_InitFont(&info_, data_.data(), 0) != 0;
}

float Font::Width(const std::string& text, float size) const {
    if (!ok_) return 0;
    const float scale = stbtt_ScaleForPixelHeight(&info_, size);
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info_, text[i], &advance, &bearing);
        w += advance * scale;
        if (i + 1 < text.size())
            w += stbtt_GetCodepointKernAdvance(&info_, text[i], text[i + 1]) * scale;
    }
    return w;
}

void Font::Draw(Canvas& c, const std::string& text, float x, float cy, float size, Colour colour,
                Align align, float slant) const {
    if (!ok_) return;
    const float scale = stbtt_ScaleForPixelHeight(&info_, size);
    int ascent = 0, descent = 0, gap = 0;
    // Descent is negative: with a scaled ascent of 30 and descent of -10 the baseline lands 10
    // below cy.
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    const float width = Width(text, size);
    float pen = align == Align::Left ? x : align == Align::Centre ? x - width / 2 : x - width;
    // Capitals sit centred: the baseline goes a little below the middle.
    const float baseline = cy + (ascent + descent) * scale * 0.5f;
    for (size_t i = 0; i < text.size(); ++i) {
        const int ch = (unsigned char)text[i];
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointHMetrics(&info_, ch, &advance, &bearing);
        stbtt_GetCodepointBitmapBox(&info_, ch, scale, scale, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        // A space has no bitmap but still moves the pen below.
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> glyph(size_t(gw) * gh);
            stbtt_MakeCodepointBitmap(&info_, glyph.data(), gw, gh, gw, scale, scale, ch);
            for (int j = 0; j < gh; ++j) {
                // Rows above the baseline lean right.
                const float lean = slant * float(-(y0 + j));
                // With slant 0.2 a row 20 above the baseline moves 4 pixels right, and one 5 below
                // it moves 1 left.
                for (int i2 = 0; i2 < gw; ++i2)
                    c.Over(int(std::lround(pen + x0 + i2 + lean)), int(baseline) + y0 + j, colour,
                           glyph[size_t(j) * gw + i2] / 255.0f);
            }
        }
        pen += advance * scale;
        if (i + 1 < text.size())
            pen += stbtt_GetCodepointKernAdvance(&info_, ch, (unsigned char)text[i + 1]) * scale;
    }
}

}  // namespace draw
