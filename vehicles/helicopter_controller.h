// Helicopter flight: an arcade model on a rigid body. The engine force, raised
// and lowered by the player, lifts the body with a strength that fades out
// linearly up to the effective height; a two-axis input (sideways, forward)
// gives yaw, forward thrust and a visual tilt. Touch buttons are held flags
// read every frame; the keyboard comes from the control panel's report every
// physics step. The full-size helicopter uses HelicopterControllerlvl19, the
// remote-controlled one HelicopterController.
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/physics/body.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "platform/helicopter_panel.h"
#include "platform/rotor_spinner.h"

#include <glm/vec2.hpp>

#include <vector>

// The flight both controllers share; they differ in how hard engine-down
// pulls and in what their start resets.
class HelicopterFlight : public engine::Component, public platform::HelicopterKeyListener {
 public:
  engine::ComponentRef<engine::AudioSource> HelicopterSound;
  engine::ComponentRef<platform::HelicopterControlPanel> ControlPanel;
  engine::ComponentRef<engine::Rigidbody> HelicopterModel;
  engine::ComponentRef<platform::RotorSpinner> MainRotorController;
  engine::ComponentRef<platform::RotorSpinner> SubRotorController;
  float TurnForce = 5.0f;
  float ForwardForce = 12.0f;
  float ForwardTiltForce = 20.0f;
  float TurnTiltForce = 30.0f;
  float EffectiveHeight = 100.0f;
  float turnTiltForcePercent = 1.5f;
  float turnForcePercent = 1.3f;
  bool IsOnGround = true;
  bool isUp = false, islow = false, isforward = false, IsLeft = false, IsRight = false, IsBackward = false;
  engine::ObjectRef Cam1, Cam2;
  engine::ObjectRef Camera1, Camera2;

  // The engine force. Writing it sets the rotors, the sound's pitch and the
  // engine value text, then stores the value unclamped.
  float EngineForce() const { return _engineForce; }
  void set_EngineForce(float value);

  glm::vec2 move_input() const { return hMove; }
  glm::vec2 tilt() const { return hTilt; }
  float turn() const { return hTurn; }

  // Touch buttons.
  void Gopointerdownhigh() { isUp = true; }
  void gopointeruphigh() { isUp = false; }
  void Gopointerdownlow() { islow = true; }
  void Gopointeruplow() { islow = false; }
  void GoPointerDownForward() { isforward = true; }
  void GoPointerUpForward() { isforward = false; }
  void RightpointerDown() { IsRight = true; }
  void RightPointerUp() { IsRight = false; }
  void LeftPointerDown() { IsLeft = true; }
  void LeftPointerUp() { IsLeft = false; }
  void BackWardPointerDown() { IsBackward = true; }
  void BacWardPointerUp() { IsBackward = false; }
  // Camera buttons.
  void CamChange1();
  void CamChange2();

  void OnKeyPressed(const std::vector<platform::HelicopterKey>& held) override;

  void start() override;
  void update() override;
  void fixed_update() override;
  void contact_begin(const engine::Contact&) override { IsOnGround = true; }
  void contact_end(const engine::Contact&) override { IsOnGround = false; }

 protected:
  // `engine_down` is taken off the engine force per frame while engine-down is
  // held; `start_resets` makes the start write the engine force and clear the flags.
  HelicopterFlight(float engine_down, bool start_resets) : engine_down_(engine_down), start_resets_(start_resets) {}

  template <class T>
  static void describe_flight(engine::TypeBuilder<T>& t);

 private:
  void add_move(const glm::vec2& increment);

  float _engineForce = 0.0f;
  glm::vec2 hMove{0.0f};
  glm::vec2 hTilt{0.0f};
  float hTurn = 0.0f;
  float tempY = 0.0f, tempX = 0.0f;
  const float engine_down_;
  const bool start_resets_;
};

// The full-size helicopter.
class HelicopterControllerlvl19 : public HelicopterFlight {
 public:
  HelicopterControllerlvl19() : HelicopterFlight(1.5f, true) {}
  static void describe(engine::TypeBuilder<HelicopterControllerlvl19>& t) { describe_flight(t); }
};

// The remote-controlled helicopter: engine-down pulls twice as hard, and its
// start only subscribes to the key report.
class HelicopterController : public HelicopterFlight {
 public:
  HelicopterController() : HelicopterFlight(3.0f, false) {}
  static void describe(engine::TypeBuilder<HelicopterController>& t) { describe_flight(t); }
};
