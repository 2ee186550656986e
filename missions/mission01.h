// Mission 1, "Meeting with first dealer": the meeting point's script.
#pragma once

#include "missions/framework/mission.h"

// Holds the scene references, the running money values and the timed steps of the meeting, which
// begins when the player touches this object.
class Level1 : public engine::Component {
 public:
  mission::ObjectRef MainPlayer;
  // The double that stands in for MainPlayer during the cut-scene; the two swap visibility at its
  // start and end.
  mission::ObjectRef Player;
  mission::ObjectRef Client;
  // Shown at 3 s, just after OriginalFader is destroyed.
  mission::ObjectRef Fader;
  mission::ObjectRef OriginalFader;
  mission::ObjectRef CAmera;
  mission::List<mission::ObjectRef> UIButtos;
  mission::Subtitle Speech;
  std::string human;
  mission::ObjectRef Blip;
  mission::ObjectRef BlackBar;
  int Money = 0;
  int TotalMoney = 0;
  mission::Subtitle MoneyText;
  mission::ObjectRef MapSyatem;
  mission::ComponentRef<engine::Button> Lock;

  void start() override;
  void update() override;
  void contact_begin(const engine::Contact& contact) override;

  void Light();
  void activelight();
  void stop();
  void d2();
  void d3();
  void d4();
  void d5();
  void d6();
  void d7();
  void Simple();
  void complete();

  static void describe(engine::TypeBuilder<Level1>& t);

 private:
  void line(std::string_view prefix, std::string_view text);
};
