// Mission 15, "15.pick your friend": Sheikh flies Lord Mendez's helicopter
// downtown to his friend, chats with him, and flies him on to a drop point.
// Level15 sits on the pickup pad, Level15Drop on the drop pad; only the
// helicopter's body (tagged "heli") sets either off.
#pragma once

#include "missions/framework/standard.h"

class Level15 : public mission::Standard<Level15> {
 public:
  mission::ObjectRef VehicleCanvas;
  mission::ObjectRef VehicleCamera;
  mission::List<mission::ObjectRef> UIButtos;
  mission::ObjectRef Blip1;
  mission::ObjectRef CameraAnimation;
  mission::ObjectRef mapsystem;
  mission::Subtitle CashText;
  mission::ObjectRef BlackBar;
  mission::Subtitle SpeechText;
  mission::ObjectRef Sheikh;
  mission::ObjectRef fade1;
  mission::ObjectRef fade2;
  mission::ObjectRef MainPlayer;
  mission::ComponentRef<engine::Button> Lock;
  mission::ObjectRef helicopterControls;
  mission::ObjectRef Heli;
  mission::ObjectRef Scene1;
  mission::ObjectRef MapSystemHeli;
  mission::ObjectRef BlipDrop;
  mission::ObjectRef Cursor;
  mission::ObjectRef PauseButton;

  void start() override;
  void contact_begin(const engine::Contact& contact) override;
  void SCene1();
  void lightt();
  void d1();
  void d2();
  void d3();
  void d4();
  void d5();
  void Dropping();
  static void describe(engine::TypeBuilder<Level15>& t);
};

class Level15Drop : public engine::Component {
 public:
  void contact_begin(const engine::Contact& contact) override;
  void lightt();
  static void describe(engine::TypeBuilder<Level15Drop>& t);
};
