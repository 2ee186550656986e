// A helicopter on a small test ground: a box body with both rotors, an
// engine sound, the control panel with its engine value, and the camera
// objects, so each rule of the flight model can be watched on its own.
#pragma once

#include "engine/physics/physics.h"
#include "tests/support/harness.h"
#include "vehicles/helicopter_controller.h"

#include <gtest/gtest.h>

#include <string>

namespace test {

struct HeliSetup {
  std::string controller = "HelicopterControllerlvl19";
  float height = 1.0f;    // the body's centre; 1 stands it on the ground
  bool gravity = true;
  float drag = 0.5f;
  std::string extra = "";  // more fields of the controller, as JSON members
};

class HeliTest : public testing::Test {
 protected:
  void open(const HeliSetup& s = {}) {
    setup = s;
    const std::string heli = R"({ "name": "Heli", "tag": "heli", "position": [0, )" + std::to_string(s.height) +
                             R"(, 0], "components": [
        { "type": "Rigidbody", "mass": 500, "drag": )" + std::to_string(s.drag) +
                             R"(, "angularDrag": 2, "useGravity": )" + (s.gravity ? "true" : "false") +
                             R"(, "freezeRotation": [1, 0, 1] },
        { "type": "BoxCollider", "size": [2, 2, 4] },
        { "type": "AudioSource", "clip": "engine" },
        { "type": ")" + s.controller + R"(", "HelicopterSound": "/Heli:AudioSource",
          "ControlPanel": "/Panel:HelicopterControlPanel", "HelicopterModel": "/Heli:Rigidbody",
          "MainRotorController": "/Heli/Main:RotorSpinner", "SubRotorController": "/Heli/Tail:RotorSpinner",
          "Cam1": "/Cam1", "Cam2": "/Cam2", "Camera1": "/Camera1", "Camera2": "/Camera2" )" +
                             (s.extra.empty() ? "" : ", " + s.extra) + R"( } ],
      "children": [ { "name": "Main", "components": [ { "type": "RotorSpinner" } ] },
                    { "name": "Tail", "components": [ { "type": "RotorSpinner", "axis": 0 } ] } ] })";
    h.load_json(R"({ "format": 1, "objects": [
      { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [400, 1, 400] } ] },
      { "name": "Panel", "components": [ { "type": "HelicopterControlPanel", "engineValueText": "/Panel/Value:Text" } ],
        "children": [ { "name": "Value", "rect": { "anchor": "top", "pos": [0, 0], "size": [300, 40] },
                        "components": [ { "type": "Text" } ] } ] },
      )" + heli + R"(,
      { "name": "Cam1" }, { "name": "Cam2", "active": false }, { "name": "Camera1" }, { "name": "Camera2", "active": false }
    ] })");
  }

  // A helicopter begins "on the ground"; one made in the air stays so until
  // a contact ends. Tests of free flight clear it.
  void airborne() { flight().IsOnGround = false; }

  HelicopterFlight& flight() { return *h.object("/Heli").get<HelicopterFlight>(); }
  engine::Rigidbody& body() { return h.component<engine::Rigidbody>("/Heli"); }
  engine::PhysicsWorld& world() { return *h.scene().system<engine::PhysicsWorld>(); }
  long long steps() { return world().step_count(); }
  // Runs `n` physics steps, whole frames at a time.
  void run_steps(long long n) {
    const long long until = steps() + n;
    while (steps() < until) h.frames(1);
  }
  // A handler of the controller, as a button's binding calls it.
  void call(const std::string& handler) {
    ASSERT_EQ(h.cmd("call /Heli:" + setup.controller + "." + handler), "ok") << handler;
  }
  void set_engine(float v) { ASSERT_EQ(h.cmd("call /Heli:" + setup.controller + ".EngineForce " + std::to_string(v)), "ok"); }
  float main_rotor() { return h.component<platform::RotorSpinner>("/Heli/Main").speed; }
  float tail_rotor() { return h.component<platform::RotorSpinner>("/Heli/Tail").speed; }
  float pitch() { return h.component<engine::AudioSource>("/Heli").pitch; }
  std::string engine_text() { return h.text("/Panel/Value"); }
  // The body's heading, degrees.
  float heading() {
    const glm::vec3 f = h.object("/Heli").forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  static constexpr float d = 0.02f;
  Harness h;
  HeliSetup setup;
};

}  // namespace test
