// The game's window: an SDL2 window with an OpenGL 3.3 core context that
// draws the active scene (3D, then its UI, then the GUI pass), turns the
// mouse, touches and keys into engine input, plays the scene's sounds, opens
// links in the browser and saves screenshots. One window per process.
#pragma once

#include "engine/engine.h"
#include "engine/view/frame_profile.h"

#include <glm/vec2.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::view {

// There is no display to open a window on (or it offers no OpenGL 3.3).
class NoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  // The 3D picture drawn at a share of the window's size (0.6 to 1) chosen
  // from the frame times, so that frames keep the display's pace; the UI is
  // always drawn at full size.
  bool dynamic_resolution = true;
  std::string title = "Sheikh";
  // The task bar's picture: icon_size x icon_size pixels of red, green,
  // blue and alpha, rows from the top; none leaves the desktop's default.
  std::vector<unsigned char> icon;
  int icon_size = 0;
};

enum class MouseAction { Down, Move, Up };

class Window {
 public:
  // Opens the window and the sound device, and gives the engine's scenes
  // (the current one and every later one) a screen capture. Throws NoDisplay.
  // Without a sound card the game runs silent, with one log line.
  explicit Window(Engine& engine, WindowOptions options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // One frame: the window's events, the engine's frame of `frame_time`
  // seconds, the picture and the sound.
  void frame(double frame_time);
  // Frames at the display's pace, each with its measured real time, until
  // the window is closed.
  void run();
  bool closed() const;

  // Writes the last drawn picture (drawing one if none is yet) as a PNG.
  // Throws std::runtime_error when the file cannot be written.
  void save_screenshot(const std::string& path);

  // Queues a mouse event as the mouse itself would (left button), at a
  // point in window pixels; it takes effect at the next frame.
  void push_mouse(MouseAction action, glm::vec2 point);
  // Resizes the window (the drawable follows at the next frame).
  void set_size(int width, int height);

  // Waits until the driver has finished every frame so far (benchmarks).
  void finish();
  std::string renderer_name() const;   // the OpenGL renderer string
  std::string video_driver() const;    // SDL's video driver ("x11", "offscreen", ...)
  bool has_sound() const;
  glm::ivec2 drawable_size() const;
  int draw_calls() const;               // 3D draw calls of the last frame
  int ui_draw_calls() const;            // the UI's draw calls of the last frame
  UiCost ui_cost() const;               // what the last frame's UI cost, while timed exactly

  // Dynamic resolution on (see WindowOptions), or off with the 3D drawn at
  // `scale` (0.6 to 1) of the window's size.
  void set_resolution(bool dynamic, float scale = 1.0f);
  bool dynamic_resolution() const;
  float resolution_scale() const;       // the share the last frame's 3D was drawn at

  // The frame-time breakdown: shown over the picture (F3 toggles it), it
  // times every phase exactly, waiting for the driver at each phase's end.
  void show_breakdown(bool shown);
  bool breakdown_shown() const;
  // Exact phase times without showing them (benchmarks).
  void set_exact_timing(bool exact);
  // The mean phase times of the last frames (exact while shown or asked for).
  FrameTimes breakdown() const;
  // The last frame's triangles drawn with one flat shader in one draw call:
  // milliseconds (mean of `repeats`) and the triangle count.
  struct Baseline {
    double ms = 0.0;
    std::size_t triangles = 0;
  };
  Baseline flat_baseline(int repeats = 5);
  // The fragments the last frame's 3D triangles make, drawn at the window's size.
  FragmentCount fragments();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::view
