// The level selection: twenty mission buttons, unlocked by the "lev" keys,
// each showing its title and remembering its index; play fades out, shows
// the loading picture out of black and loads the mission scene.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/ui.h"

#include <array>
#include <string_view>

class Level : public engine::Component {
 public:
  using ButtonRef = engine::ComponentRef<engine::Button>;

  engine::ComponentRef<engine::Text> LevelDescription;
  engine::ComponentRef<engine::Text> MoneyText;
  engine::ObjectRef Loading;
  ButtonRef Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9, Level10;
  ButtonRef Level11, Level12, Level13, Level14, Level15, Level16, Level17, Level18, Level19, Level20;
  engine::ObjectRef PlayButton;
  engine::ObjectRef Fade1;
  engine::ObjectRef Fade2;

  // The titles that lvl1 ... lvl20 show, exactly as the player reads them.
  static const std::array<std::string_view, 20> kTitles;

  void start() override;
  void update() override;

  // lvlN: shows mission N's title.
  template <int N>
  void lvl() {
    LevelDescription->text = std::string(kTitles[N - 1]);
  }
  void level_start(int a);
  void Play();
  void back();
  void play();
  void GoPlay();
  void goback();

  // The button field of mission n (1 ... 20).
  ButtonRef& button(int n);

  static void describe(engine::TypeBuilder<Level>& t);
};
