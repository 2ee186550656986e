// Fire, smoke and blasts for the later missions' explosions and burning
// wrecks, drawn with see-through shapes that each effect adds to its own
// object and animates itself. Every effect starts over whenever its object
// is shown, so a scene keeps it hidden until the moment it goes off; all of
// them run on game time, so a lowered time scale slows them down too.
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/registry.h"

#include <vector>

namespace engine {
class Shape;
}

namespace mission {

// What the three effects share: their shapes, made when the object is first
// shown, and the game time since it was last shown.
class Effect : public engine::Component {
 public:
  void awake() override { make(); }
  void on_enable() override { age_ = 0.0; }
  void update() override;

 protected:
  // Adds the effect's shapes (once) and places them for its age (every frame).
  virtual void make() = 0;
  virtual void pose(double age) = 0;
  engine::Shape& add_shape(const char* kind);
  std::vector<engine::Shape*> shapes_;

 private:
  double age_ = 0.0;
};

// A blast: a white-hot core inside an orange fireball that swell to `size`
// metres across in `grow` seconds, rise a little and burn out over `fade`
// seconds; nothing is left after grow + fade.
class Fireball : public Effect {
 public:
  float size = 8.0f;
  float grow = 0.35f;
  float fade = 1.6f;
  static void describe(engine::TypeBuilder<Fireball>& t);

 protected:
  void make() override;
  void pose(double age) override;
};

// A fire: tongues of flame, `size` metres across, that flicker in height and
// colour for as long as the object is shown.
class Flames : public Effect {
 public:
  float size = 1.5f;
  int tongues = 5;
  static void describe(engine::TypeBuilder<Flames>& t);

 protected:
  void make() override;
  void pose(double age) override;
};

// Smoke: `puffs` puffs that leave the object one after another, rise to
// `height` metres, swell to `size` metres across and thin out on the way.
class Smoke : public Effect {
 public:
  float size = 3.0f;
  float height = 10.0f;
  int puffs = 8;
  float rise = 4.0f;  // seconds a puff takes to the top
  engine::Color color{0.18f, 0.17f, 0.17f, 0.55f};
  static void describe(engine::TypeBuilder<Smoke>& t);

 protected:
  void make() override;
  void pose(double age) override;
};

}  // namespace mission
