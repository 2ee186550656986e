// Contact and trigger events: the touching pairs of each step, compared with
// the last step's, and the queue that delivers them to components.
#include "engine/engine.h"
#include "engine/physics/convert.h"
#include "engine/physics/world_impl.h"

#include <algorithm>

namespace engine::physics_detail {

namespace {

std::uint64_t key_of(const Side& a, const Side& b) { return (std::uint64_t(a.serial) << 32) | b.serial; }

Handle handle_of(const Side& s, Handle rep) {
  if (!rep.empty() || s.colliders.empty()) return rep;
  return s.colliders.front()->collider->handle();
}

Handle body_handle(const Side& s) { return s.body ? s.body->handle() : Handle{}; }

const char* hook_name(Hook h) {
  switch (h) {
    case Hook::Begin: return "contact_begin";
    case Hook::Stay: return "contact_stay";
    case Hook::End: return "contact_end";
    case Hook::TriggerEnter: return "trigger_enter";
  }
  return "contact";
}

bool hears(const TypeInfo& t, Hook h) {
  switch (h) {
    case Hook::Begin: return t.has_contact_begin;
    case Hook::Stay: return t.has_contact_stay;
    case Hook::End: return t.has_contact_end;
    case Hook::TriggerEnter: return t.has_trigger_enter;
  }
  return true;
}

}  // namespace

void WorldCore::end_pairs_of(Side& side) {
  const bool deliver = !tearing_down();
  for (const Pair& p : pairs_)
    if ((p.a == &side || p.b == &side) && !p.trigger && deliver) queue_pair(p, Hook::End);
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == &side || p.b == &side; });
}

void WorldCore::gather_events() {
  touches_.clear();
  const int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    Side* s0 = side_of(m->getBody0());
    Side* s1 = side_of(m->getBody1());
    if (!s0 || !s1 || s0 == s1) continue;
    int deepest = 0;
    for (int k = 1; k < n; ++k)
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    // A predicted contact that pushed in this step was met, however it left.
    const bool met = world_->predicted(m) && pt.getAppliedImpulse() > 0.0f;
    const float distance = met ? 0.0f : pt.getDistance();
    if (distance > kStaySlop) continue;
    const ColliderEntry* c0 = collider_at(*s0, pt.m_index0);
    const ColliderEntry* c1 = collider_at(*s1, pt.m_index1);
    Touch t;
    t.trigger = s0->kind == SideKind::Trigger || s1->kind == SideKind::Trigger;
    t.distance = distance;
    t.point = to_glm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    t.normal = to_glm(pt.m_normalWorldOnB);  // from body 1 towards body 0
    t.rep_a = c0 ? c0->collider->handle() : Handle{};
    t.rep_b = c1 ? c1->collider->handle() : Handle{};
    if (s0->serial > s1->serial) {
      std::swap(s0, s1);
      std::swap(t.rep_a, t.rep_b);
      t.normal = -t.normal;
    }
    t.a = s0;
    t.b = s1;
    t.key = key_of(*s0, *s1);
    touches_.push_back(t);
  }
  // One entry per pair, its deepest point; ties keep Bullet's manifold order.
  std::stable_sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  const auto same_pair = [](const Touch& x, const Touch& y) { return x.key == y.key; };
  touches_.erase(std::unique(touches_.begin(), touches_.end(), same_pair), touches_.end());

  std::vector<Pair> next;
  next.reserve(touches_.size());
  std::vector<std::size_t> begun, stayed;  // indices into next
  std::vector<Pair> ended;
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < touches_.size()) {
    if (j == touches_.size() || (i < pairs_.size() && pairs_[i].key < touches_[j].key)) {
      if (!pairs_[i].trigger) ended.push_back(pairs_[i]);
      ++i;
      continue;
    }
    const Touch& t = touches_[j];
    const bool known = i < pairs_.size() && pairs_[i].key == t.key;
    ++j;
    if (known) ++i;
    // A new pair needs a real touch; a known one keeps touching within the slop.
    if (!known && t.distance > kBeginSlop) continue;
    next.push_back(Pair{t.key, t.a, t.b, t.trigger, t.rep_a, t.rep_b, t.point, t.normal});
    (known ? stayed : begun).push_back(next.size() - 1);
  }
  pairs_ = std::move(next);

  for (const Pair& p : ended) queue_pair(p, Hook::End);
  for (std::size_t k : begun)
    if (!pairs_[k].trigger) queue_pair(pairs_[k], Hook::Begin);
  for (std::size_t k : stayed)
    if (!pairs_[k].trigger) queue_pair(pairs_[k], Hook::Stay);
  for (std::size_t k : begun)
    if (pairs_[k].trigger) queue_pair(pairs_[k], Hook::TriggerEnter);
}

void WorldCore::queue_pair(const Pair& p, Hook hook) {
  queue_.push_back(Delivery{hook, p.a->anchor->handle(), p.b->anchor->handle(), handle_of(*p.b, p.rep_b),
                            body_handle(*p.b), p.point, p.normal});
  queue_.push_back(Delivery{hook, p.b->anchor->handle(), p.a->anchor->handle(), handle_of(*p.a, p.rep_a),
                            body_handle(*p.a), p.point, -p.normal});
}

void WorldCore::drain() {
  if (draining_ || stepping_) return;
  if (!can_deliver()) {
    queue_.clear();
    return;
  }
  draining_ = true;
  // Index loop: handlers may queue more (a collider they switch off ends its pairs).
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    const Delivery d = queue_[i];
    deliver(d);
  }
  queue_.clear();
  draining_ = false;
}

void WorldCore::deliver(const Delivery& d) {
  auto* receiver = static_cast<Object*>(Slots::get(d.receiver));
  auto* other = static_cast<Object*>(Slots::get(d.other));
  if (!receiver || !other || !receiver->hears_contacts()) return;
  Contact contact{other, static_cast<Component*>(Slots::get(d.other_collider)),
                  static_cast<Component*>(Slots::get(d.other_body)), d.point, d.normal};
  Engine& engine = scene_.engine();
  const char* what = hook_name(d.hook);
  // Index loop: a handler may add components; it may also hide or destroy
  // its own object, which ends the delivery to it.
  for (std::size_t i = 0; i < receiver->components().size(); ++i) {
    if (receiver->destroyed() || !receiver->active()) return;
    Component* c = receiver->components()[i].get();
    // Most components hear no contacts (shapes, colliders, animations): the
    // hook they would be called with is Component's own, which does nothing.
    if (!hears(c->type(), d.hook)) continue;
    if (!c->live()) continue;
    engine.guarded(c, what, [&] {
      switch (d.hook) {
        case Hook::Begin: c->contact_begin(contact); break;
        case Hook::Stay: c->contact_stay(contact); break;
        case Hook::End: c->contact_end(contact); break;
        case Hook::TriggerEnter: c->trigger_enter(contact); break;
      }
    });
  }
}

}  // namespace engine::physics_detail
