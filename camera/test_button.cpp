// The test control.
#include "camera/test_button.h"

#include "engine/engine.h"

void TestButton::update() {
  // While disableTouches is set no touches are walked, so nothing is logged from here.
  if (!disableTouches) walk_touches();
}

void TestButton::touch_began(const engine::Touch&) { services().log.write("HELLO FROM TEST BUTTON!"); }

void TestButton::describe(engine::TypeBuilder<TestButton>& t) {
  // touch2Watch is inherited; the cast turns the base's member pointer into one of TestButton.
  t.field("disableTouches", &TestButton::disableTouches)
      .field("touch2Watch", static_cast<int TestButton::*>(&TestButton::touch2Watch));
}
