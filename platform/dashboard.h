// The dashboard: the speed and gear of the car it is told to display, as
// texts, with a rev bar drawn under them.
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace platform {

class CarController;

// On a UI object; its texts are set every frame while it is shown, and it
// shows nothing while the car it displays is hidden.
class Dashboard : public engine::Component {
 public:
  engine::ComponentRef<engine::Text> SpeedText;  // "87" (km/h)
  engine::ComponentRef<engine::Text> GearText;   // "R", "N", "1" ... 
  engine::ComponentRef<CarController> car;       // the car displayed
  engine::Color barColor{0.95f, 0.55f, 0.12f, 0.9f};
  engine::Color barBack{0.05f, 0.06f, 0.08f, 0.55f};

  void display(CarController& controller);
  // Handler form, for the console: the car object's controller.
  void display_car(engine::Object* car_object);

  void update() override;
  void gui(engine::GuiPass& pass) override;
  static void describe(engine::TypeBuilder<Dashboard>& t);
};

}  // namespace platform
