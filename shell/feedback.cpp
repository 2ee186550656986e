// Feedback on the shell screens.
#include "shell/feedback.h"

#include "engine/engine.h"
#include "engine/ui_rect.h"
#include "platform/message_line.h"
#include "shell/level.h"
#include "shell/progress_keys.h"
#include "shell/screen.h"

#include <string>

namespace shell {

namespace {
// Shows the state of the shell screens and answers presses on them. The sound buttons and tabs are
// repainted from the current state on every update, so nothing has to tell them of a change.
// PayWatch and RewardLine work as a pair across scenes: one leaves the cash difference in the
// engine's notes when it is destroyed, the other takes it out when it starts. References that lead
// to nothing are skipped.
void paint(const engine::ComponentRef<engine::Image>& plate, const engine::Color& c) {
  if (engine::Image* image = plate.try_get()) image->color = c;
}
}  // namespace

// ---- sound buttons ----

void SoundButtons::update() {
  const bool on = services().audio.listener_volume > 0.0f;
  paint(SoundOn, on ? onColor : offColor);
  paint(SoundOff, on ? offColor : onColor);
}

void SoundButtons::describe(engine::TypeBuilder<SoundButtons>& t) {
  t.field("SoundOn", &SoundButtons::SoundOn)
      .field("SoundOff", &SoundButtons::SoundOff)
      .field("onColor", &SoundButtons::onColor)
      .field("offColor", &SoundButtons::offColor);
}

// ---- tabs ----

void TabMarks::update() {
  for (std::size_t i = 0; i < Tabs.size(); ++i) {
    engine::Object* tab = Tabs[i].try_get();
    if (!tab) continue;
    // A tab without an entry in Shown counts as closed and gets the plain colour.
    const engine::Object* shown = i < Shown.size() ? Shown[i].try_get() : nullptr;
    const bool open = shown && shown->active();
    if (auto* plate = tab->get<engine::Image>()) plate->color = open ? markColor : plainColor;
    if (engine::Object* mark = tab->child("Mark")) mark->set_active(open);
  }
}

void TabMarks::describe(engine::TypeBuilder<TabMarks>& t) {
  t.field("Tabs", &TabMarks::Tabs)
      .field("Shown", &TabMarks::Shown)
      .field("markColor", &TabMarks::markColor)
      .field("plainColor", &TabMarks::plainColor);
}

// ---- locked missions ----

void MissionLocks::update() {
  Level* menu = Menu.try_get();
  if (!menu) return;
  const float w = engine().screen_width(), h = engine().screen_height();
  for (const engine::Touch& touch : services().input.touches()) {
    // Only the start of a touch counts, so a finger held down does not repeat the message.
    if (touch.phase != engine::TouchPhase::Began) continue;
    // What the finger came down on, usable or not: the top-most button drawn there.
    const engine::Button* under = nullptr;
    scene().for_each([&](engine::Object& o) {
      if (!o.active() || o.destroyed() || !o.rect()) return;
      const auto* b = o.get<engine::Button>();
      if (!b || !b->enabled()) return;
      // Each later hit replaces the earlier one, so the last button in scene order wins.
      if (auto r = engine::screen_rect(o, w, h); r && r->contains(touch.position)) under = b;
    });
    if (!under || under->interactable) continue;
    // Mission 1 has none before it, so the search starts at 2. A locked button 5 says "Complete
    // mission 4 first"; a button that is no mission's says nothing.
    for (int n = 2; n <= 20; ++n) {
      if (menu->button(n).try_get() != under) continue;
      platform::show_message(scene(), "Complete mission " + std::to_string(n - 1) + " first");
      break;
    }
  }
}

void MissionLocks::describe(engine::TypeBuilder<MissionLocks>& t) { t.field("Menu", &MissionLocks::Menu); }

// ---- the mission's pay ----

void PayWatch::start() {
  cash_ = read(*this, keys::TotalCash);
  // Marks that cash_ holds a real reading; without one, on_destroy leaves no note.
  seen_ = true;
}

// Before the steps of the frame: what they add is what the end of the scene finds.
void PayWatch::update() { cash_ = read(*this, keys::TotalCash); }

void PayWatch::on_destroy() {
  if (!seen_) return;
  // With 500 at the last update and 1500 in the store now, the note is 1000. Cash changes from
  // earlier frames are already in cash_ and do not count.
  engine().notes()[kNote] = read(*this, keys::TotalCash) - cash_;
}

void PayWatch::describe(engine::TypeBuilder<PayWatch>&) {}

void RewardLine::start() {
  auto& notes = engine().notes();
  const auto it = notes.find(PayWatch::kNote);
  const int pay = it == notes.end() ? 0 : it->second;
  if (it != notes.end()) notes.erase(it);  // shown once, for the mission just ended
  if (engine::Object* row = Row.try_get()) row->set_active(pay != 0);
  // Only a gain needs its sign added, as to_string already writes the minus of a loss.
  if (engine::Text* amount = Amount.try_get()) amount->text = pay == 0 ? "" : (pay > 0 ? "+" : "") + std::to_string(pay);
}

void RewardLine::describe(engine::TypeBuilder<RewardLine>& t) {
  t.field("Amount", &RewardLine::Amount).field("Row", &RewardLine::Row);
}

// ---- retry ----

void RetryMission::Retry() {
  // Further presses are ignored, so the fade and the load are not started twice.
  if (pressed_) return;
  // Without a fader nothing happens, and the screen still moves on by itself.
  start_fade_out(*this);
  pressed_ = true;
  if (engine::Object* screen = Screen.try_get()) scene().destroy(*screen);
  // The name must match the step registered in describe, which runs again() after the delay.
  schedule("again", delay);
}

void RetryMission::again() { engine().request_load("Scene1"); }

void RetryMission::describe(engine::TypeBuilder<RetryMission>& t) {
  t.field("Screen", &RetryMission::Screen)
      .field("delay", &RetryMission::delay)
      .handler("Retry", &RetryMission::Retry)
      .step("again", &RetryMission::again);
}

}  // namespace shell
