// The smaller parts of car entry: the keyboard variant's prompt and its
// shorter reach, the swapped get-in and get-out buttons, and destroyCar.
#include "engine/gui.h"
#include "tests/support/harness.h"
#include "vehicles/enter_exit.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

class EnterExitPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.set_store("Levelnumber", 0);
    h.load("Scene1");
    h.frames(2);
  }
  // The hero `gap` metres behind his car, facing it.
  void stand_behind(float gap) {
    engine::Object& car = h.object("/PlayerCar/Car1");
    engine::Object& hero = h.object("/3rdPersonController");
    hero.set_position(car.position() - car.forward() * (2.2f + gap) + glm::vec3(0, 0.05f, 0));
    hero.set_rotation(car.rotation());
    h.frames(2);
  }
  const engine::GuiItem* prompt() {
    for (const engine::GuiItem& item : h.engine().gui().items())
      if (item.kind == engine::GuiItem::Kind::Label && item.text.rfind("Press", 0) == 0) return &item;
    return nullptr;
  }
  Harness h;
};

TEST_F(EnterExitPartsTest, TheKeyPromptShowsAtArmsLengthWithTheKeysName) {
  auto& personal = h.component<EnterExitPlayerPersonal>("/3rdPersonController");
  auto& touch = h.component<EnterExitPlayer>("/3rdPersonController");
  stand_behind(4.0f);  // within the enter button's 6 m, beyond the prompt's 2 m
  EXPECT_TRUE(touch.car_in_reach());
  EXPECT_FALSE(personal.car_in_reach());
  EXPECT_EQ(prompt(), nullptr);
  stand_behind(1.5f);
  ASSERT_TRUE(personal.car_in_reach());
  const engine::GuiItem* label = prompt();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Press ''f'' key to Get In");
  const float w = h.engine().screen_width(), hgt = h.engine().screen_height();
  EXPECT_FLOAT_EQ(label->rect.x, w - w / 1.7f);
  EXPECT_FLOAT_EQ(label->rect.y, hgt - hgt / 1.2f);
  EXPECT_FLOAT_EQ(label->rect.w, 800.0f);
  EXPECT_FLOAT_EQ(label->rect.h, 100.0f);
  // Another key in the settings, another name.
  h.engine().settings().vehicle_enter_exit_key = "e";
  h.frames(1);
  EXPECT_EQ(prompt()->text, "Press ''e'' key to Get In");
}

TEST(CarFunctionalitiesTest, GetInAndGetOutSwapTheirButtons) {
  Harness h;
  h.load_json(R"({ "format": 1, "objects": [
    { "name": "In", "components": [ { "type": "Button" } ] }, { "name": "Out", "active": false },
    { "name": "Swap", "components": [ { "type": "CarFunctionalities", "GetInButton": "/In", "GetOutButton": "/Out" } ] } ] })");
  h.cmd("call /Swap:CarFunctionalities.GetIn");
  EXPECT_FALSE(h.active("/In"));
  EXPECT_TRUE(h.active("/Out"));
  h.cmd("call /Swap:CarFunctionalities.GetOut");
  EXPECT_TRUE(h.active("/In"));
  EXPECT_FALSE(h.active("/Out"));
}

TEST_F(EnterExitPartsTest, DestroyCarRemovesATrafficCarAtOnce) {
  const std::string car = "/CityTraffic/Inner/Inner 4";
  ASSERT_TRUE(h.exists(car));
  EXPECT_EQ(h.cmd("call " + car + ":EnterExitCar.destroyCar"), "ok");
  EXPECT_FALSE(h.exists(car));  // marked now, gone at the end of the frame
  h.frames(1);
  EXPECT_EQ(h.scene().at_path(car), nullptr);
}

}  // namespace
}  // namespace test
