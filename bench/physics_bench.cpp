// The physics binding's cost: 25 cars and 200 loose bodies on a ground with
// 500 static boxes, 10,000 steps, through the engine (scene objects, field
// and pose syncing, contact events to a component) and as bare Bullet
// stepping the same world.
#include "app/game_types.h"
#include "engine/clock.h"
#include "engine/engine.h"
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

constexpr int kSteps = 10000;
constexpr int kCars = 25;
constexpr int kLoose = 200;
constexpr int kStatics = 500;

// ---- the world, described once for both ----

struct Piece {
  enum Kind { StaticBox, LooseBox, LooseCapsule, Car } kind;
  glm::vec3 position;
  float yaw;         // degrees
  glm::vec3 size;    // box size; capsule (radius, height, -)
  float mass;
};

struct Wheel {
  glm::vec3 connection;
  bool front;
};
const Wheel kWheels[] = {{{-0.8f, -0.2f, -1.4f}, false}, {{0.8f, -0.2f, -1.4f}, false},
                         {{-0.8f, -0.2f, 1.4f}, true},   {{0.8f, -0.2f, 1.4f}, true}};
constexpr float kEngineForce = 800.0f;
constexpr float kSteering = 0.25f;  // the cars drive in circles among the boxes

std::vector<Piece> pieces() {
  std::vector<Piece> out;
  for (int i = 0; i < kStatics; ++i)  // a 25 x 20 grid of blocks, 10 m apart
    out.push_back({Piece::StaticBox, {(i % 25) * 10.0f - 120.0f, 1.0f, (i / 25) * 10.0f - 95.0f}, (i * 37) % 90 * 1.0f,
                   {2.0f + i % 3, 2.0f, 2.0f + i % 2}, 0.0f});
  for (int i = 0; i < kLoose; ++i) {  // piles of four on top of blocks, and others on the ground beside them
    const int cell = i / 4 * 10 + 3;
    const glm::vec3 at{(cell % 25) * 10.0f - 120.0f + (i % 2) * 0.3f, 2.6f + (i % 4) * 1.2f,
                       (cell / 25 % 20) * 10.0f - 95.0f + (i % 4 == 3 ? 4.0f : 0.0f)};
    if (i % 3 == 0)
      out.push_back({Piece::LooseCapsule, at, i * 13.0f, {0.3f, 1.2f, 0.0f}, 2.0f});
    else
      out.push_back({Piece::LooseBox, at, i * 13.0f, {0.8f, 0.6f, 1.0f}, 1.0f + i % 3});
  }
  for (int i = 0; i < kCars; ++i)  // in the lanes between the blocks
    out.push_back(
        {Piece::Car, {(i % 5) * 40.0f - 95.0f, 1.2f, (i / 5) * 40.0f - 70.0f}, i * 71.0f, {1.8f, 0.6f, 4.0f}, 800.0f});
  return out;
}

// Time per step, shown in the counters column.
benchmark::Counter per_step() {
  return benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- through the engine ----

// Hears every contact, as game scripts do.
class ContactCounter : public engine::Component {
 public:
  long long heard = 0;
  void contact_begin(const engine::Contact& c) override { heard += c.other != nullptr; }
  void contact_stay(const engine::Contact& c) override { heard += c.other != nullptr; }
  void contact_end(const engine::Contact& c) override { heard += c.other != nullptr; }
  void trigger_enter(const engine::Contact& c) override { heard += c.other != nullptr; }
};

std::string vec(const glm::vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

std::string scene_text() {
  std::string s = R"({ "format": 1, "objects": [
    { "name": "Ground", "position": [0, -0.5, 0], "components": [
      { "type": "BoxCollider", "size": [400, 1, 400] } ] })";
  int n = 0;
  for (const Piece& p : pieces()) {
    s += ",\n    { \"name\": \"P" + std::to_string(n++) + "\", \"position\": " + vec(p.position) +
         ", \"rotation\": [0, " + std::to_string(p.yaw) + ", 0], \"components\": [ ";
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
  for (auto _ : state) {
    state.PauseTiming();
    engine::EngineConfig config;
    config.content_dir = std::filesystem::temp_directory_path().string();
    config.settings.frame_time = engine::Clock::kFixedStep;  // one physics step a frame
    auto e = make_game_engine(std::move(config));
    e->types().add<ContactCounter>("ContactCounter");
    e->load_text("Bench", scene_text());
    auto& world = *e->scene()->system<engine::PhysicsWorld>();
    std::vector<ContactCounter*> counters;
    e->scene()->for_each([&](engine::Object& o) {
      if (auto* c = o.get<ContactCounter>()) counters.push_back(c);
    });
    const auto all = pieces();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].kind != Piece::Car) continue;
      engine::Object& car = *e->scene()->at_path("/P" + std::to_string(i));
      engine::RaycastCar& v = world.add_vehicle(*car.get<engine::Rigidbody>());
      for (const Wheel& w : kWheels) v.add_wheel({w.connection, {0, -1, 0}, {-1, 0, 0}, 0.3f, 0.4f, w.front});
      for (int k = 0; k < 4; ++k) {
        if (k < 2) v.set_engine_force(k, kEngineForce);
        else v.set_steering(k, kSteering);
      }
    }
    state.ResumeTiming();
    e->run_frames(kSteps);
    state.PauseTiming();
    for (auto* c : counters) heard += c->heard;
    e.reset();
    state.ResumeTiming();
  }
  state.counters["step"] = per_step();
  state.counters["contacts_heard_per_step"] = double(heard) / double(kSteps * state.iterations());
}
BENCHMARK(BM_Physics_EngineBinding)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- bare Bullet ----

struct RawWorld {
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
    add_static(new btBoxShape(btVector3(200, 0.5f, 200)), {0, -0.5f, 0}, 0);
    for (const Piece& p : pieces()) {
      if (p.kind == Piece::StaticBox) {
        add_static(box(p.size), p.position, p.yaw);
        continue;
      }
      btCollisionShape* shape =
          p.kind == Piece::LooseCapsule ? new btCapsuleShape(p.size.x, p.size.y - 2 * p.size.x) : box(p.size);
      btRigidBody& body = add_body(shape, p.position, p.yaw, p.mass);
      if (p.kind == Piece::Car) add_car(body);
    }
  }
  ~RawWorld() {
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  btCollisionShape* box(const glm::vec3& size) { return new btBoxShape(btVector3(size.x, size.y, size.z) * 0.5f); }
  static btTransform pose(const glm::vec3& p, float yaw) {
    return btTransform(btQuaternion(btVector3(0, 1, 0), glm::radians(yaw)), btVector3(p.x, p.y, p.z));
  }
  void add_static(btCollisionShape* shape, const glm::vec3& p, float yaw) {
    shapes.emplace_back(shape);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(pose(p, yaw));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
  btRigidBody& add_body(btCollisionShape* shape, const glm::vec3& p, float yaw, float mass) {
    shapes.emplace_back(shape);
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    body->setWorldTransform(pose(p, yaw));
    body->setDamping(0, 0.05f);
    body->setActivationState(DISABLE_DEACTIVATION);
    btRigidBody& ref = *body;
    world.addRigidBody(body.get());
    objects.push_back(std::move(body));
    return ref;
  }
  void add_car(btRigidBody& chassis) {
    raycasters.push_back(std::make_unique<btDefaultVehicleRaycaster>(&world));
    btRaycastVehicle::btVehicleTuning tuning;
    auto v = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycasters.back().get());
    v->setCoordinateSystem(0, 1, 2);
    for (const Wheel& w : kWheels)
      v->addWheel(btVector3(w.connection.x, w.connection.y, w.connection.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                  0.3f, 0.4f, tuning, w.front);
    for (int k = 0; k < 4; ++k) {
      if (k < 2) v->applyEngineForce(kEngineForce, k);
      else v->setSteeringValue(kSteering, k);
    }
    world.addAction(v.get());
    vehicles.push_back(std::move(v));
  }
};

void BM_Physics_RawBullet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<RawWorld>();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) w->world.stepSimulation(engine::Clock::kFixedStep, 1, engine::Clock::kFixedStep);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["step"] = per_step();
}
BENCHMARK(BM_Physics_RawBullet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
