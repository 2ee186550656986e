// Scripted extras on foot: a character that runs along way points of his
// own while his mover object is shown (the dealer who runs from the hero,
// the man who flees). The mover is a child of the character; hiding it is
// how a script stops him, showing it again how it sends him on.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/route.h"

#include <glm/vec3.hpp>

namespace combat {

class WayPointRunner : public engine::Component {
 public:
  engine::ObjectRef body;          // who runs; left empty, the object this one is under
  engine::List<glm::vec3> points;  // world positions on the ground, in running order
  bool closed = true;              // a loop; else he stops at the last point
  float speed = 4.0f;              // metres a second

  // Read-only: how far along the route he is.
  float distance = 0.0f;

  void start() override;
  void on_enable() override;
  void fixed_update() override;
  static void describe(engine::TypeBuilder<WayPointRunner>& t);

 private:
  engine::Object& runner() const;
  platform::Route route_;
  bool located_ = false;
};

}  // namespace combat
