// Blade spinners: decorative blades (a parked helicopter's rotors, a plane's
// propeller) that turn about a centre object at a fixed rate every frame.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"

#include <glm/vec3.hpp>

// Turns its object about the world position of `centerpoint`, by frame time
// x rate degrees, about a world axis.
class BladeSpin : public engine::Component {
 public:
  engine::ObjectRef centerpoint;

  void update() override;

 protected:
  BladeSpin(glm::vec3 axis, float rate) : axis_(axis), rate_(rate) {}
  template <class T>
  static void describe_blades(engine::TypeBuilder<T>& t) {
    t.field("centerpoint", static_cast<engine::ObjectRef T::*>(&BladeSpin::centerpoint));
  }

 private:
  const glm::vec3 axis_;
  const float rate_;
};

class HeliBlades : public BladeSpin {
 public:
  HeliBlades() : BladeSpin({0, 1, 0}, 500.0f) {}
  static void describe(engine::TypeBuilder<HeliBlades>& t) { describe_blades(t); }
};

class Blades : public BladeSpin {
 public:
  Blades() : BladeSpin({0, 1, 0}, 100.0f) {}
  static void describe(engine::TypeBuilder<Blades>& t) { describe_blades(t); }
};

class Blades1 : public BladeSpin {
 public:
  Blades1() : BladeSpin({0, 1, 0}, 10.0f) {}
  static void describe(engine::TypeBuilder<Blades1>& t) { describe_blades(t); }
};

// About the world's left (-x): a propeller facing along x, or a wheel.
class planeblades : public BladeSpin {
 public:
  planeblades() : BladeSpin({-1, 0, 0}, 5000.0f) {}
  static void describe(engine::TypeBuilder<planeblades>& t) { describe_blades(t); }
};
