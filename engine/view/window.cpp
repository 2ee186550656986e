// The SDL window: events to input, the frame, drawing, sound and screenshots.
#include "engine/view/window.h"

#include "engine/screen_capture.h"
#include "engine/view/ad_card.h"
#include "engine/view/gl.h"
#include "engine/view/pointer.h"
#include "engine/view/renderer.h"
#include "engine/view/resolution.h"
#include "engine/view/sound.h"
#include "engine/view/ui_painter.h"

#include <SDL.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <vector>

namespace engine::view {

namespace {

constexpr int kSampleRate = 44100;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The cores this process may run on (a machine's share, as taskset or a
// container gives it), not all the machine has.
int usable_cores() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  return SDL_GetCPUCount();
}

void audio_callback(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// SDL copies the picture, so the surface lives only for the call.
void set_icon(SDL_Window* window, const WindowOptions& options) {
  const int n = options.icon_size;
  if (n <= 0 || options.icon.size() != static_cast<std::size_t>(n) * n * 4) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(options.icon.data()), n, n, 32,
                                                            n * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

struct Window::Impl {
  Engine& engine;
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool video_up = false, audio_up = false, pads_up = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads;  // open game controllers by instance
  SDL_AudioDeviceID audio = 0;
  int refresh_rate = 60;
  bool closed = false;
  bool drawn = false;
  // The last frame is drawn and handed to the driver, but not yet shown.
  bool swap_pending = false;
  // Whether the driver draws one frame while the engine works out the next
  // (the swap then waits until just before the next frame is drawn). That
  // pays with a graphics card, and with a software renderer that has cores
  // to spare (llvmpipe on fifteen cores, 1280x720: mission start 104 -> 145
  // fps, street 113 -> 149). On two cores the engine and the renderer's
  // threads fight over them instead (mission start the same, garage 120 ->
  // 90 fps), so there each frame is shown as soon as it is drawn.
  bool overlap = true;
  GLsync drawn_fence = nullptr;  // passed once the driver has finished that frame
  bool has_depth = false;  // the window's own framebuffer has a depth buffer: the 3D can go straight into it

  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiPainter> painter;
  std::unique_ptr<Mixer> mixer;
  std::unique_ptr<AdCard> card;
  PointerRouter pointer;
  std::map<SDL_FingerID, int> fingers;  // touch-screen fingers to engine finger numbers
  // Screenshots asked for during the frame, written once it is drawn. Shared
  // with the scenes' captures, which may outlive the window.
  std::shared_ptr<std::vector<std::string>> pending = std::make_shared<std::vector<std::string>>();

  // Dynamic resolution: the share of the window's size the 3D is drawn at.
  ResolutionGovernor governor;
  bool dynamic = true, started = false;
  // Whether drawing the 3D smaller can be quicker at all: on a software
  // renderer the stretch to the window's size reads a texel for every pixel
  // of the window, which costs about what the smaller picture saved (at
  // 1280x720 on two cores: 3D 12.2 ms at full size; 6.9 ms at 0.7 plus 5.3
  // ms of stretch), so there the frame rate keeps the full size.
  bool scaling_pays = true;
  std::chrono::steady_clock::time_point last_start;
  float scale = 1.0f, drawn_scale = 1.0f;
  std::unique_ptr<RenderTarget> capture;  // a frame drawn again for a screenshot between frames

  // The frame-time breakdown.
  FrameTimes times;
  FrameAverage average;
  PhaseClock clock;
  bool breakdown_shown = false, exact = false;
  Window::Baseline baseline;
  int frames_since_baseline = 0;

  Impl(Engine& e, WindowOptions o) : engine(e), options(std::move(o)), pointer(e), dynamic(options.dynamic_resolution) {}

  ~Impl() {
    pending->clear();
    engine.ads().set_presenter(nullptr);
    engine.links().set_system_opener(nullptr);
    if (audio) SDL_CloseAudioDevice(audio);
    mixer.reset();
    if (drawn_fence) glDeleteSync(drawn_fence);
    capture.reset();
    painter.reset();
    renderer.reset();
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    if (pads_up) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (audio_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (video_up) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  void open() {
    // The view turns touches into fingers itself; SDL's own mouse/touch
    // mirroring would make every press arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a desktop session, and with no driver asked for by name, SDL
    // would only probe its way to an invisible window.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) throw NoDisplay("DISPLAY is not set");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw NoDisplay(SDL_GetError());
    video_up = true;
    // SDL falls back to its invisible drivers when it finds no display; a
    // window nobody can see is only wanted when asked for by name.
    const std::string driver = video_driver();
    if ((driver == "offscreen" || driver == "dummy") && !(asked && lower(asked) == driver))
      throw NoDisplay("SDL found no display");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Eight bits a channel, as the render targets have, so that a frame drawn
    // straight into the window and one drawn again for a screenshot agree.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) throw NoDisplay(SDL_GetError());
    set_icon(window, options);
    gl = SDL_GL_CreateContext(window);
    if (!gl) throw NoDisplay(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window, gl);
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 && mode.refresh_rate > 0)
      refresh_rate = mode.refresh_rate;

    int depth_bits = 0;
    has_depth = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth_bits) == 0 && depth_bits >= 16;
    governor = ResolutionGovernor(1000.0 / refresh_rate);

    // Game controllers are optional: without the subsystem the game plays on
    // touch and keys alone. Pads already plugged in arrive as "added" events.
    pads_up = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!pads_up) engine.log().write(std::string("no game controller support: ") + SDL_GetError());

    renderer = std::make_unique<Renderer>();
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string gl_renderer = lower(name ? name : "");
    bool software = false;
    for (const char* kind : {"llvmpipe", "softpipe", "swrast", "software"})
      software = software || gl_renderer.find(kind) != std::string::npos;
    scaling_pays = !software;
    overlap = !software || usable_cores() >= 4;
    painter = std::make_unique<UiPainter>(engine.content_dir(), engine.log());
    open_sound();
    pointer.set_on_click([this] {
      if (!audio) return;
      SDL_LockAudioDevice(audio);
      mixer->play_once("click", 0.8f);
      SDL_UnlockAudioDevice(audio);
    });
    card = std::make_unique<AdCard>(engine.ads());
    engine.ads().set_presenter([this](AdKind kind) {
      if (kind == AdKind::Interstitial && !engine.settings().interstitial_ads) return;
      if (card->showing()) return;
      // The card takes the screen: presses under way end here, without a click.
      pointer.cancel_all();
      card->show(kind);
    });
    // With the offscreen driver there is no desktop to show a browser on.
    if (video_driver() != "offscreen")
      engine.links().set_system_opener([](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; });
    std::weak_ptr<std::vector<std::string>> queue = pending;
    install_screen_capture(engine, [queue](const std::string& path) {
      auto q = queue.lock();
      if (!q) return false;
      q->push_back(path);
      return true;
    });
  }

  void open_sound() {
    mixer = std::make_unique<Mixer>(kSampleRate, engine.log());
    auto silent = [&](const std::string& why) {
      const std::string line = "no sound device (" + why + "); the game runs silent";
      engine.log().write(line);
      std::cerr << "sheikh: " << line << "\n";
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    audio_up = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;  // left, right: spatial sources are panned
    want.samples = 1024;
    want.callback = audio_callback;
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the card takes
    if (!audio) return silent(SDL_GetError());
    SDL_PauseAudioDevice(audio, 0);
  }

  std::string video_driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
  }

  glm::ivec2 drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
  }
  // Window coordinates (SDL's mouse) to drawable pixels (the engine's screen).
  glm::vec2 points_to_pixels() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const glm::ivec2 d = drawable();
    return {w > 0 ? static_cast<float>(d.x) / w : 1.0f, h > 0 ? static_cast<float>(d.y) / h : 1.0f};
  }

  int finger_number(SDL_FingerID id) {
    if (auto it = fingers.find(id); it != fingers.end()) return it->second;
    // The lowest number no other finger (nor a held mouse) is using.
    for (int n = 0;; ++n) {
      const bool used = std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == n; }) ||
                        pointer.finger_down(n);
      if (!used) return fingers[id] = n;
    }
  }

  void process_events() {
    const glm::ivec2 size = drawable();
    engine.set_screen_size(static_cast<float>(size.x), static_cast<float>(size.y));
    const glm::vec2 scale = points_to_pixels();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: closed = true; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer.cancel_all();
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID) break;
          // A card over the screen takes the presses; nothing under it, the gun included, sees them.
          if (card->showing()) {
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
              card->press(glm::vec2(e.button.x, e.button.y) * scale, static_cast<float>(size.x), static_cast<float>(size.y));
            break;
          }
          // The buttons are keys too ("mouse left", "mouse right"): the gun fires and aims by them.
          if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
            engine.input().feed_key(e.button.button == SDL_BUTTON_LEFT ? "mouse left" : "mouse right",
                                    e.type == SDL_MOUSEBUTTONDOWN);
          if (e.button.button != SDL_BUTTON_LEFT) break;
          if (e.type == SDL_MOUSEBUTTONDOWN) pointer.down(0, glm::vec2(e.button.x, e.button.y) * scale);
          else pointer.up(0, glm::vec2(e.button.x, e.button.y) * scale);
          break;
        case SDL_MOUSEMOTION:
          if (card->showing()) break;
          if (e.motion.which != SDL_TOUCH_MOUSEID) pointer.move(0, glm::vec2(e.motion.x, e.motion.y) * scale);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const glm::vec2 p{e.tfinger.x * static_cast<float>(size.x), e.tfinger.y * static_cast<float>(size.y)};
          if (card->showing()) {
            if (e.type == SDL_FINGERDOWN) card->press(p, static_cast<float>(size.x), static_cast<float>(size.y));
            fingers.erase(e.tfinger.fingerId);
            break;
          }
          const int n = finger_number(e.tfinger.fingerId);
          if (e.type == SDL_FINGERDOWN) pointer.down(n, p);
          else if (e.type == SDL_FINGERMOTION) pointer.move(n, p);
          else {
            pointer.up(n, p);
            fingers.erase(e.tfinger.fingerId);
          }
          break;
        }
        case SDL_CONTROLLERDEVICEADDED:
          if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
            SDL_GameControllerClose(it->second);
            pads.erase(it);
            release_pad();
          }
          break;
        case SDL_CONTROLLERAXISMOTION:
          if (const char* axis = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
            engine.input().feed_axis(std::string("pad ") + axis, static_cast<float>(e.caxis.value) / 32767.0f);
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (const char* button =
                  SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
            engine.input().feed_key(std::string("pad ") + button, e.type == SDL_CONTROLLERBUTTONDOWN);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          if (e.key.repeat) break;
          if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3) show_breakdown(!breakdown_shown);
          const std::string name = lower(SDL_GetKeyName(e.key.keysym.sym));
          if (!name.empty()) engine.input().feed_key(name, e.type == SDL_KEYDOWN);
          break;
        }
        default: break;
      }
    }
  }

  void show_breakdown(bool shown) {
    breakdown_shown = shown;
    average.clear();
    frames_since_baseline = 1 << 20;  // measure the baseline at the first chance
    if (!shown) painter->set_overlay("");
  }

  void lap(FramePhase phase) {
    if (breakdown_shown || exact) glFinish();
    clock.lap(phase);
  }

  // The breakdown's read-out: the mean of the last frames, one line a phase.
  void write_overlay() {
    const FrameTimes m = average.mean();
    const double total = m.total();
    char text[640];
    int n = std::snprintf(text, sizeof text, "frame\t%.1f ms (%.0f fps)\n", total, total > 0 ? 1000.0 / total : 0.0);
    for (std::size_t p = 0; p < kFramePhases && n > 0 && n < static_cast<int>(sizeof text); ++p)
      n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%s\t%.2f ms\n",
                         phase_name(static_cast<FramePhase>(p)), m.ms[p]);
    if (n > 0 && n < static_cast<int>(sizeof text))
      std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "one flat draw call\t%.2f ms, %zu triangles",
                    baseline.ms, baseline.triangles);
    painter->set_overlay(text);
  }

  void paint(glm::ivec2 size) {
    painter->set_counting(breakdown_shown || exact);
    painter->draw(engine.scene(), engine.gui(), size.x, size.y, [this](const Button& b) { return pointer.held(b); });
  }

  static void write_png(const std::string& path, const std::vector<std::uint8_t>& rgb, glm::ivec2 size) {
    if (!stbi_write_png(path.c_str(), size.x, size.y, 3, rgb.data(), size.x * 3))
      throw std::runtime_error("cannot write the screenshot " + path);
  }

  // A pad pulled out lets go of everything it held.
  void release_pad() {
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
      engine.input().feed_axis(std::string("pad ") + SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a)), 0.0f);
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
        engine.input().feed_key(std::string("pad ") + name, false);
  }

  void draw() {
    SDL_GL_MakeCurrent(window, gl);
    const glm::ivec2 size = drawable();
    renderer->set_timing(&clock, breakdown_shown || exact);
    const Color backdrop = painter->fold_backdrop(engine.scene(), size.x, size.y);
    DrawTarget target{0, size.x, size.y, has_depth, {}};
    if (overlap) target.before_drawing = [this] { show_last(); };
    if (!renderer->draw(engine.scene(), target, scale, false, backdrop)) painter->unfold();
    present();  // shown by now in any case
    drawn_scale = scale;
    if (breakdown_shown) write_overlay();
    paint(size);
    lap(FramePhase::Ui);
    drawn = true;
    // Screenshots asked for during the frame are of this very picture.
    const std::vector<std::string> paths = std::move(*pending);
    pending->clear();
    for (const std::string& path : paths) {
      try {
        write_png(path, Renderer::read_pixels(0, size.x, size.y), size);
      } catch (const std::exception& e) {
        engine.log().write(e.what());
      }
    }
    drawn_fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // the driver starts on the picture now, not at the swap
    swap_pending = true;
    if (!overlap) show_last();
  }

  void show_last() {
    present();
    lap(FramePhase::Swap);
  }

  // Shows the frame drawn last, waiting for the driver to finish it.
  void present() {
    if (!swap_pending) return;
    SDL_GL_MakeCurrent(window, gl);
    // Not every driver's swap waits for the picture (an offscreen one does
    // not), and a frame shown must be a frame finished: at most one frame
    // is ever in the driver's hands.
    if (drawn_fence) {
      glClientWaitSync(drawn_fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
      glDeleteSync(drawn_fence);
      drawn_fence = nullptr;
    }
    SDL_GL_SwapWindow(window);
    swap_pending = false;
  }

  // Between frames the window's picture is gone with the swap: the last
  // frame is drawn once more, alike, into a picture of its own.
  void save(const std::string& path) {
    if (!drawn) draw();
    SDL_GL_MakeCurrent(window, gl);
    const glm::ivec2 size = drawable();
    if (!capture) capture = std::make_unique<RenderTarget>();
    capture->ensure(size.x, size.y, true);
    renderer->set_timing(nullptr, false);
    const Color backdrop = painter->fold_backdrop(engine.scene(), size.x, size.y);
    if (!renderer->draw(engine.scene(), {capture->framebuffer(), size.x, size.y, true, {}}, drawn_scale, true, backdrop))
      painter->unfold();
    paint(size);
    const std::vector<std::uint8_t> rgb = Renderer::read_pixels(capture->framebuffer(), size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    write_png(path, rgb, size);
  }

  void sync_sound() {
    if (!audio) return;
    SDL_LockAudioDevice(audio);
    mixer->sync(engine.scene(), engine.audio().listener_volume);
    SDL_UnlockAudioDevice(audio);
  }
};

Window::Window(Engine& engine, WindowOptions options) : impl_(std::make_unique<Impl>(engine, std::move(options))) {
  impl_->open();
}

Window::~Window() = default;

void Window::frame(double frame_time) {
  Impl& w = *impl_;
  const auto start = std::chrono::steady_clock::now();
  w.times = FrameTimes{};
  w.clock.start(w.times);
  w.process_events();
  w.lap(FramePhase::Events);
  w.engine.clock().set_frame_time(frame_time);
  w.engine.frame();
  w.card->tick(frame_time);
  w.card->draw(w.engine.gui());
  w.sync_sound();
  w.lap(FramePhase::Engine);
  w.draw();
  w.average.add(w.times);
  // The governor goes by the time from one frame's start to the next: the
  // frame's own laps do not hold the drawing that the driver does after
  // the swap, nor the wait for the display.
  if (w.dynamic && w.started && w.scaling_pays) {
    const double since = std::chrono::duration<double, std::milli>(start - w.last_start).count();
    w.scale = w.governor.next(std::min(since, 250.0));
  }
  w.last_start = start;
  w.started = true;
  // While the breakdown is shown its yardstick is measured again now and
  // then, after the frame, so that the stall is in no phase.
  if (w.breakdown_shown && ++w.frames_since_baseline >= 120) {
    w.frames_since_baseline = 0;
    const Renderer::Baseline b = w.renderer->flat_baseline(1);
    w.baseline = {b.ms, b.triangles};
  }
}

void Window::run() {
  Impl& w = *impl_;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const double period = 1.0 / w.refresh_rate;
  Uint64 last = SDL_GetPerformanceCounter();
  double frame_time = period;
  while (!w.closed) {
    frame(frame_time);
    // With vsync the swap has already waited for the display; without it
    // (or where the driver ignores it) the frame waits here instead.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
    if (spent < period - 0.001) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
    const Uint64 now = SDL_GetPerformanceCounter();
    frame_time = std::clamp(static_cast<double>(now - last) / freq, 0.001, 0.1);  // a stall is not a time jump
    last = now;
  }
  w.pointer.cancel_all();
}

bool Window::closed() const { return impl_->closed; }

void Window::save_screenshot(const std::string& path) { impl_->save(path); }

void Window::push_mouse(MouseAction action, glm::vec2 point) {
  const glm::vec2 scale = impl_->points_to_pixels();
  SDL_Event e{};
  const int x = static_cast<int>(point.x / scale.x), y = static_cast<int>(point.y / scale.y);
  if (action == MouseAction::Move) {
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(impl_->window);
    e.motion.which = 0;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.type = action == MouseAction::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(impl_->window);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = action == MouseAction::Down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void Window::set_size(int width, int height) { SDL_SetWindowSize(impl_->window, width, height); }

void Window::finish() { glFinish(); }

std::string Window::renderer_name() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(name ? name : "?") + " (OpenGL " + (version ? version : "?") + ")";
}

std::string Window::video_driver() const { return impl_->video_driver(); }
bool Window::has_sound() const { return impl_->audio != 0; }
glm::ivec2 Window::drawable_size() const { return impl_->drawable(); }
int Window::draw_calls() const { return impl_->renderer->draw_calls(); }
int Window::ui_draw_calls() const { return impl_->painter->draw_calls(); }
UiCost Window::ui_cost() const { return impl_->painter->cost(); }

void Window::set_resolution(bool dynamic, float scale) {
  impl_->dynamic = dynamic;
  impl_->started = false;
  impl_->governor.reset();
  impl_->scale = dynamic ? 1.0f : std::clamp(scale, ResolutionGovernor::kFloor, 1.0f);
}
bool Window::dynamic_resolution() const { return impl_->dynamic; }
float Window::resolution_scale() const { return impl_->drawn_scale; }

void Window::show_breakdown(bool shown) { impl_->show_breakdown(shown); }
bool Window::breakdown_shown() const { return impl_->breakdown_shown; }
void Window::set_exact_timing(bool exact) {
  impl_->exact = exact;
  impl_->average.clear();
}
FrameTimes Window::breakdown() const { return impl_->average.mean(); }

Window::Baseline Window::flat_baseline(int repeats) {
  SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  const Renderer::Baseline b = impl_->renderer->flat_baseline(repeats);
  impl_->baseline = {b.ms, b.triangles};
  return impl_->baseline;
}

FragmentCount Window::fragments() {
  SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  return impl_->renderer->count_fragments();
}

}  // namespace engine::view
