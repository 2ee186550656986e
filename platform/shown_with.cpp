// A HUD control that follows another's visibility.
#include "platform/shown_with.h"

#include "engine/object.h"
#include "engine/ui.h"

namespace platform {

// Copies the other object's active state to whichever image, text and button this object has, on
// enabling and at every update. A reference that yields no object counts as hidden.
void ShownWith::follow() {
  const engine::Object* other = with.try_get();
  const bool shown = other && other->active();
  if (auto* image = object().get<engine::Image>()) image->set_enabled(shown);
  if (auto* text = object().get<engine::Text>()) text->set_enabled(shown);
  if (auto* button = object().get<engine::Button>()) button->set_enabled(shown);
}

void ShownWith::describe(engine::TypeBuilder<ShownWith>& t) { t.field("with", &ShownWith::with); }

}  // namespace platform
