// Taking and leaving cars. The hero's side looks ahead for a car and asks it
// to take him ("Act"); the car's side hides him, hands the car camera, the
// dashboard and the controls to itself and starts its engine, and puts him
// back beside it when he leaves. Mission and traffic cars (EnterExitCar) are
// driven once and then removed; the player's own car (EnterExitCarPersonal)
// stays where he leaves it, its controller switched off.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace platform {
class CarController;
}

// On the hero: the touch way in. A car within reach shows the enter button;
// its tap (EnterCar) swaps the on-foot controls for the driving ones and
// sets issitting, and the next frame on which the look-ahead ray meets a car
// gets the hero into it. The enter/exit key gets him in at once.
class EnterExitPlayer : public engine::Component {
 public:
  float maxRayDistance = 6.0f;
  // The look-ahead ray starts this far above the object's origin: our hero
  // stands on his origin, and a ray at his feet would pass under a car.
  float rayHeight = 1.0f;
  bool issitting = false;
  engine::ObjectRef ControllerUI;
  engine::ObjectRef VehicleCanvas;
  engine::ObjectRef EnterButton;
  engine::List<engine::ObjectRef> Buttons;  // entries 0 ... 9 are hidden while driving

  void EnterCar();
  bool car_in_reach() const { return showGui; }

  void start() override;
  void on_enable() override;
  void update() override;
  void gui(engine::GuiPass& pass) override;
  static void describe(engine::TypeBuilder<EnterExitPlayer>& t);

 private:
  bool showGui = false;
  long long shown_frame_ = -1;  // the key that got him out of a car does not get him back in that frame
};

// On the hero: the keyboard way in, with a key prompt.
class EnterExitPlayerPersonal : public engine::Component {
 public:
  float maxRayDistance = 2.0f;
  float rayHeight = 1.0f;

  bool car_in_reach() const { return showGui; }
  // "Press ''f'' key to Get In"
  std::string prompt() const;

  void start() override;
  void on_enable() override;
  void update() override;
  void gui(engine::GuiPass& pass) override;
  static void describe(engine::TypeBuilder<EnterExitPlayerPersonal>& t);

 private:
  bool showGui = false;
  long long shown_frame_ = -1;
};

// What both car sides share: the entry with its one-second lock, getting in,
// leaving by the exit button or the key, and getting out.
class CarEntry : public engine::Component {
 public:
  engine::ObjectRef getOutPosition;  // created 3 m to the car's left when the scene leaves it empty
  bool isPlayerIn = false;
  engine::ObjectRef ControllerUI;
  engine::ObjectRef VehicleCanvas;
  bool isExiting = false;
  engine::ComponentRef<EnterExitPlayer> bridge;

  // The message "Act", with the hero's body.
  void Act(engine::Object* player);
  void ExitCar();
  void resume();
  void GetIn();
  void GetOut();

  // The private state, for tests.
  bool opened() const { return opened_; }
  bool locked() const { return temp_; }
  engine::Object* player() const { return player_.try_get(); }

  void awake() override;
  void start() override;
  void update() override;

 protected:
  template <class T>
  static void describe_common(engine::TypeBuilder<T>& t) {
    t.field("getOutPosition", static_cast<engine::ObjectRef T::*>(&CarEntry::getOutPosition))
        .field("isPlayerIn", static_cast<bool T::*>(&CarEntry::isPlayerIn))
        .field("ControllerUI", static_cast<engine::ObjectRef T::*>(&CarEntry::ControllerUI))
        .field("VehicleCanvas", static_cast<engine::ObjectRef T::*>(&CarEntry::VehicleCanvas))
        .field("isExiting", static_cast<bool T::*>(&CarEntry::isExiting))
        .field("bridge", static_cast<engine::ComponentRef<EnterExitPlayer> T::*>(&CarEntry::bridge))
        .handler("Act", static_cast<void (T::*)(engine::Object*)>(&CarEntry::Act))
        .handler("ExitCar", static_cast<void (T::*)()>(&CarEntry::ExitCar))
        .step("resume", static_cast<void (T::*)()>(&CarEntry::resume))
        .step("GetIn", static_cast<void (T::*)()>(&CarEntry::GetIn))
        .step("GetOut", static_cast<void (T::*)()>(&CarEntry::GetOut));
  }
  platform::CarController& controller();
  // The variants' own parts of the sequences.
  virtual void take_over() {}      // Act, before GetIn
  virtual void before_get_in() {}  // GetIn's first step
  virtual void on_exit_button() {} // ExitCar's first step
  virtual void after_leaving() {}  // GetOut's second step
  virtual bool clears_exit_at_start() const = 0;

 private:
  engine::Routine hold_lock();
  void hide_dashboard_after_first_frame();
  engine::Routine dashboard_wait();

  engine::ComponentRef<platform::CarController> carController;
  engine::ObjectRef carCamera;
  engine::ObjectRef player_;
  engine::ObjectRef dashboard;
  bool opened_ = false;
  float waitTime = 1.0f;
  bool temp_ = false;
};

// Mission and traffic cars. Taking a traffic car strips its traffic
// behaviour; the car is removed 1.5 s after the hero leaves it.
class EnterExitCar final : public CarEntry {
 public:
  engine::ObjectRef AIcomponent;
  engine::ObjectRef HoodCam;
  engine::ObjectRef wheelCol;
  engine::ObjectRef WheelCam;

  void waiting();
  void destroyCar();
  static void describe(engine::TypeBuilder<EnterExitCar>& t);

 protected:
  void take_over() override;
  void after_leaving() override;
  bool clears_exit_at_start() const override { return false; }
};

// The player's own cars: kept after leaving, the controller switched off
// until he gets in again.
class EnterExitCarPersonal final : public CarEntry {
 public:
  static void describe(engine::TypeBuilder<EnterExitCarPersonal>& t);

 protected:
  void before_get_in() override;
  void on_exit_button() override;
  bool clears_exit_at_start() const override { return true; }
};

// Swaps a get-in and a get-out button.
class CarFunctionalities : public engine::Component {
 public:
  engine::ObjectRef GetInButton;
  engine::ObjectRef GetOutButton;
  void GetIn();
  void GetOut();
  static void describe(engine::TypeBuilder<CarFunctionalities>& t);
};
