// The pause menu's two ways of pausing, chosen anew at each press by whether
// the hero sits in a car.
#include "shell/pause.h"

#include "engine/engine.h"
#include "platform/advertising.h"
#include "platform/car_controller.h"
#include "platform/outside_links.h"
#include "shell/screen.h"
#include "vehicles/enter_exit.h"

namespace {

// The HUD entries a pause hides with their object, and those that only lose
// their picture (the joystick, the aim point, the look area); entry 11 is left alone.
constexpr int kHidden[] = {0, 1, 3, 4, 5, 6, 7, 8};
constexpr int kPictures[] = {2, 9, 10};

void picture(const engine::ObjectRef& o, bool on) {
  auto* image = o->get<engine::Image>();
  if (!image) throw engine::MissingReference("no Image on " + o->path());
  image->set_enabled(on);
}

}  // namespace

bool PauseManager::seated() const { return bridge->issitting; }

bool PauseManager::paused() const { return pausescreen->active(); }

void PauseManager::set_engines(bool running) {
  for (std::size_t i = 0; i < Cars.size(); ++i) {
    auto* controller = Cars[i]->get<platform::CarController>();
    if (!controller) throw engine::MissingReference("no CarController on " + Cars[i]->path());
    controller->engineRunning = running;
  }
}

void PauseManager::pause() {
  if (!seated()) {
    platform::ShowInterstitialAd(services());
    shell::show(pausescreen);
    shell::hide(mapsystem);
    for (int i : kHidden) shell::hide(UIButtos[i]);
    for (int i : kPictures) picture(UIButtos[i], false);
    CashText->set_enabled(false);
    engine().clock().set_time_scale(0.0);
    return;
  }
  shell::hide(VehicleCanvas);
  shell::show(pausescreen);
  shell::hide(mapsystem);
  CashText->set_enabled(false);
  set_engines(false);
  platform::ShowInterstitialAd(services());
}

void PauseManager::resume() {
  if (!seated()) {
    shell::hide(pausescreen);
    shell::show(mapsystem);
    for (int i : kHidden) shell::show(UIButtos[i]);
    for (int i : kPictures) picture(UIButtos[i], true);
    CashText->set_enabled(true);
    engine().clock().set_time_scale(1.0);
    return;
  }
  shell::show(VehicleCanvas);
  shell::hide(pausescreen);
  shell::show(mapsystem);
  CashText->set_enabled(true);
  set_engines(true);
}

// Both leave the mission scene at time scale 1: after a pause on foot it is
// 0, and the next scene's fader and delays run on game time.
void PauseManager::home() {
  platform::ShowInterstitialAd(services());
  engine().clock().set_time_scale(1.0);
  engine().request_load("MainMenu");
}

void PauseManager::restart() {
  platform::ShowInterstitialAd(services());
  engine().clock().set_time_scale(1.0);
  engine().request_load(scene().build_index());
}

void PauseManager::SocialPage() { platform::open_social_page(services()); }

void PauseManager::awake() {
  // The HUD comes with the hero, before this menu exists: its button is wired here.
  if (engine::Object* b = PauseButton.try_get())
    if (auto* button = b->get<engine::Button>())
      button->onClick.push_back(engine::Binding{engine::ComponentRef<engine::Component>(this), "pause", {}});
}

void PauseManager::update() {
  const engine::Input& input = engine().input();
  if (!input.key_down("escape") && !input.key_down("p") && !input.key_down("pad start")) return;
  if (paused()) return resume();
  if (const engine::Object* b = PauseButton.try_get(); b && b->active()) pause();
}

void PauseManager::describe(engine::TypeBuilder<PauseManager>& t) {
  t.field("pausescreen", &PauseManager::pausescreen)
      .field("UIButtos", &PauseManager::UIButtos)
      .field("mapsystem", &PauseManager::mapsystem)
      .field("CashText", &PauseManager::CashText)
      .field("VehicleCanvas", &PauseManager::VehicleCanvas)
      .field("bridge", &PauseManager::bridge)
      .field("Cars", &PauseManager::Cars)
      .field("PauseButton", &PauseManager::PauseButton)
      .handler("pause", &PauseManager::pause)
      .handler("resume", &PauseManager::resume)
      .handler("home", &PauseManager::home)
      .handler("restart", &PauseManager::restart)
      .handler("SocialPage", &PauseManager::SocialPage);
}
