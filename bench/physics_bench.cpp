// The physics binding's cost: 25 cars and 200 loose bodies on a ground with
// 500 static boxes, 10,000 steps, through the engine (scene objects, field
// and pose syncing, contact events to a component) and as bare Bullet
// stepping the same world. One iteration is 10 s of work; run with
// --benchmark_repetitions=5 and compare the medians of `step`.
#include "app/game_types.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/physics/bullet_access.h"
#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both benchmarks step this many times per iteration and `per_step` divides by it, so the two
// `step` counters stay comparable when it changes.
constexpr int kSteps = 10000;
constexpr int kCars = 25;
constexpr int kLoose = 200;
constexpr int kStatics = 500;

// ---- the world, described once for both ----

struct Piece {
  enum Kind { StaticBox, LooseBox, LooseCapsule, Car } kind;
  glm::vec3 position;
  float yaw;         // degrees
  // A capsule's height runs from tip to tip, its round ends included; `RawWorld` subtracts them
  // for Bullet.
  glm::vec3 size;    // box size; capsule (radius, height, -)
  // Zero for the static boxes, whose mass neither world reads.
  float mass;
};

struct Wheel {
  glm::vec3 connection;
  bool front;
};
// The order is part of the contract: wheels 0 and 1 are the rear pair that gets the engine force,
// 2 and 3 the front pair that is steered. Both worlds address wheels by these indices.
const Wheel kWheels[] = {{{-0.8f, -0.2f, -1.4f}, false}, {{0.8f, -0.2f, -1.4f}, false},
                         {{-0.8f, -0.2f, 1.4f}, true},   {{0.8f, -0.2f, 1.4f}, true}};
constexpr float kEngineForce = 800.0f;
constexpr float kCruise = 6.0f;     // m/s: the engine pulls below this speed
constexpr float kSteering = 0.25f;  // the cars drive in circles among the boxes
// An on-off throttle worked out before each step: at 5.9 m/s a driven wheel gets 800, at 6.0 it
// gets 0.
float engine_force(float speed) { return speed < kCruise ? kEngineForce : 0.0f; }

// Uses no random numbers, so each call returns the same list and both worlds start alike. The
// order matters too: a piece's index becomes its object name in the scene text, with blocks at 0
// to 499, loose bodies at 500 to 699 and cars at 700 to 724.
std::vector<Piece> pieces() {
  std::vector<Piece> out;
  // Block 26 is column 1, row 1: x -110, z -85, yaw 962 % 90 = 62 degrees, size 4 x 2 x 2. A
  // centre at y 1 with height 2 rests it on the ground's top at 0.
  for (int i = 0; i < kStatics; ++i)  // a 25 x 20 grid of blocks, 10 m apart
    out.push_back({Piece::StaticBox, {(i % 25) * 10.0f - 120.0f, 1.0f, (i / 25) * 10.0f - 95.0f}, (i * 37) % 90 * 1.0f,
                   {2.0f + i % 3, 2.0f, 2.0f + i % 2}, 0.0f});
  // Four consecutive bodies share a cell: 0 to 3 take cell 3 (x about -90, z -95) at heights 2.6,
  // 3.8, 5.0 and 6.2, the fourth shifted 4 m along z. The last group gets cell 493, still inside
  // the 500 blocks.
  for (int i = 0; i < kLoose; ++i) {  // piles of four on top of blocks, and others on the ground beside them
    const int cell = i / 4 * 10 + 3;
    const glm::vec3 at{(cell % 25) * 10.0f - 120.0f + (i % 2) * 0.3f, 2.6f + (i % 4) * 1.2f,
                       (cell / 25 % 20) * 10.0f - 95.0f + (i % 4 == 3 ? 4.0f : 0.0f)};
    // Multiples of three become capsules, so a box has i % 3 of 1 or 2 and weighs 2 or 3.
    if (i % 3 == 0)
      out.push_back({Piece::LooseCapsule, at, i * 13.0f, {0.3f, 1.2f, 0.0f}, 2.0f});
    else
      out.push_back({Piece::LooseBox, at, i * 13.0f, {0.8f, 0.6f, 1.0f}, 1.0f + i % 3});
  }
  // Five by five, 40 m apart. Car 0 at x -95, z -70 lies midway between block columns -100 and -90
  // and rows -75 and -65. Yaw is left unreduced (car 7 has 497 degrees), which gives the same
  // heading as 137.
  for (int i = 0; i < kCars; ++i)  // in the lanes between the blocks
    out.push_back(
        {Piece::Car, {(i % 5) * 40.0f - 95.0f, 1.2f, (i / 5) * 40.0f - 70.0f}, i * 71.0f, {1.8f, 0.6f, 4.0f}, 800.0f});
  return out;
}

// Time per step, shown in the counters column.
benchmark::Counter per_step() {
  // The rate is steps times iterations over the measured time, and the inversion turns it into
  // seconds per step: 5 s for one iteration would show as 0.5 ms.
  return benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- through the engine ----

// Hears every contact, as game scripts do.
class ContactCounter : public engine::Component {
 public:
  long long heard = 0;
  // The comparison adds 1 or 0, so an event without another object is not counted.
  void contact_begin(const engine::Contact& c) override { heard += c.other != nullptr; }
  void contact_stay(const engine::Contact& c) override { heard += c.other != nullptr; }
  void contact_end(const engine::Contact& c) override { heard += c.other != nullptr; }
  void trigger_enter(const engine::Contact& c) override { heard += c.other != nullptr; }
};

// Writes six decimals, so the engine's world starts from values rounded to that, while `RawWorld`
// takes the floats directly.
std::string vec(const glm::vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// Builds the same world as `RawWorld` in scene form. The ground is 1 m thick and centred at -0.5,
// which puts its top at y 0.
std::string scene_text() {
  std::string s = R"({ "format": 1, "objects": [
    { "name": "Ground", "position": [0, -0.5, 0], "components": [
      { "type": "BoxCollider", "size": [2000, 1, 2000] } ] })";
  // Counts in step with `pieces()`, because the benchmark later finds car i by the name P followed
  // by i.
  int n = 0;
  for (const Piece& p : pieces()) {
    s += ",\n    { \"name\": \"P" + std::to_string(n++) + "\", \"position\": " + vec(p.position) +
         ", \"rotation\": [0, " + std::to_string(p.yaw) + ", 0], \"components\": [ ";
    // Static boxes get a collider alone; the other 225 pieces also get a body and a counter, which
    // is what lets the benchmark find them for the mean height.
    if (p.kind != Piece::StaticBox)
      s += "{ \"type\": \"Rigidbody\", \"mass\": " + std::to_string(p.mass) + " }, { \"type\": \"ContactCounter\" }, ";
    if (p.kind == Piece::LooseCapsule)
      s += "{ \"type\": \"CapsuleCollider\", \"radius\": " + std::to_string(p.size.x) +
           ", \"height\": " + std::to_string(p.size.y) + " }";
    else
      s += "{ \"type\": \"BoxCollider\", \"size\": " + vec(p.size) + " }";
    s += " ] }";
  }
  return s + "\n  ] }";
}

void BM_Physics_EngineBinding(benchmark::State& state) {
  long long heard = 0;
  double height = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::EngineConfig config;
    config.content_dir = std::filesystem::temp_directory_path().string();
    config.settings.frame_time = engine::Clock::kFixedStep;  // one physics step a frame
    auto e = make_game_engine(std::move(config));
    // Registered before loading, since the scene text refers to the component by this name.
    e->types().add<ContactCounter>("ContactCounter");
    e->load_text("Bench", scene_text());
    auto& world = *e->scene()->system<engine::PhysicsWorld>();
    std::vector<ContactCounter*> counters;
    std::vector<engine::RaycastCar*> cars;
    e->scene()->for_each([&](engine::Object& o) {
      if (auto* c = o.get<ContactCounter>()) counters.push_back(c);
    });
    const auto all = pieces();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].kind != Piece::Car) continue;
      engine::Object& car = *e->scene()->at_path("/P" + std::to_string(i));
      engine::RaycastCar& v = world.add_vehicle(*car.get<engine::Rigidbody>());
      // The same connection, direction, axle, rest length 0.3 and radius 0.4 that `add_car` gives
      // Bullet; change both together.
      for (const Wheel& w : kWheels) v.add_wheel({w.connection, {0, -1, 0}, {-1, 0, 0}, 0.3f, 0.4f, w.front});
      for (int k = 2; k < 4; ++k) v.set_steering(k, kSteering);
      cars.push_back(&v);
    }
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) {
      for (engine::RaycastCar* car : cars) {
        const float f = engine_force(car->forward_speed());
        car->set_engine_force(0, f);
        car->set_engine_force(1, f);
      }
      e->frame();
    }
    state.PauseTiming();
    // The contact count adds up over the iterations and is divided by them below, whereas the
    // height is restarted and describes the last iteration.
    for (auto* c : counters) heard += c->heard;
    height = 0.0;
    for (auto* c : counters) height += c->object().position().y / counters.size();
    // Destroyed while timing is paused. The pointers in `counters` and `cars` must not be used
    // after this, so the results are read first.
    e.reset();
    state.ResumeTiming();
  }
  state.counters["step"] = per_step();
  state.counters["contacts_heard_per_step"] = double(heard) / double(kSteps * state.iterations());
  state.counters["mean_height_at_end"] = height;  // the two worlds should end alike
}
BENCHMARK(BM_Physics_EngineBinding)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- bare Bullet ----

struct RawWorld {
  // Member order carries the lifetimes. The world is built from the parts above it, and
  // destruction runs backwards: vehicles go before the raycasters they use, and objects before
  // their shapes.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  RawWorld() {
    world.setGravity(btVector3(0, -9.81f, 0));
    add_static(new btBoxShape(btVector3(1000, 0.5f, 1000)), {0, -0.5f, 0}, 0);
    for (const Piece& p : pieces()) {
      if (p.kind == Piece::StaticBox) {
        add_static(box(p.size), p.position, p.yaw);
        continue;
      }
      // Bullet's capsule height is the distance between the centres of its end spheres: 1.2 - 2 *
      // 0.3 = 0.6.
      btCollisionShape* shape =
          p.kind == Piece::LooseCapsule ? new btCapsuleShape(p.size.x, p.size.y - 2 * p.size.x) : box(p.size);
      btRigidBody& body = add_body(shape, p.position, p.yaw, p.mass);
      if (p.kind == Piece::Car) add_car(body);
    }
  }
  // The world holds plain pointers and outlives the vectors declared after it, so everything is
  // unregistered here, before those vectors free it.
  ~RawWorld() {
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  // Skips the ground and blocks, leaving the loose bodies and cars, the same set the engine
  // benchmark averages.
  double mean_body_height() const {
    double sum = 0.0;
    int n = 0;
    for (const auto& o : objects)
      if (!o->isStaticObject()) sum += o->getWorldTransform().getOrigin().y(), ++n;
    return n ? sum / n : 0.0;
  }
  // Bullet takes half extents, hence the factor 0.5. The caller must pass the new shape on to
  // `add_static` or `add_body`, which take ownership.
  btCollisionShape* box(const glm::vec3& size) { return new btBoxShape(btVector3(size.x, size.y, size.z) * 0.5f); }
  static btTransform pose(const glm::vec3& p, float yaw) {
    return btTransform(btQuaternion(btVector3(0, 1, 0), glm::radians(yaw)), btVector3(p.x, p.y, p.z));
  }
  void add_static(btCollisionShape* shape, const glm::vec3& p, float yaw) {
    shapes.emplace_back(shape);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(pose(p, yaw));
    // As Bullet files a static body: static objects never meet each other.
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    objects.push_back(std::move(o));
  }
  // Takes ownership of the shape; the returned reference stays good as long as `objects` holds the
  // body.
  btRigidBody& add_body(btCollisionShape* shape, const glm::vec3& p, float yaw, float mass) {
    shapes.emplace_back(shape);
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    // With no motion state, the pose is set directly on the body.
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    body->setWorldTransform(pose(p, yaw));
    body->setDamping(0, 0.05f);
    // Keeps bodies from falling asleep, so resting ones go on being simulated instead of dropping
    // out of the cost.
    body->setActivationState(DISABLE_DEACTIVATION);
    btRigidBody& ref = *body;
    world.addRigidBody(body.get());
    objects.push_back(std::move(body));
    return ref;
  }
  void add_car(btRigidBody& chassis) {
    // The vehicle keeps a plain pointer to its raycaster. Growing the vector moves the owning
    // pointers, not the raycasters themselves, so earlier vehicles stay valid.
    raycasters.push_back(std::make_unique<btDefaultVehicleRaycaster>(&world));
    // The binding's default tuning, so that both worlds drive the same cars.
    btRaycastVehicle::btVehicleTuning tuning = engine::bullet_tuning(engine::VehicleTuning{});
    auto v = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycasters.back().get());
    // Right is x, up is y and forward is z, which agrees with the front wheels sitting at z 1.4.
    v->setCoordinateSystem(0, 1, 2);
    for (const Wheel& w : kWheels)
      v->addWheel(btVector3(w.connection.x, w.connection.y, w.connection.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                  0.3f, 0.4f, tuning, w.front);
    for (int k = 2; k < 4; ++k) v->setSteeringValue(kSteering, k);
    world.addAction(v.get());
    vehicles.push_back(std::move(v));
  }
};

void BM_Physics_RawBullet(benchmark::State& state) {
  double height = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<RawWorld>();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) {
      for (auto& car : w->vehicles) {
        // Bullet reports km/h, so 21.6 becomes the 6 m/s at which the pull stops.
        const float f = engine_force(car->getCurrentSpeedKmHour() / 3.6f);
        car->applyEngineForce(f, 0);
        car->applyEngineForce(f, 1);
      }
      // The elapsed time equals the fixed step and at most one substep is allowed, so a call
      // advances the world by one step, matching one engine frame.
      w->world.stepSimulation(engine::Clock::kFixedStep, 1, engine::Clock::kFixedStep);
    }
    state.PauseTiming();
    height = w->mean_body_height();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["step"] = per_step();
  state.counters["mean_height_at_end"] = height;
}
BENCHMARK(BM_Physics_RawBullet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
