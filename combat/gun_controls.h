// The gun's desktop and HUD conveniences on the hero: the AIM button and the
// right mouse button raise the gun where the armed-mode button allows it
// and, with the gun up, switch the sight's zoom; the left mouse button fires
// while aiming (unless it went down on a button); R reloads.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "platform/aiming_rig.h"

namespace combat {

class ArbiController;
class FiringFunctionalities;

// On the hero, beside his ArbiController.
class GunControls : public engine::Component {
 public:
  engine::ComponentRef<FiringFunctionalities> Firing;
  engine::ComponentRef<platform::AimingRig> Sight;
  engine::ComponentRef<engine::Button> Lock;  // the armed-mode button, usable where shooting is meant

  // The AIM button: with the gun up, the sight's zoom; walking, the
  // armed-mode button's lock-on if that button may be used now.
  void aim();

  void awake() override;
  void update() override;
  static void describe(engine::TypeBuilder<GunControls>& t);

 private:
  ArbiController& arbi() const;
  ArbiController* arbi_ = nullptr;
  bool mouse_firing_ = false;
};

}  // namespace combat
