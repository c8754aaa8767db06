#pragma once
// A small RGBA drawing surface for the game's generated pictures: shapes given by signed distance
// functions, gradients and TrueType text, written out as PNG.
#include <functional>
#include <string>
#include <vector>

#include <stb/stb_truetype.h>

namespace draw {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};
Colour Lerp(Colour a, Colour b, float t);
Colour Shade(Colour c, float k);  // k < 1 darker, > 1 lighter; alpha kept
Colour WithAlpha(Colour c, float a);

// Signed distance in pixels, negative inside.
using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<Colour(float x, float y)>;

float RoundBox(float x, float y, float x0, float y0, float x1, float y1, float radius);
float Disc(float x, float y, float cx, float cy, float radius);
float Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth);
float ConvexPolygon(float x, float y, const std::vector<std::pair<float, float>>& points);
float Star(float x, float y, float cx, float cy, float outer, float inner, int points);

class Canvas {
  public:
    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    void Over(int x, int y, Colour c, float coverage);
    void Fill(const Sdf& shape, const Paint& paint);
    void Fill(const Sdf& shape, Colour c) {
        Fill(shape, [c](float, float) { return c; });
    }
    // A soft dark halo under a shape.
    void Shadow(const Sdf& shape, float spread, float alpha);
    Colour At(int x, int y) const { return px_[size_t(y) * w_ + x]; }
    void Set(int x, int y, Colour c) { px_[size_t(y) * w_ + x] = c; }
    bool SavePng(const std::string& path) const;

  private:
    int w_, h_;
    std::vector<Colour> px_;
};

enum class Align { Left, Centre, Right };

class Font {
  public:
    explicit Font(const std::string& path);
    bool ok() const { return ok_; }
    float Width(const std::string& text, float size) const;
    // `size` pixels tall, vertically centred on cy; `slant` leans the glyphs (0.2: italic).
    void Draw(Canvas& c, const std::string& text, float x, float cy, float size, Colour colour,
              Align align = Align::Centre, float slant = 0) const;

  private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
};

}  // namespace draw
