// The screenshot key: F9 saves a picture of the screen under the first free
// name of "screenshot1.png", "screenshot2.png", ... in the working folder.
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

class TakeScreenshot : public engine::Component {
 public:
  void update() override;
  static void describe(engine::TypeBuilder<TakeScreenshot>& t);

 private:
  int screenshotCount = 0;
};
