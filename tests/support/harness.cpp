// The test harness.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace test {

namespace {
// The default store is made anew on each call, so harnesses that pass none never share progress.
engine::EngineConfig config_for(std::string content_dir, double frame_time,
                                std::unique_ptr<engine::ProgressStore> store = engine::make_memory_store()) {
  engine::EngineConfig c;
  c.content_dir = std::move(content_dir);
  c.settings.frame_time = frame_time;
  c.store = std::move(store);
  return c;
}
}  // namespace

// The console refers to the engine, so engine_ must stay declared before console_: members are
// built in the order of their declaration, whatever this list says.
Harness::Harness(std::string content_dir, double frame_time)
    : engine_(make_game_engine(config_for(std::move(content_dir), frame_time))), console_(*engine_) {}

Harness::Harness(std::unique_ptr<engine::ProgressStore> store, std::string content_dir, double frame_time)
    : engine_(make_game_engine(config_for(std::move(content_dir), frame_time, std::move(store)))),
      console_(*engine_) {}

engine::Scene& Harness::scene() {
  if (!engine_->scene()) throw std::runtime_error("no scene loaded");
  return *engine_->scene();
}

void Harness::load(const std::string& name) { engine_->load_now(name); }

void Harness::load_json(const std::string& json_text, const std::string& name) {
  engine_->load_text(name, json_text, name + ".json");
}

bool Harness::run_until(const std::function<bool()>& done, double max_seconds) {
  // The division is cut to a whole number, so the extra frame makes up for a quotient that falls
  // just short.
  const int limit = static_cast<int>(max_seconds / engine_->clock().frame_time()) + 1;
  for (int i = 0; i < limit; ++i) {
    // Tested before each frame, so a condition that already holds costs no time; the check after
    // the loop covers the last frame.
    if (done()) return true;
    engine_->frame();
  }
  return done();
}

nlohmann::json Harness::value(const std::string& line) {
  const std::string answer = cmd(line);
  // The space is part of the match: a bare "ok" carries no value and counts as a failure. The
  // failure is recorded without stopping the test, and the caller gets a JSON null, which throws
  // if read as a number or a bool.
  if (answer.rfind("ok ", 0) != 0) {
    ADD_FAILURE() << line << " -> " << answer;
    return nullptr;
  }
  return nlohmann::json::parse(answer.substr(3));
}

engine::Object& Harness::object(const std::string& path) {
  engine::Object* o = scene().at_path(path);
  // Throws because ASSERT macros work only in functions that return void.
  if (!o) throw std::runtime_error("no object at " + path);
  return *o;
}

bool Harness::exists(const std::string& path) {
  engine::Object* o = scene().at_path(path);
  // An object marked destroyed may still be found by its path, but counts as gone.
  return o && !o->destroyed();
}

std::string Harness::text(const std::string& path) { return component<engine::Text>(path).text; }

void Harness::press(const std::string& path) {
  const std::string answer = cmd("press " + path);
  if (answer != "ok") throw std::runtime_error("press " + path + ": " + answer);
}

ContentDir::ContentDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sheikh-content-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so the pattern must be a writable string
  // and is read only afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::create_directories(path_ + "/scenes");
  std::filesystem::create_directories(path_ + "/prefabs");
}

ContentDir::~ContentDir() {
  // Taking an error code keeps a failed removal from throwing out of the destructor, which would
  // end the whole test program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void ContentDir::write(const std::string& relative, const std::string& text) {
  const std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the caller loads it. An existing file is replaced.
  std::ofstream(p) << text;
}

}  // namespace test
