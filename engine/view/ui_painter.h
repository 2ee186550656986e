// The UI drawn with Dear ImGui draw lists, over the 3D picture: first the
// scene's texts, images, buttons and sliders in scene order (later objects
// over earlier ones), laid out by their anchored rectangles; then the GUI
// pass's pictures and labels back to front by depth, so a fader covers all.
#pragma once

#include "engine/color.h"
#include "engine/view/cover.h"
#include "engine/view/frame_profile.h"
#include "engine/view/pictures.h"
#include "engine/view/ui_gl.h"
#include "engine/ui_rect.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace engine {
class Button;
class DebugLog;
class GuiPass;
class Object;
class Scene;
struct ScreenRect;
}  // namespace engine

namespace engine::view {

class UiPainter {
 public:
  UiPainter(const std::string& content_dir, DebugLog& log);  // needs a current OpenGL context
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // The UI's backdrop, when the first thing it draws is a plain colour over
  // the whole screen: the 3D picture takes it as its tint (see
  // Renderer::draw), which costs nothing, and the next draw leaves it out.
  // Alpha 0: none. A menu's backdrop over the picture was a blended pass
  // over every pixel.
  Color fold_backdrop(const Scene* scene, int width, int height);
  // The 3D picture could not take it: the next draw draws it after all.
  void unfold() { folded_ = nullptr; }

  // Draws into the framebuffer that is bound, of that size in pixels.
  // `held` says which buttons a pointer holds down, to draw them pressed.
  void draw(const Scene* scene, const GuiPass& gui, int width, int height,
            const std::function<bool(const Button&)>& held);

  // A read-out of the view's own (the frame-time breakdown), drawn over
  // everything in the top right corner; "" for none. Lines of "name\tvalue"
  // line up in two columns.
  void set_overlay(std::string_view text) { overlay_.assign(text); }

  // Draw calls of the last draw.
  int draw_calls() const;
  // What the last draw cost, counted while on (see UiCost).
  void set_counting(bool on);
  UiCost cost() const;

  // The font file the texts use, or "" for ImGui's own small font.
  const std::string& font_file() const { return font_file_; }

 private:
  struct Tint {
    float grey = 0.0f;   // how far colours move towards grey (unusable buttons)
    float alpha = 1.0f;
    float shade = 1.0f;  // brightness (pressed buttons)
  };
  void draw_object(ImDrawList* dl, const Object& o, const ScreenRect& parent, float scale, Tint tint,
                   const std::function<bool(const Button&)>& held);
  void draw_text(ImDrawList* dl, const std::string& text, const ScreenRect& r, float px, int align, unsigned colour,
                 bool wrap_top_left);
  ImFont* font_for(float px) const;
  // A box with round corners, filled (edge 0) or only its edge (that wide),
  // as ImGui draws it; `over`, an edge drawn over the fill in the same
  // pass. Shapes ImGui draws with sharp corners go to ImGui.
  struct RoundPart {
    float x0, y0, x1, y1;
    unsigned colour;
    float rounding, edge;
  };
  void round_shape(ImDrawList* dl, RoundPart part, const RoundPart* over = nullptr);
  static RoundPart laid_out(RoundPart p);
  void round_box(ImDrawList* dl, float x0, float y0, float x1, float y1, unsigned colour, float rounding, float edge) {
    round_shape(dl, {x0, y0, x1, y1, colour, rounding, edge});
  }
  void draw_overlay(ImDrawList* dl, float width);

  const Object* first_drawn(const Object& o, const ScreenRect& parent, float scale, bool& stop) const;

  ImGuiContext* context_ = nullptr;
  const Object* folded_ = nullptr;
  ScreenRect screen_{};  // the backdrop the 3D picture took, until the next draw
  std::unique_ptr<UiGl> gl_;
  Pictures pictures_;
  std::string font_file_;
  ImFont* fonts_[3] = {nullptr, nullptr, nullptr};
  std::string overlay_;
  double build_ms_ = 0.0;

  // Kept between frames so that their memory is reused.
  struct Line {
    const char *begin, *end;
    float width;
  };
  struct Shows {  // what of a GUI pass rectangle is drawn
    bool cut = false;  // only pieces_[first, first + count); else the whole
    std::size_t first = 0, count = 0;
  };
  std::vector<Line> lines_;
  std::vector<std::size_t> order_;
  std::vector<Shows> shows_;
  std::vector<Box> pieces_, covers_, scratch_;
  std::vector<UiGl::RoundShape> shapes_;
};

}  // namespace engine::view
