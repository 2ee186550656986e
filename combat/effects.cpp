// Destroy-after-time helpers and the death animation.
#include "combat/effects.h"

#include "engine/animation.h"
#include "engine/scene.h"

namespace combat {

namespace {
void remove_after(engine::Component& c, double seconds) { c.scene().destroy(c.object(), seconds); }
}  // namespace

void DestroyBlood::start() { remove_after(*this, 1.0); }
void DestroyDamage::start() { remove_after(*this, 1.0); }
void DestroyFade::start() { remove_after(*this, 4.0); }
void DestroyFlame::start() { remove_after(*this, 0.2); }
void AutoDie::start() { remove_after(*this, 10.0); }

void DieAnimation::start() {
  // Without an Animation there is nothing to play: that is the scene's
  // mistake, and the body then stays.
  engine::Animation* animation = object().get<engine::Animation>();
  if (!animation) throw engine::MissingReference("no Animation on " + object().path() + " for \"death backward\"");
  animation->play("death backward");
  remove_after(*this, 2.0);
}

void register_effect_types(engine::TypeRegistry& types) {
  types.add<DestroyBlood>("DestroyBlood");
  types.add<DestroyDamage>("DestroyDamage");
  types.add<DestroyFade>("DestroyFade");
  types.add<DestroyFlame>("DestroyFlame");
  types.add<AutoDie>("AutoDie");
  types.add<DieAnimation>("DieAnimation");
}

}  // namespace combat
