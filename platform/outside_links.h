// The three outside addresses of the game, taken from the settings and opened
// through the engine's link opener, which passes on only http and https.
#pragma once

#include "engine/services.h"

namespace platform {

// Each returns whether the address was accepted; nothing in the game checks it.
bool open_social_page(engine::Services& services);
bool open_privacy_policy(engine::Services& services);
// The store page of another title of the studio (the cross-promotion banner).
bool open_store_page(engine::Services& services);

}  // namespace platform
