// The window game and the script commands that only a window has:
//   run SECONDS, frames N    frames drawn in the window, at the frame time of
//                            the settings (so a script plays the same on
//                            every machine)
//   screenshot FILE          the last drawn picture as a PNG
//   mouse down|move|up X Y   the mouse, through the window's event queue
//   click X Y                mouse down and up at one point
//   window W H               resizes the window
//   renderer                 the OpenGL renderer string
//   resolution [auto|SHARE]  the share of the window's size the 3D is drawn
//                            at; "auto" lets the frame rate choose it (as
//                            when played by hand), a number from 0.6 to 1
//                            fixes it; scripts start at 1, for pictures
//                            that come out the same on every machine
//   breakdown [show|hide]    the frame-time breakdown: its mean phase times
//                            (ms) and the one-draw-call yardstick; or shows
//                            or hides it over the picture (as F3 does)
#include "app/window_game.h"

#include "app/console.h"
#include "app/install/icon_picture.h"
#include "engine/view/window.h"

#include <iostream>
#include <sstream>

namespace {

std::vector<std::string> words(std::string_view rest) {
  std::istringstream in{std::string(rest)};
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

void add_window_commands(Console& console, engine::Engine& game, engine::view::Window& window) {
  using engine::view::MouseAction;
  const double frame_time = game.settings().frame_time;
  auto run_frames = [&window, frame_time](long long n) {
    for (long long i = 0; i < n && !window.closed(); ++i) window.frame(frame_time);
  };
  // Errors thrown here are answered as "error: ..." by the console.
  console.add_command("run", "run SECONDS", "frames drawn in the window for that long, at the frame time of the settings",
                      [run_frames, frame_time](std::string_view rest) {
    run_frames(console_args::run_frames(rest, frame_time));
    return std::string("ok");
  });
  console.add_command("frames", "frames N", "N frames drawn in the window", [run_frames](std::string_view rest) {
    run_frames(console_args::frames(rest));
    return std::string("ok");
  });
  console.add_command("screenshot", "screenshot FILE", "the last drawn picture as a PNG", [&window](std::string_view rest) {
    if (rest.empty()) throw std::runtime_error("expected screenshot FILE");
    window.save_screenshot(std::string(rest));
    return std::string("ok");
  });
  console.add_command("mouse", "mouse down|move|up X Y", "the mouse, through the window's event queue (window pixels)",
                      [&window](std::string_view rest) {
    const auto w = words(rest);
    if (w.size() != 3 || (w[0] != "down" && w[0] != "move" && w[0] != "up"))
      throw std::runtime_error("expected mouse down|move|up X Y");
    const MouseAction action = w[0] == "down" ? MouseAction::Down : w[0] == "move" ? MouseAction::Move : MouseAction::Up;
    window.push_mouse(action, {console_args::coordinate(w[1]), console_args::coordinate(w[2])});
    return std::string("ok");
  });
  console.add_command("click", "click X Y", "mouse down and up at one point", [&window](std::string_view rest) {
    const auto w = words(rest);
    if (w.size() != 2) throw std::runtime_error("expected click X Y");
    const glm::vec2 at(console_args::coordinate(w[0]), console_args::coordinate(w[1]));
    window.push_mouse(MouseAction::Down, at);
    window.push_mouse(MouseAction::Up, at);
    return std::string("ok");
  });
  console.add_command("window", "window W H", "resizes the window", [&window](std::string_view rest) {
    const auto w = words(rest);
    if (w.size() != 2) throw std::runtime_error("expected window WIDTH HEIGHT");
    const double width = console_args::number(w[0]), height = console_args::number(w[1]);
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
      throw std::runtime_error("a window is from 1x1 to 16384x16384 pixels");
    window.set_size(static_cast<int>(width), static_cast<int>(height));
    return std::string("ok");
  });
  console.add_command("renderer", "renderer", "the OpenGL renderer string", [&window](std::string_view) {
    return "ok " + nlohmann::json(window.renderer_name()).dump();
  });
  console.add_command("resolution", "resolution [auto|SHARE]",
                      "the share of the window the 3D is drawn at: auto follows the frame rate, 0.6 to 1 fixes it",
                      [&window](std::string_view rest) {
    const auto w = words(rest);
    if (w.size() > 1) throw std::runtime_error("expected resolution [auto|SHARE]");
    if (w.size() == 1 && w[0] == "auto") {
      window.set_resolution(true);
    } else if (w.size() == 1) {
      const double share = console_args::number(w[0]);
      if (share < 0.6 || share > 1.0) throw std::runtime_error("a share of the window from 0.6 to 1");
      window.set_resolution(false, static_cast<float>(share));
    }
    return "ok " + nlohmann::json{{"auto", window.dynamic_resolution()},
                                  {"share", std::round(static_cast<double>(window.resolution_scale()) * 100) / 100}}
                       .dump();
  });
  console.add_command("breakdown", "breakdown [show|hide]",
                      "the frame-time breakdown and the one-draw-call yardstick (ms); or shown over the picture",
                      [&window](std::string_view rest) {
    const auto w = words(rest);
    if (w.size() == 1 && (w[0] == "show" || w[0] == "hide")) {
      window.show_breakdown(w[0] == "show");
      return std::string("ok");
    }
    if (!w.empty()) throw std::runtime_error("expected breakdown [show|hide]");
    const engine::view::FrameTimes t = window.breakdown();
    nlohmann::json phases = nlohmann::json::object();
    for (std::size_t p = 0; p < engine::view::kFramePhases; ++p)
      phases[engine::view::phase_name(static_cast<engine::view::FramePhase>(p))] = std::round(t.ms[p] * 100) / 100;
    const engine::view::Window::Baseline flat = window.flat_baseline();
    return "ok " + nlohmann::json{{"frame", std::round(t.total() * 100) / 100},
                                  {"phases", phases},
                                  {"exact", window.breakdown_shown()},
                                  {"flat", std::round(flat.ms * 100) / 100},
                                  {"triangles", flat.triangles}}
                       .dump();
  });
}

}  // namespace

int play_in_window(engine::Engine& game, const std::optional<std::string>& scene, std::istream* script,
                   std::ostream& answers) {
  std::unique_ptr<engine::view::Window> window;
  try {
    engine::view::WindowOptions options;
    options.icon_size = 64;
    options.icon = sheikh_icon::draw(options.icon_size);
    window = std::make_unique<engine::view::Window>(game, std::move(options));
  } catch (const engine::view::NoDisplay& e) {
    std::cerr << "sheikh: no display to open a window on (" << e.what()
              << "); run with SDL_VIDEODRIVER=offscreen for an unseen window, or with --headless for the console\n";
    return 3;
  }
  try {
    if (scene) game.load_now(*scene);
    else game.load_now(0);
  } catch (const std::exception& e) {
    std::cerr << "sheikh: cannot open the first scene: " << e.what() << "\n";
    return 2;
  }
  if (!script) {
    window->run();
    return 0;
  }
  window->set_resolution(false, 1.0f);
  Console console(game);
  add_window_commands(console, game, *window);
  std::string line;
  while (!console.quit_requested() && !window->closed() && std::getline(*script, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    answers << console.execute(line) << '\n' << std::flush;
  }
  return 0;
}
