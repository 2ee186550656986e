// The splash, the main menu and the banner. Leaving the menu follows the
// screen pattern: ad request, fade-out, then the load 2 s later, by which
// time the 0.42 s fade-out has turned the screen black.
#include "shell/main_menu.h"

#include "engine/engine.h"
#include "platform/advertising.h"
#include "platform/outside_links.h"
#include "shell/screen.h"

// ---- splash ----

void splash::start() { schedule("mainmenu", 5.0); }
void splash::mainmenu() { engine().request_load("MainMenu"); }
void splash::describe(engine::TypeBuilder<splash>& t) { t.step("mainmenu", &splash::mainmenu); }

// ---- main menu ----

void MainMenu::update() { shell::show_cash(MoneyText, *this); }

void MainMenu::CarSelection() {
  platform::ShowInterstitialAd(services());
  shell::start_fade_out(*this);
  schedule("garageload", 2.0);
}

void MainMenu::LevelSelection() {
  platform::ShowInterstitialAd(services());
  shell::start_fade_out(*this);
  schedule("loadlevel", 2.0);
}

void MainMenu::garageload() { engine().request_load("Garage"); }
void MainMenu::loadlevel() { engine().request_load("LevelSelection"); }

void MainMenu::SettingYes() {
  shell::show(SettingPanel);
  shell::hide(SettingButtonYes);
  shell::show(SettingButtonNo);
}

void MainMenu::SettingNo() {
  shell::hide(SettingPanel);
  shell::hide(SettingButtonNo);
  shell::show(SettingButtonYes);
}

// The volume is the run's, not the scene's: it holds in every later scene
// and is never stored, so each launch starts with sound on.
void MainMenu::soundon() { services().audio.listener_volume = 1.0f; }
void MainMenu::soundoff() { services().audio.listener_volume = 0.0f; }

void MainMenu::socialpage() { platform::open_social_page(services()); }
void MainMenu::privacypolicy() { platform::open_privacy_policy(services()); }

void MainMenu::describe(engine::TypeBuilder<MainMenu>& t) {
  t.field("SettingButtonYes", &MainMenu::SettingButtonYes)
      .field("SettingButtonNo", &MainMenu::SettingButtonNo)
      .field("SettingPanel", &MainMenu::SettingPanel)
      .field("MoneyText", &MainMenu::MoneyText)
      .handler("CarSelection", &MainMenu::CarSelection)
      .handler("LevelSelection", &MainMenu::LevelSelection)
      .step("garageload", &MainMenu::garageload)
      .step("loadlevel", &MainMenu::loadlevel)
      .handler("SettingYes", &MainMenu::SettingYes)
      .handler("SettingNo", &MainMenu::SettingNo)
      .handler("soundon", &MainMenu::soundon)
      .handler("soundoff", &MainMenu::soundoff)
      .handler("socialpage", &MainMenu::socialpage)
      .handler("privacypolicy", &MainMenu::privacypolicy);
}

// ---- cross-promotion banner ----

void ChangeCpImage::on_enable() { start_routine(change()); }

engine::Routine ChangeCpImage::change() {
  co_await engine::wait_seconds(2.0);
  // A list shorter than three stops the cycle here, as a missing reference.
  MainImage->picture = Images[static_cast<std::size_t>(i)];
  if (i == 2) i = 0;
  ++i;
  Recursive();
}

void ChangeCpImage::Recursive() { start_routine(change()); }

void ChangeCpImage::CpAd() { platform::open_store_page(services()); }

void ChangeCpImage::describe(engine::TypeBuilder<ChangeCpImage>& t) {
  t.field("MainImage", &ChangeCpImage::MainImage)
      .field("Images", &ChangeCpImage::Images)
      .field("i", &ChangeCpImage::i)
      .handler("Recursive", &ChangeCpImage::Recursive)
      .handler("CpAd", &ChangeCpImage::CpAd);
}
