// The mission scene with its 25 traffic cars driving, headless: the whole
// engine frame (scripts, route drivers, car controllers, physics binding,
// GUI pass) next to bare Bullet stepping the same bodies (the city's static
// colliders, the hero, the civilians, the 25 cars on raycast wheels).
// `Scene1_Traffic` runs one physics step a frame, so its frame compares with a
// bare step; the `game_seconds_per_second` counter says how fast the game
// plays headless, at the window's 60 frames a second (`Scene1_Traffic_60fps`)
// too. The bare world replays what the game did to its bodies in a recorded
// run of the same 20 s (`Scene1_Traffic_BareBullet`): the walkers' poses (the
// civilians are moved by their scripts every frame), the riding triggers' and
// kinematic bodies' poses, each car's engine, brakes and steering. Without
// the replay (`Scene1_Traffic_BareBullet_Unmoved`) the walkers stand still
// and the cars drive straight on. Bare Bullet runs with Bullet's defaults;
// `Scene1_Traffic_BareBullet_EngineSetup` sets it up as the engine does
// (its capsule-on-box test, its broadphase; bullet_setup.h).
#include "app/game_types.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/physics/bullet_access.h"
#include "engine/physics/bullet_setup.h"
#include "engine/physics/physics.h"
#include "engine/physics/rays.h"
#include "engine/physics/vehicle.h"
#include "platform/car_controller.h"
#include "platform/route_driver.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

constexpr double kGameSeconds = 20.0;

std::unique_ptr<engine::Engine> open_scene1(double frame_time) {
  engine::EngineConfig config;
  config.settings.frame_time = frame_time;
  auto e = make_game_engine(std::move(config));
  e->store().write_int("Levelnumber", 0);
  e->load_now("Scene1");
  e->run_seconds(1.0);  // the traffic under way
  return e;
}

// The city's traffic: the cars under /CityTraffic (missions' own cars wait hidden in their trees).
std::vector<platform::CarController*> traffic_cars(engine::Engine& e) {
  std::vector<platform::CarController*> cars;
  e.scene()->for_each([&](engine::Object& o) {
    if (o.active() && o.get<platform::RouteDriver>() && o.parent() && o.parent()->parent() &&
        o.parent()->parent()->parent() == e.scene()->at_path("/CityTraffic"))
      cars.push_back(o.parent()->get<platform::CarController>());
  });
  return cars;
}

void game_speed(benchmark::State& state, double frame_time) {
  auto e = open_scene1(frame_time);
  const auto cars = traffic_cars(*e);
  const int frames = static_cast<int>(kGameSeconds / frame_time);
  for (auto _ : state) e->run_frames(frames);
  double height = 0.0, speed = 0.0;
  for (auto* c : cars) {
    height += c->object().position().y / cars.size();
    speed += c->forward_speed() / cars.size();
  }
  state.counters["car_height"] = height;
  state.counters["car_speed"] = speed;
  state.counters["frame"] = benchmark::Counter(static_cast<double>(frames),
                                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["game_seconds_per_second"] =
      benchmark::Counter(kGameSeconds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["cars"] = static_cast<double>(cars.size());
  // Bullet's census at the end: broadphase pairs (boxes that overlap) and
  // contact manifolds (pairs whose shapes met or nearly met).
  btDiscreteDynamicsWorld& world = engine::dynamics_world(*e->scene()->system<engine::PhysicsWorld>());
  state.counters["pairs"] = world.getPairCache()->getNumOverlappingPairs();
  state.counters["manifolds"] = world.getDispatcher()->getNumManifolds();
}

void BM_Scene1_Traffic(benchmark::State& state) { game_speed(state, engine::Clock::kFixedStep); }
BENCHMARK(BM_Scene1_Traffic)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Scene1_Traffic_60fps(benchmark::State& state) { game_speed(state, 1.0 / 60.0); }
BENCHMARK(BM_Scene1_Traffic_60fps)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- bare Bullet, the same bodies ----

// Wheel rays as the binding casts them: Bullet's own cast misses the city's
// ground by up to half a metre (its cars would sit on their chassis), so the
// bare cars use the binding's exact box test too.
class ExactRaycaster : public btVehicleRaycaster {
 public:
  ExactRaycaster(btDiscreteDynamicsWorld& world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    engine::physics_detail::ClosestSolidRay ray(chassis_);
    engine::physics_detail::cast_solid_ray(world_, from, to, ray);
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, ray.m_closestHitFraction);
    result.m_hitNormalInWorld = ray.normal.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btCollisionObject*>(ray.m_collisionObject);
  }

 private:
  btDiscreteDynamicsWorld& world_;
  const btCollisionObject* chassis_;
};

// What the game did to the world before each of its physics steps, recorded
// from a run of its own. Indices are those of Bullet's object list, which two
// engines opened alike share. Replayed: every dynamic body but the cars' (the
// walkers: scripts move them each frame) takes its pose, every kinematic
// object (riding triggers, kinematic bodies) its pose, every car its wheels'
// engine force, brake and steering.
struct Recording {
  std::vector<int> walkers, kinematic;
  std::vector<std::vector<btTransform>> walker_poses, kinematic_poses;  // [step][i]
  std::vector<std::vector<btScalar>> wheels;  // [step]: per car, per wheel engine, brake, steering
  int steps = 0;
};

bool is_chassis(const btCollisionObject* o, const std::vector<platform::CarController*>& cars) {
  for (auto* c : cars)
    if (c->car() && c->car()->bullet() && c->car()->bullet()->getRigidBody() == o) return true;
  return false;
}

Recording record_run(int steps) {
  Recording rec;
  auto e = open_scene1(engine::Clock::kFixedStep);
  engine::PhysicsWorld& physics = *e->scene()->system<engine::PhysicsWorld>();
  btDiscreteDynamicsWorld& world = engine::dynamics_world(physics);
  const auto cars = traffic_cars(*e);
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
    const btCollisionObject* o = world.getCollisionObjectArray()[i];
    const btRigidBody* rb = btRigidBody::upcast(o);
    if (rb && rb->getInvMass() > 0) {
      if (!is_chassis(o, cars)) rec.walkers.push_back(i);
    } else if (o->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) {
      rec.kinematic.push_back(i);
    }
  }
  const auto poses = [&](const std::vector<int>& which) {
    std::vector<btTransform> out;
    for (int i : which) out.push_back(world.getCollisionObjectArray()[i]->getWorldTransform());
    return out;
  };
  for (int k = 0; k < steps; ++k) {
    // A walker's pose before a step is the one the frame before left it in
    // (its script moves it after the step); a riding trigger's is set in the
    // step's own frame, before Bullet steps.
    rec.walker_poses.push_back(poses(rec.walkers));
    const std::int64_t before = physics.step_count();
    while (physics.step_count() == before) e->run_frames(1);
    rec.kinematic_poses.push_back(poses(rec.kinematic));
    std::vector<btScalar> controls;
    for (auto* c : cars) {
      const btRaycastVehicle* v = c->car()->bullet();
      for (int w = 0; w < v->getNumWheels(); ++w) {
        const btWheelInfo& info = v->getWheelInfo(w);
        controls.insert(controls.end(), {info.m_engineForce, info.m_brake, info.m_steering});
      }
    }
    rec.wheels.push_back(std::move(controls));
  }
  rec.steps = steps;
  return rec;
}

// Copies the engine's Bullet world as it stands: every static collider and
// trigger with its shape and filter groups, every body with its shape, mass,
// pose and frozen axes, every car with its wheels. The shapes stay the
// engine's, so it is kept alive. Without a recording the cars' engines pull
// up to their route speed and nothing else moves but what Bullet moves.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionObject>> objects;  // in the engine world's order
  std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  std::vector<float> cruise;  // m/s each car's engine pulls up to
  const Recording* replay = nullptr;
  int next = 0;  // the recorded step to replay next

  BareWorld(engine::Engine& e, const Recording* recording, bool engine_setup) : replay(recording) {
    if (engine_setup) engine::physics_detail::set_up_bullet(dispatcher, broadphase);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // as the binding runs it: what stands still sleeps
    btDiscreteDynamicsWorld& source = engine::dynamics_world(*e.scene()->system<engine::PhysicsWorld>());
    std::vector<std::pair<const btRigidBody*, btRigidBody*>> bodies;
    for (int i = 0; i < source.getNumCollisionObjects(); ++i) {
      const btCollisionObject* from = source.getCollisionObjectArray()[i];
      const btBroadphaseProxy* proxy = from->getBroadphaseHandle();
      if (const btRigidBody* rb = btRigidBody::upcast(from); rb && rb->getInvMass() > 0) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f / rb->getInvMass(), nullptr,
                                                      const_cast<btCollisionShape*>(rb->getCollisionShape()),
                                                      btVector3(1, 1, 1));
        info.m_localInertia = rb->getLocalInertia();
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(rb->getWorldTransform());
        body->setLinearVelocity(rb->getLinearVelocity());
        body->setLinearFactor(rb->getLinearFactor());
        body->setAngularFactor(rb->getAngularFactor());
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        bodies.emplace_back(rb, body.get());
        objects.push_back(std::move(body));
      } else {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(const_cast<btCollisionShape*>(from->getCollisionShape()));
        o->setWorldTransform(from->getWorldTransform());
        o->setInterpolationWorldTransform(from->getWorldTransform());
        o->setCollisionFlags(from->getCollisionFlags());
        world.addCollisionObject(o.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        o->forceActivationState(from->getActivationState());
        objects.push_back(std::move(o));
      }
    }
    for (platform::CarController* c : traffic_cars(e)) {
      const btRaycastVehicle* v = c->car()->bullet();
      btRigidBody* chassis = nullptr;
      for (auto& [from, to] : bodies)
        if (from == v->getRigidBody()) chassis = to;
      raycasters.push_back(std::make_unique<ExactRaycaster>(world, chassis));
      auto car = std::make_unique<btRaycastVehicle>(btRaycastVehicle::btVehicleTuning(), chassis, raycasters.back().get());
      car->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < v->getNumWheels(); ++w) {
        const btWheelInfo& info = v->getWheelInfo(w);
        btRaycastVehicle::btVehicleTuning t;
        t.m_suspensionStiffness = info.m_suspensionStiffness;
        t.m_suspensionCompression = info.m_wheelsDampingCompression;
        t.m_suspensionDamping = info.m_wheelsDampingRelaxation;
        t.m_maxSuspensionTravelCm = info.m_maxSuspensionTravelCm;
        t.m_frictionSlip = info.m_frictionSlip;
        t.m_maxSuspensionForce = info.m_maxSuspensionForce;
        btWheelInfo& made = car->addWheel(info.m_chassisConnectionPointCS, info.m_wheelDirectionCS, info.m_wheelAxleCS,
                                          info.m_suspensionRestLength1, info.m_wheelsRadius, t, info.m_bIsFrontWheel);
        made.m_rollInfluence = info.m_rollInfluence;
      }
      world.addAction(car.get());
      vehicles.push_back(std::move(car));
      cruise.push_back(c->object().child("AI")->get<platform::RouteDriver>()->speed);
    }
  }
  ~BareWorld() {
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  void step() {
    if (replay && next < replay->steps) {
      const Recording& r = *replay;
      for (std::size_t i = 0; i < r.walkers.size(); ++i)
        static_cast<btRigidBody*>(objects[r.walkers[i]].get())->setCenterOfMassTransform(r.walker_poses[next][i]);
      for (std::size_t i = 0; i < r.kinematic.size(); ++i)
        objects[r.kinematic[i]]->setWorldTransform(r.kinematic_poses[next][i]);
      const std::vector<btScalar>& controls = r.wheels[next];
      std::size_t c = 0;
      for (auto& car : vehicles)
        for (int w = 0; w < car->getNumWheels(); ++w, c += 3) {
          car->applyEngineForce(controls[c], w);
          car->setBrake(controls[c + 1], w);
          car->setSteeringValue(controls[c + 2], w);
        }
      ++next;
    } else {
      for (std::size_t i = 0; i < vehicles.size(); ++i) {
        btRaycastVehicle& car = *vehicles[i];
        const float f = car.getCurrentSpeedKmHour() / 3.6f < cruise[i] ? 2500.0f : 0.0f;
        car.applyEngineForce(f, 2);
        car.applyEngineForce(f, 3);
      }
    }
    world.stepSimulation(engine::Clock::kFixedStep, 1, engine::Clock::kFixedStep);
  }
};

void bare_bullet(benchmark::State& state, bool replayed, bool engine_setup = false) {
  const int steps = static_cast<int>(kGameSeconds / engine::Clock::kFixedStep);
  Recording recording;
  if (replayed) recording = record_run(steps);
  auto e = open_scene1(engine::Clock::kFixedStep);
  std::size_t bodies = 0;
  double height = 0.0, speed = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bare = std::make_unique<BareWorld>(*e, replayed ? &recording : nullptr, engine_setup);
    bodies = bare->objects.size();
    state.ResumeTiming();
    for (int i = 0; i < steps; ++i) bare->step();
    state.PauseTiming();
    height = speed = 0.0;
    for (auto& v : bare->vehicles) {
      height += v->getRigidBody()->getCenterOfMassPosition().y() / bare->vehicles.size();
      speed += v->getCurrentSpeedKmHour() / 3.6 / bare->vehicles.size();
    }
    bare.reset();
    state.ResumeTiming();
  }
  state.counters["frame"] = benchmark::Counter(static_cast<double>(steps),
                                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["game_seconds_per_second"] =
      benchmark::Counter(kGameSeconds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["objects"] = static_cast<double>(bodies);
  state.counters["replayed_walkers"] = static_cast<double>(recording.walkers.size());
  state.counters["replayed_kinematic"] = static_cast<double>(recording.kinematic.size());
  state.counters["car_height"] = height;  // on their wheels: about 0
  state.counters["car_speed"] = speed;
}

void BM_Scene1_Traffic_BareBullet(benchmark::State& state) { bare_bullet(state, true); }
BENCHMARK(BM_Scene1_Traffic_BareBullet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same, with Bullet set up as the engine sets it up (bullet_setup.h).
void BM_Scene1_Traffic_BareBullet_EngineSetup(benchmark::State& state) { bare_bullet(state, true, true); }
BENCHMARK(BM_Scene1_Traffic_BareBullet_EngineSetup)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Scene1_Traffic_BareBullet_Unmoved(benchmark::State& state) { bare_bullet(state, false); }
BENCHMARK(BM_Scene1_Traffic_BareBullet_Unmoved)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
