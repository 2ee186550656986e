// Car entry and exit: the hero's look-ahead, the enter button, the car's
// entry with its lock, getting in and out, and the traffic car's take-over.
#include "vehicles/enter_exit.h"

#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/physics/physics.h"
#include "engine/ui.h"
#include "platform/car_camera.h"
#include "platform/car_controller.h"
#include "platform/dashboard.h"
#include "platform/vehicle_canvas.h"
#include "vehicles/traffic.h"

namespace {

using engine::Object;

// The car whose controller sits on the object the ray met or above it.
Object* car_ahead(const engine::Component& looker, float height, float reach) {
  auto* world = looker.scene().system<engine::PhysicsWorld>();
  if (!world) return nullptr;
  const Object& self = looker.object();
  const auto hit = world->ray_cast(self.position() + self.up() * height, self.forward(), reach);
  if (!hit) return nullptr;
  // The ray may meet a child part, so the climb through the parents finds the controller; an
  // object with none on its chain gives null.
  for (Object* o = hit->object; o; o = o->parent())
    if (o->get<platform::CarController>()) return o;
  return nullptr;
}

// The nearest object from `from` upward that carries a capsule: the hero's body.
Object* body_above(Object& from) {
  for (Object* o = &from; o; o = o->parent())
    if (o->get<engine::CapsuleCollider>()) return o;
  throw engine::MissingReference("no capsule body at or above " + from.path());
}

// Gives the first live match in visiting order, or null. The visit goes on after a match, and the
// test of found keeps a later one from replacing it.
Object* first_with(const engine::Scene& scene, auto pick) {
  Object* found = nullptr;
  scene.for_each([&](Object& o) {
    if (!found && !o.destroyed() && pick(o)) found = &o;
  });
  return found;
}

void set_image(const engine::ObjectRef& o, bool on) {
  auto* image = o->get<engine::Image>();
  if (!image) throw engine::MissingReference("no Image on " + o->path());
  image->set_enabled(on);
}

void hide_car_camera(engine::Component& c) {
  if (Object* cam = first_with(c.scene(), [](Object& o) { return o.get<platform::CarCamera>() != nullptr; }))
    cam->set_active(false);
}

}  // namespace

// ---- the hero's side --------------------------------------------------------

void EnterExitPlayer::start() {
  issitting = false;
  hide_car_camera(*this);
}

// GetOut activates the hero again, which stamps this frame; update then ignores a key that is
// still down from leaving the car.
void EnterExitPlayer::on_enable() { shown_frame_ = engine().clock().frame_count(); }

void EnterExitPlayer::EnterCar() {
  set_image(ControllerUI, false);
  // Buttons must hold at least ten entries; ExitCar shows the same ten again through bridge.
  for (int i = 0; i < 10; ++i) Buttons[i]->set_active(false);
  issitting = true;
  VehicleCanvas->set_active(true);
}

void EnterExitPlayer::update() {
  Object* car = car_ahead(*this, rayHeight, maxRayDistance);
  if (!car) {
    // showGui carries the result to gui: the button is hidden here and shown there.
    showGui = false;
    EnterButton->set_active(false);
    return;
  }
  showGui = true;
  // Looked up before the key test, so a hero without a capsule throws as soon as a car is ahead.
  Object& body = *body_above(object());
  const bool fresh = engine().clock().frame_count() == shown_frame_;
  if (!fresh && platform::enter_exit_key_down(engine())) engine().send_message(*car, "Act", engine::Arg::of(body));
  // The enter button's tap takes effect here, on a frame that finds a car.
  if (issitting) engine().send_message(*car, "Act", engine::Arg::of(body));
}

void EnterExitPlayer::gui(engine::GuiPass&) {
  if (showGui) EnterButton->set_active(true);
}

void EnterExitPlayer::describe(engine::TypeBuilder<EnterExitPlayer>& t) {
  t.field("maxRayDistance", &EnterExitPlayer::maxRayDistance)
      .field("rayHeight", &EnterExitPlayer::rayHeight)
      .field("issitting", &EnterExitPlayer::issitting)
      .field("ControllerUI", &EnterExitPlayer::ControllerUI)
      .field("VehicleCanvas", &EnterExitPlayer::VehicleCanvas)
      .field("EnterButton", &EnterExitPlayer::EnterButton)
      .field("Buttons", &EnterExitPlayer::Buttons)
      .handler("EnterCar", &EnterExitPlayer::EnterCar);
}

void EnterExitPlayerPersonal::start() { hide_car_camera(*this); }

void EnterExitPlayerPersonal::on_enable() { shown_frame_ = engine().clock().frame_count(); }

std::string EnterExitPlayerPersonal::prompt() const {
  return "Press ''" + platform::enter_exit_key_name(engine()) + "'' key to Get In";
}

void EnterExitPlayerPersonal::update() {
  Object* car = car_ahead(*this, rayHeight, maxRayDistance);
  showGui = car != nullptr;
  if (!car || engine().clock().frame_count() == shown_frame_ || !platform::enter_exit_key_down(engine())) return;
  engine().send_message(*car, "Act", engine::Arg::of(*body_above(object())));
}

void EnterExitPlayerPersonal::gui(engine::GuiPass& pass) {
  if (!showGui) return;
  const float w = pass.screen_width(), h = pass.screen_height();
  // On a 1920 x 1080 screen the label starts at about (791, 180); its 800 x 100 size does not
  // scale.
  pass.label({w - w / 1.7f, h - h / 1.2f, 800.0f, 100.0f}, prompt());
}

void EnterExitPlayerPersonal::describe(engine::TypeBuilder<EnterExitPlayerPersonal>& t) {
  t.field("maxRayDistance", &EnterExitPlayerPersonal::maxRayDistance)
      .field("rayHeight", &EnterExitPlayerPersonal::rayHeight);
}

// ---- the car's side ---------------------------------------------------------

platform::CarController& CarEntry::controller() { return carController.get(); }

void CarEntry::awake() {
  carController = object().get<platform::CarController>();
  // Searched in the whole scene, so several cars can share one camera and one dashboard. A missing
  // dashboard is tolerated later, but GetIn and GetOut need the camera.
  carCamera = first_with(scene(), [](Object& o) { return o.get<platform::CarCamera>() != nullptr; });
  dashboard = first_with(scene(), [](Object& o) { return o.get<platform::Dashboard>() != nullptr; });
  if (getOutPosition.empty()) {
    // On the car's left, 3 m from its origin, facing the way it points.
    Object& spot = scene().create_object("Get Out Position", &object());
    // As a child of the car the spot moves and turns with it, so it is still beside the car after
    // a drive.
    spot.set_local_position({-3.0f, 0.0f, 0.0f});
    spot.set_local_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    getOutPosition = spot;
  }
}

void CarEntry::start() {
  if (clears_exit_at_start()) isExiting = false;
  if (!dashboard.empty()) start_routine(dashboard_wait());
}

engine::Routine CarEntry::dashboard_wait() {
  co_await engine::wait_seconds(0);  // the end of the first frame
  dashboard->set_active(false);
}

void CarEntry::Act(Object* p) {
  player_ = p;
  if (opened_ || temp_) return;  // taken already, or within its entry lock
  // take_over comes before GetIn because a traffic car's controller is switched on there, ahead of
  // receiving the controls.
  take_over();
  GetIn();
  opened_ = true;
  // opened_ lasts until the hero leaves, temp_ only for waitTime. While temp_ holds, update takes
  // nobody out, so the press that got him in cannot also put him out.
  temp_ = true;
  start_routine(hold_lock());
}

engine::Routine CarEntry::hold_lock() {
  co_await engine::wait_seconds(waitTime);
  temp_ = false;
}

void CarEntry::GetIn() {
  before_get_in();
  isPlayerIn = true;
  carCamera->set_active(true);
  auto* camera = carCamera->get<platform::CarCamera>();
  if (!camera) throw engine::MissingReference("no CarCamera on " + carCamera->path());
  // Past the last view the counter wraps: the camera starts in its first, the chase view.
  camera->mode = 10;
  camera->change_mode();
  camera->follow(&object());
  Object& hero = *player_;
  // The parent is set first because the local position and rotation are measured from it: zero and
  // identity put him at the car's origin, to ride along.
  hero.set_parent(&object());
  hero.set_local_position(glm::vec3(0.0f));
  hero.set_local_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  hero.set_active(false);
  controller().canControl = true;
  if (!dashboard.empty()) {
    dashboard->set_active(true);
    auto* d = dashboard->get<platform::Dashboard>();
    if (!d) throw engine::MissingReference("no Dashboard on " + dashboard->path());
    d->display(controller());
  }
  engine().send_message(object(), "StartEngine");
}

void CarEntry::update() {
  // isPlayerIn decides: a canControl set elsewhere lasts until the next update.
  controller().canControl = isPlayerIn;
  // A tap on exit during the entry lock waits. Tapped 0.3 s after entry, isExiting stays set until
  // 1.3 s; the lock ends at 1.0 s, and the next update takes him out.
  if (isExiting && opened_ && !temp_) {
    GetOut();
    // Clearing opened_ keeps the key test below from calling GetOut a second time in this frame,
    // and lets a later Act through.
    opened_ = temp_ = false;
  }
  // The key leaves the car alone: the controls and issitting stay as they are.
  if (opened_ && !temp_ && platform::enter_exit_key_down(engine())) {
    GetOut();
    opened_ = temp_ = false;
  }
}

void CarEntry::ExitCar() {
  on_exit_button();
  set_image(ControllerUI, true);
  for (int i = 0; i < 10; ++i) bridge->Buttons[i]->set_active(true);
  VehicleCanvas->set_active(false);
  isExiting = true;
  schedule("resume", 1.0);
  // Cleared while the hero is still hidden; left set, it would send Act again as soon as his ray
  // met the car.
  bridge->issitting = false;
}

// Ends the request after one second; a flag left standing would undo the next entry when its lock
// ended.
void CarEntry::resume() { isExiting = false; }

void CarEntry::GetOut() {
  isPlayerIn = false;
  // EnterExitCar schedules its own removal here; the delay leaves the car and its exit spot usable
  // for the steps below.
  after_leaving();
  Object& hero = *player_;
  hero.set_parent(nullptr);
  hero.set_position(getOutPosition->position());
  hero.set_rotation(getOutPosition->rotation());
  carCamera->set_active(false);
  // Activated only once he stands at the exit spot, so on_enable and his first look-ahead start
  // from there.
  hero.set_active(true);
  controller().canControl = false;
  controller().engineRunning = false;
  if (!dashboard.empty()) dashboard->set_active(false);
}

// ---- mission and traffic cars -------------------------------------------------

void EnterExitCar::take_over() {
  // A traffic car leaves the traffic: no route driver, no wheel spin, no halts.
  Object& car = object();
  scene().destroy(*AIcomponent);
  // Either component may be absent: get then gives null and the loop passes over it. The casts
  // give both pointers one type for the list.
  for (engine::Component* c : {static_cast<engine::Component*>(car.get<TrafficColissions>()),
                               static_cast<engine::Component*>(car.get<Traffic>())})
    if (c) {
      c->set_enabled(false);
      car.remove(*c);
    }
  // The body's freezes are lifted 0.1 s later, by waiting, after the entry itself has run.
  schedule("waiting", 0.1);
  controller().set_enabled(true);
  auto* body = car.get<engine::Rigidbody>();
  if (!body) throw engine::MissingReference("no Rigidbody on " + car.path());
  body->mass = 2000.0f;
  HoodCam->set_active(true);
  wheelCol->set_active(true);
  WheelCam->set_active(true);
}

void EnterExitCar::after_leaving() { scene().destroy(object(), 1.5); }

void EnterExitCar::waiting() {
  auto* body = object().get<engine::Rigidbody>();
  if (!body) throw engine::MissingReference("no Rigidbody on " + object().path());
  body->freeze_nothing();
}

void EnterExitCar::destroyCar() { scene().destroy(object()); }

void EnterExitCar::describe(engine::TypeBuilder<EnterExitCar>& t) {
  describe_common(t);
  // The step name "waiting" must match the one take_over gives to schedule.
  t.field("AIcomponent", &EnterExitCar::AIcomponent)
      .field("HoodCam", &EnterExitCar::HoodCam)
      .field("wheelCol", &EnterExitCar::wheelCol)
      .field("WheelCam", &EnterExitCar::WheelCam)
      .step("waiting", &EnterExitCar::waiting)
      .handler("destroyCar", &EnterExitCar::destroyCar);
}

// ---- the player's own cars ----------------------------------------------------

void EnterExitCarPersonal::before_get_in() { controller().set_enabled(true); }
void EnterExitCarPersonal::on_exit_button() { controller().set_enabled(false); }

void EnterExitCarPersonal::describe(engine::TypeBuilder<EnterExitCarPersonal>& t) { describe_common(t); }

// ---- the swapped buttons ------------------------------------------------------

void CarFunctionalities::GetIn() {
  // GetIn and GetOut each set both buttons, so one shows at a time whatever their state was
  // before.
  GetInButton->set_active(false);
  GetOutButton->set_active(true);
}

void CarFunctionalities::GetOut() {
  GetInButton->set_active(true);
  GetOutButton->set_active(false);
}

void CarFunctionalities::describe(engine::TypeBuilder<CarFunctionalities>& t) {
  t.field("GetInButton", &CarFunctionalities::GetInButton)
      .field("GetOutButton", &CarFunctionalities::GetOutButton)
      .handler("GetIn", &CarFunctionalities::GetIn)
      .handler("GetOut", &CarFunctionalities::GetOut);
}
