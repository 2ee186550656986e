// The test harness: a game engine over real or inline scenes, driven at a
// fixed frame time, with the console's commands and direct reads of objects,
// texts, fields and the store.
#pragma once

#include "app/console.h"
#include "app/game_types.h"
#include "engine/engine.h"
#include "engine/ui.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace test {

class Harness {
 public:
  // An engine over the game's content (or `content_dir`), a memory store,
  // 60 frames a second.
  explicit Harness(std::string content_dir = SHEIKH_CONTENT_DIR, double frame_time = 1.0 / 60.0);
  // The same over a store of the test's own.
  explicit Harness(std::unique_ptr<engine::ProgressStore> store, std::string content_dir = SHEIKH_CONTENT_DIR,
                   double frame_time = 1.0 / 60.0);

  engine::Engine& engine() { return *engine_; }
  engine::Scene& scene();

  // Scenes.
  void load(const std::string& name);
  void load_json(const std::string& json_text, const std::string& name = "Test");

  // Time.
  void frames(int n) { engine_->run_frames(n); }
  void run(double seconds) { engine_->run_seconds(seconds); }
  // Runs frames until `done` holds or `max_seconds` of frames have passed; returns whether it held.
  bool run_until(const std::function<bool()>& done, double max_seconds);

  // The console, as a person or a script would use it.
  std::string cmd(const std::string& line) { return console_.execute(line); }
  // The console's VALUE of an "ok VALUE" answer; fails the test on an error.
  nlohmann::json value(const std::string& line);

  // Reads.
  engine::Object& object(const std::string& path);
  bool exists(const std::string& path);
  bool active(const std::string& path) { return object(path).active(); }
  std::string text(const std::string& path);
  template <class T>
  T& component(const std::string& path) {
    T* c = object(path).get<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  int store(const std::string& key) { return engine_->store().read_int(key); }
  void set_store(const std::string& key, int v) { engine_->store().write_int(key, v); }
  bool log_contains(const std::string& needle) { return engine_->log().contains(needle); }

  // Input.
  void press(const std::string& path);  // throws if the console refuses

 private:
  std::unique_ptr<engine::Engine> engine_;
  Console console_;
};

// Writes a scratch content folder (build.json, scenes, prefabs) for one test.
class ContentDir {
 public:
  ContentDir();
  ~ContentDir();
  const std::string& path() const { return path_; }
  void write(const std::string& relative, const std::string& text);

 private:
  std::string path_;
};

}  // namespace test
