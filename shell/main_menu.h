// The splash screen, the main menu and the cross-promotion banner.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/ui.h"

#include <string>

// The first scene of the build: waits 5 s, then opens the main menu.
class splash : public engine::Component {
 public:
  void start() override;
  void mainmenu();
  static void describe(engine::TypeBuilder<splash>& t);
};

class MainMenu : public engine::Component {
 public:
  engine::ObjectRef SettingButtonYes;
  engine::ObjectRef SettingButtonNo;
  engine::ObjectRef SettingPanel;
  engine::ComponentRef<engine::Text> MoneyText;

  void update() override;

  void CarSelection();
  void LevelSelection();
  void garageload();
  void loadlevel();
  void SettingYes();
  void SettingNo();
  void soundon();
  void soundoff();
  void socialpage();
  void privacypolicy();

  static void describe(engine::TypeBuilder<MainMenu>& t);
};

// Cycles the banner's picture every 2 s while its object is shown; the
// order is 0, 1, 2, 1, 2, ... (entry 0 only once).
class ChangeCpImage : public engine::Component {
 public:
  engine::ComponentRef<engine::Image> MainImage;
  engine::List<std::string> Images;

  void on_enable() override;
  // Starts the next run of the change routine.
  void Recursive();
  // Opens the store page of the studio's other title.
  void CpAd();

  static void describe(engine::TypeBuilder<ChangeCpImage>& t);

 private:
  engine::Routine change();
  int i = 0;  // the picture of the next change; kept while the banner is hidden
};
