// The pause menu of the mission scene: its button (or Escape, P, a game
// controller's Start) opens the pause screen, from which the player resumes,
// restarts the mission, goes home or opens the studio's page. On foot the
// whole game stands still; seated, time runs on with the engines off.
#pragma once

#include "engine/component.h"
#include "engine/refs.h"
#include "engine/registry.h"
#include "engine/ui.h"

class EnterExitPlayer;

class PauseManager : public engine::Component {
 public:
  engine::ObjectRef pausescreen;
  engine::List<engine::ObjectRef> UIButtos;
  engine::ObjectRef mapsystem;
  engine::ComponentRef<engine::Text> CashText;
  engine::ObjectRef VehicleCanvas;
  engine::ComponentRef<EnterExitPlayer> bridge;
  engine::List<engine::ObjectRef> Cars;
  // The HUD's pause button: pressing it calls pause, and the keys work only
  // while it is shown (a cut-scene that hides it cannot be paused by a key).
  engine::ObjectRef PauseButton;

  void pause();
  void resume();
  void home();
  void restart();
  void SocialPage();
  bool paused() const;

  void awake() override;
  void update() override;
  static void describe(engine::TypeBuilder<PauseManager>& t);

 private:
  bool seated() const;
  void set_engines(bool running);
};
