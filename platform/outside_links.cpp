// Outside addresses: always read from the settings at the moment of the
// press, never from a scene, so a scene file cannot point the player elsewhere.
#include "platform/outside_links.h"

#include "engine/links.h"
#include "engine/settings.h"

namespace platform {

bool open_social_page(engine::Services& services) { return services.links.open(services.settings.social_page_url); }

bool open_privacy_policy(engine::Services& services) {
  return services.links.open(services.settings.privacy_policy_url);
}

bool open_store_page(engine::Services& services) { return services.links.open(services.settings.store_page_url); }

}  // namespace platform
