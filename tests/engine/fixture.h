// A scratch game with the probe components and scenes written for one test.
#pragma once

#include "tests/engine/probe.h"
#include "tests/support/harness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { journal().clear(); }

  // Writes the scenes (name -> file text) in build order and opens the first.
  void open(const std::vector<std::pair<std::string, std::string>>& scenes, double frame_time = 0.02) {
    std::string build = R"({ "format": 1, "scenes": [)";
    for (std::size_t i = 0; i < scenes.size(); ++i) {
      build += (i ? ", \"" : "\"") + scenes[i].first + "\"";
      content.write("scenes/" + scenes[i].first + ".json", scenes[i].second);
    }
    content.write("build.json", build + "] }");
    h = std::make_unique<Harness>(content.path(), frame_time);
    register_probes(h->engine());
    h->load(scenes.front().first);
  }
  // One scene from its objects list.
  void open_objects(const std::string& objects, double frame_time = 0.02) {
    open({{"Main", scene(objects)}, {"Other", scene("[ { \"name\": \"Marker\" } ]")}}, frame_time);
  }
  static std::string scene(const std::string& objects) { return R"({ "format": 1, "objects": )" + objects + " }"; }

  Probe& probe(const std::string& path) { return h->component<Probe>(path); }
  const std::vector<std::string>& notes() { return journal(); }

  ContentDir content;
  std::unique_ptr<Harness> h;
};

}  // namespace test
