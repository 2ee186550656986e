// The AIM button, the mouse buttons and the reload key.
#include "combat/gun_controls.h"

#include "combat/arbi_controller.h"
#include "combat/player_gun.h"
#include "engine/engine.h"

namespace combat {

void GunControls::awake() { arbi_ = object().get<ArbiController>(); }

ArbiController& GunControls::arbi() const {
  if (!arbi_) throw engine::MissingReference("no ArbiController on " + object().path());
  return *arbi_;
}

void GunControls::aim() {
  if (platform::AimingRig* rig = Sight.try_get(); rig && rig->live()) {
    rig->toggle_zoom();
    return;
  }
  if (Lock->usable() && !arbi().locked()) arbi().lockOn();
}

void GunControls::update() {
  const auto& input = engine().input();
  if (input.key_down("mouse right")) aim();
  if (input.key_down("mouse left")) {
    // A press on a button (FIRE, the way out) is that button's; only a press
    // elsewhere, on the view, fires.
    const engine::Touch* finger = input.touch(0);
    const bool on_button =
        finger && engine::button_at(scene(), finger->position, engine().screen_width(), engine().screen_height());
    if (!on_button && Sight.try_get() && Sight->live()) {
      Firing->fire();
      mouse_firing_ = true;
    }
  }
  if (input.key_up("mouse left") && mouse_firing_) {
    mouse_firing_ = false;
    Firing->stpofire();
  }
  if (input.key_down("r")) Firing->reload();
}

void GunControls::describe(engine::TypeBuilder<GunControls>& t) {
  t.field("Firing", &GunControls::Firing)
      .field("Sight", &GunControls::Sight)
      .field("Lock", &GunControls::Lock)
      .handler("aim", &GunControls::aim);
}

}  // namespace combat
