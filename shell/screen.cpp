// The screens' shared helpers.
#include "shell/screen.h"

#include "engine/errors.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/store.h"
#include "shell/fader.h"
#include "shell/progress_keys.h"

namespace shell {

fadeing& active_fader(engine::Component& caller) {
  engine::Object* fade = caller.scene().find("Fade");
  // Throwing here also cancels what the caller had left to do: Level::Play never reaches its
  // schedule call, though MainMenu::CarSelection has already requested its ad.
  if (!fade) throw engine::MissingReference("no active object named Fade");
  auto* fader = fade->get<fadeing>();
  if (!fader) throw engine::MissingReference("the active object named Fade has no fader");
  return *fader;
}

void start_fade_out(engine::Component& caller) { active_fader(caller).beginfade(3); }

int read(engine::Component& caller, const std::string& key) { return caller.services().store.read_int(key); }

void write(engine::Component& caller, const std::string& key, int value) {
  caller.services().store.write_int(key, value);
}

void add(engine::Component& caller, const std::string& key, int amount) {
  // An absent key reads as 0, so the first add of 1 to "ovraAd" stores 1.
  write(caller, key, engine::saturating_add(read(caller, key), amount));
}

void show_cash(const TextRef& text, engine::Component& caller) {
  // Screens call this from update, so a changed total appears on the next frame without anyone
  // announcing it.
  text->text = std::to_string(read(caller, keys::TotalCash));
}

}  // namespace shell
