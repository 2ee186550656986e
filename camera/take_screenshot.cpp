// The screenshot key.
#include "camera/take_screenshot.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/screen_capture.h"
#include "engine/services.h"

#include <filesystem>
#include <string>

namespace {
std::string file_name(int count) { return "screenshot" + std::to_string(count) + ".png"; }
}  // namespace

void TakeScreenshot::update() {
  if (!services().input.key_down("f9")) return;
  ++screenshotCount;
  std::string name = file_name(screenshotCount);
  // Earlier runs may have left pictures; the count moves past them.
  while (std::filesystem::exists(name)) name = file_name(++screenshotCount);
  auto* capture = scene().system<engine::ScreenCapture>();
  // Only a window has a screen to capture; headless the key does nothing more.
  if (!capture || !capture->save(name)) services().log.write("no screen to capture for " + name);
}

void TakeScreenshot::describe(engine::TypeBuilder<TakeScreenshot>& t) {
  t.field("screenshotCount", &TakeScreenshot::screenshotCount);
}
