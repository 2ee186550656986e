// Texts, images, buttons, sliders and the GUI pass, drawn with ImGui.
#include "engine/view/ui_painter.h"

#include "engine/gui.h"
#include "engine/view/cover.h"
#include "engine/view/ui_gl.h"
#include "engine/scene.h"
#include "engine/ui.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <filesystem>

namespace engine::view {

namespace {

// Bold faces read best on buttons and titles; any of these will do.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// Baked sizes; a text is drawn from the nearest one at or above its size.
constexpr float kFontSizes[] = {22.0f, 44.0f, 88.0f};
// Latin-1 and the general punctuation (curly quotes, dashes, ellipsis).
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x20AC, 0x20AC, 0};

constexpr float kLabelSize = 24.0f;  // reference pixels, for GUI labels
// A rectangle left in more pieces than this by the ones over it is drawn whole.
constexpr std::size_t kMostPieces = 48;

ImVec2 v2(float x, float y) { return ImVec2(x, y); }

ImTextureID texture_id(GLuint texture) { return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)); }

// Shapes of plain colour go in commands of their own, which UiGl draws
// without reading the font atlas's white pixel: on a software renderer the
// texture look-up is most of what a UI pixel costs.
struct Plain {
  // `opaque`: for shapes without a soft edge, of a colour without see-through.
  explicit Plain(ImDrawList* dl, bool opaque = false) : dl_(dl) {
    dl_->PushTextureID(texture_id(opaque ? UiGl::kOpaque : UiGl::kPlain));
  }
  ~Plain() { dl_->PopTextureID(); }
  Plain(const Plain&) = delete;
  Plain& operator=(const Plain&) = delete;
  ImDrawList* dl_;
};

}  // namespace

// A part as ImGui lays it out: an edge runs half a pixel inside the box,
// and corners are at most a pixel short of half the box's size.
UiPainter::RoundPart UiPainter::laid_out(RoundPart p) {
  if (p.x1 < p.x0) std::swap(p.x0, p.x1);
  if (p.y1 < p.y0) std::swap(p.y0, p.y1);
  if (p.edge > 0.0f) {
    p.edge = std::max(p.edge, 1.0f);
    p.x0 += 0.5f, p.y0 += 0.5f, p.x1 -= 0.5f, p.y1 -= 0.5f;
  }
  p.rounding = std::min({p.rounding, (p.x1 - p.x0) * 0.5f - 1.0f, (p.y1 - p.y0) * 0.5f - 1.0f});
  return p;
}

void UiPainter::round_shape(ImDrawList* dl, RoundPart part, const RoundPart* over) {
  if (over && (over->colour & IM_COL32_A_MASK) == 0) over = nullptr;
  if ((part.colour & IM_COL32_A_MASK) == 0) {
    if (over) round_shape(dl, *over);
    return;
  }
  const RoundPart p = laid_out(part);
  const RoundPart e = over ? laid_out(*over) : RoundPart{};
  const bool together = over && over->edge > 0.0f && part.edge <= 0.0f && e.rounding > 0.0f &&
                        std::abs((p.x0 + p.x1) - (e.x0 + e.x1)) < 0.01f && std::abs((p.y0 + p.y1) - (e.y0 + e.y1)) < 0.01f;
  if (over && !together) {
    round_shape(dl, part);
    round_shape(dl, *over);
    return;
  }
  if (p.rounding <= 0.0f || shapes_.size() >= static_cast<std::size_t>(UiGl::kMostRoundShapes)) {
    if (over) {
      round_shape(dl, part);
      round_shape(dl, *over);
      return;
    }
    const Plain plain(dl, p.edge <= 0.0f && p.rounding <= 0.0f && (p.colour >> IM_COL32_A_SHIFT & 0xFF) == 0xFF);
    if (p.edge > 0.0f)
      dl->AddRect(v2(p.x0 - 0.5f, p.y0 - 0.5f), v2(p.x1 + 0.5f, p.y1 + 0.5f), p.colour, p.rounding, 0, p.edge);
    else
      dl->AddRectFilled(v2(p.x0, p.y0), v2(p.x1, p.y1), p.colour, p.rounding);
    return;
  }
  const float cx = 0.5f * (p.x0 + p.x1), cy = 0.5f * (p.y0 + p.y1);
  const float hx = 0.5f * (p.x1 - p.x0), hy = 0.5f * (p.y1 - p.y0);
  UiGl::RoundShape shape{cx, cy, hx, hy, p.rounding, hx, hy, p.rounding, p.edge, 0.0f, 0.0f, p.edge > 0.0f ? 1.0f : 0.0f};
  // The quad: a pixel (and half an edge) wider than the outlines all round.
  float m = 1.0f + 0.5f * p.edge, ex = hx, ey = hy;
  if (together) {
    const auto byte = [&](int shift) { return static_cast<float>((e.colour >> shift) & 0xFF); };
    shape.edge_hx = ex = 0.5f * (e.x1 - e.x0);
    shape.edge_hy = ey = 0.5f * (e.y1 - e.y0);
    shape.edge_radius = e.rounding;
    shape.edge = e.edge;
    shape.edge_rg = byte(IM_COL32_R_SHIFT) * 256.0f + byte(IM_COL32_G_SHIFT);
    shape.edge_ba = byte(IM_COL32_B_SHIFT) * 256.0f + byte(IM_COL32_A_SHIFT);
    m = std::max(1.0f, 1.0f + 0.5f * e.edge + std::max(ex - hx, ey - hy));
  }
  // Inside, where the fill covers every pixel whole and no edge reaches
  // (or, for an edge alone, where it leaves every pixel untouched), the
  // shape is plain: only its border is worked out per pixel.
  const auto inner = [](float half, float r, float ramp) {
    return half - std::max(r, ramp) + std::max(r - ramp, 0.0f) * 0.7071f - 0.05f;
  };
  const float ramp = 0.5f * p.edge + 0.5f;  // 0.5 for a fill
  float ix = inner(hx, p.rounding, ramp), iy = inner(hy, p.rounding, ramp);
  if (together) {
    const float edge_ramp = 0.5f * e.edge + 0.5f;
    ix = std::min(ix, inner(ex, e.rounding, edge_ramp));
    iy = std::min(iy, inner(ey, e.rounding, edge_ramp));
  }
  const float index = static_cast<float>(shapes_.size()) + 0.5f;
  shapes_.push_back(shape);
  const float x0 = cx - hx - m, y0 = cy - hy - m, x1 = cx + hx + m, y1 = cy + hy + m;
  auto border = [&](float l, float t, float r, float b) {
    dl->AddImage(texture_id(UiGl::kRound), v2(l, t), v2(r, b), v2(index, 0), v2(index, 0), p.colour);
  };
  if (ix < 4.0f || iy < 4.0f) {
    border(x0, y0, x1, y1);
    return;
  }
  if (p.edge <= 0.0f) {
    const Plain plain(dl, (p.colour >> IM_COL32_A_SHIFT & 0xFF) == 0xFF);
    dl->AddRectFilled(v2(cx - ix, cy - iy), v2(cx + ix, cy + iy), p.colour);
  }
  border(x0, y0, x1, cy - iy);
  border(x0, cy + iy, x1, y1);
  border(x0, cy - iy, cx - ix, cy + iy);
  border(cx + ix, cy - iy, x1, cy + iy);
}

UiPainter::UiPainter(const std::string& content_dir, DebugLog& log) : pictures_(content_dir, log) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of ImGui's own is kept between runs
  io.LogFilename = nullptr;
  for (const char* file : kFontFiles) {
    if (!std::filesystem::exists(file)) continue;
    font_file_ = file;
    break;
  }
  for (int i = 0; i < 3; ++i) {
    if (!font_file_.empty()) {
      ImFontConfig config;
      config.OversampleH = i == 0 ? 2 : 1;
      config.OversampleV = 1;
      fonts_[i] = io.Fonts->AddFontFromFileTTF(font_file_.c_str(), kFontSizes[i], &config, kGlyphRanges);
    }
    if (!fonts_[i]) fonts_[i] = i == 0 ? io.Fonts->AddFontDefault() : fonts_[0];
  }
  // Lines get their soft edges from geometry, not from the atlas, so that
  // every shape of plain colour is drawn without a texture look-up.
  ImGui::GetStyle().AntiAliasedLinesUseTex = false;
  gl_ = std::make_unique<UiGl>();
}

UiPainter::~UiPainter() {
  gl_.reset();
  ImGui::DestroyContext(context_);
}

int UiPainter::draw_calls() const { return gl_->draw_calls(); }

void UiPainter::set_counting(bool on) { gl_->counting = on; }

UiCost UiPainter::cost() const {
  UiCost c = gl_->cost();
  c.build_ms = build_ms_;
  return c;
}

ImFont* UiPainter::font_for(float px) const {
  for (ImFont* f : fonts_)
    if (f->FontSize >= px * 0.9f) return f;
  return fonts_[2];
}

void UiPainter::draw_text(ImDrawList* dl, const std::string& text, const ScreenRect& r, float px, int align,
                          unsigned colour, bool wrap_top_left) {
  if (text.empty() || px <= 0.5f) return;
  ImFont* font = font_for(px);
  const float scale = px / font->FontSize;
  const float line_height = px * 1.15f;
  // Lines: the text's own breaks, then words wrapped at the rectangle's width.
  std::vector<Line>& lines = lines_;
  lines.clear();
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (p <= end) {
    const char* nl = std::find(p, end, '\n');
    const char* s = p;
    do {
      const char* cut = r.w > px ? font->CalcWordWrapPositionA(scale, s, nl, r.w) : nl;
      if (cut == s) cut = std::min(nl, s + 1);  // a word wider than the box keeps its first letter
      const char* e = cut;
      while (e > s && e[-1] == ' ') --e;
      lines.push_back({s, e, font->CalcTextSizeA(px, FLT_MAX, 0.0f, s, e).x});
      s = cut;
      while (s < nl && *s == ' ') ++s;
    } while (s < nl);
    if (nl == end) break;
    p = nl + 1;
  }
  const float total = line_height * static_cast<float>(lines.size());
  float y = wrap_top_left ? r.y : r.y + (r.h - total) * 0.5f;
  const ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
  const bool shadow = (c.x + c.y + c.z) / 3.0f > 0.6f;
  const ImU32 shadow_colour = ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, 0.45f * c.w));
  const float drop = std::max(1.0f, px * 0.05f);
  for (const Line& line : lines) {
    float x = r.x;
    if (!wrap_top_left && align == 1) x = r.x + (r.w - line.width) * 0.5f;
    if (!wrap_top_left && align == 2) x = r.x + r.w - line.width;
    const float top = y + (line_height - px) * 0.5f;
    if (shadow) dl->AddText(font, px, v2(x + drop, top + drop), shadow_colour, line.begin, line.end);
    dl->AddText(font, px, v2(x, top), colour, line.begin, line.end);
    y += line_height;
  }
}

namespace {
ImU32 tinted(const Color& c, float grey, float alpha, float shade) {
  const float g = (c.r + c.g + c.b) / 3.0f * 0.8f + 0.1f;
  auto mix = [&](float v) { return std::clamp((v + (g - v) * grey) * shade, 0.0f, 1.0f); };
  return ImGui::ColorConvertFloat4ToU32(ImVec4(mix(c.r), mix(c.g), mix(c.b), std::clamp(c.a * alpha, 0.0f, 1.0f)));
}
Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// The object whose picture the UI draws first, if that is a plain picture
// (no texture, no round corners) over the whole screen; `stop` once
// anything else is drawn first.
const Object* UiPainter::first_drawn(const Object& o, const ScreenRect& parent, float scale, bool& stop) const {
  if (!o.active() || o.destroyed()) return nullptr;
  ScreenRect r = parent;
  if (o.rect()) {
    r = o.rect()->resolve(parent, scale);
    const auto* image = o.get<Image>();
    const auto* button = o.get<Button>();
    if (image && image->live()) {
      stop = true;
      const std::optional<Color> plain = plain_picture(image->picture);
      const bool covers = r.x <= 0.0f && r.y <= 0.0f && r.x + r.w >= screen_.w && r.y + r.h >= screen_.h;
      return !button && covers && (plain || image->picture.empty()) ? &o : nullptr;
    }
    const auto* slider = o.get<Slider>();
    const auto* text = o.get<Text>();
    if (button || (slider && slider->live()) || (text && text->live() && !text->text.empty())) {
      stop = true;
      return nullptr;
    }
  }
  for (const auto& child : o.children()) {
    const Object* found = first_drawn(*child, r, scale, stop);
    if (stop) return found;
  }
  return nullptr;
}

Color UiPainter::fold_backdrop(const Scene* scene, int width, int height) {
  folded_ = nullptr;
  if (!scene) return {0, 0, 0, 0};
  screen_ = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  const float scale = UiRect::scale_for(screen_.w, screen_.h);
  bool stop = false;
  for (const auto& root : scene->roots()) {
    folded_ = first_drawn(*root, screen_, scale, stop);
    if (stop) break;
  }
  if (!folded_) return {0, 0, 0, 0};
  const auto* image = folded_->get<Image>();
  // The colour as draw_object would give it, to the same eight bits.
  const ImVec4 c = ImGui::ColorConvertU32ToFloat4(tinted(times(image->color, pictures_.get(image->picture).color), 0, 1, 1));
  return {c.x, c.y, c.z, c.w};
}

void UiPainter::draw_object(ImDrawList* dl, const Object& o, const ScreenRect& parent, float scale, Tint tint,
                            const std::function<bool(const Button&)>& held) {
  if (!o.active() || o.destroyed()) return;
  ScreenRect r = parent;
  if (o.rect()) {
    r = o.rect()->resolve(parent, scale);
    const auto* button = o.get<Button>();
    if (button && !button->usable()) {
      tint.grey = std::max(tint.grey, 0.7f);
      tint.alpha *= 0.55f;
    } else if (button && held && held(*button)) {
      tint.shade *= 0.8f;
    }
    auto colour = [&](const Color& c) { return tinted(c, tint.grey, tint.alpha, tint.shade); };
    const ImVec2 a = v2(r.x, r.y), b = v2(r.x + r.w, r.y + r.h);
    // Buttons are drawn with round corners, like a phone's.
    const float rounding = button ? std::min(r.h * 0.3f, 16.0f * scale) : 0.0f;

    const auto* image = o.get<Image>();
    if (image && image->live() && &o != folded_) {
      const Pictures::Picture& pic = pictures_.get(image->picture);
      const ImU32 c = colour(times(image->color, pic.color));
      if (pic.texture)
        dl->AddImageRounded(texture_id(pic.texture), a, b, v2(0, 0), v2(1, 1), c, rounding);
      else
        round_box(dl, a.x, a.y, b.x, b.y, c, rounding, 0.0f);
    } else if (button && !image) {
      // A button without an image of its own still shows where it is (one
      // whose image is switched off shows nothing of its own).
      const RoundPart edge{a.x, a.y, b.x, b.y, colour({1, 1, 1, 0.35f}), rounding, std::max(1.0f, 2.0f * scale)};
      round_shape(dl, {a.x, a.y, b.x, b.y, colour({0.12f, 0.14f, 0.2f, 0.85f}), rounding, 0.0f}, &edge);
    }

    const auto* slider = o.get<Slider>();
    if (slider && slider->live()) {
      Tint st = tint;
      if (!slider->interactable) {
        st.grey = std::max(st.grey, 0.7f);
        st.alpha *= 0.55f;
      }
      auto sc = [&](const Color& c) { return tinted(c, st.grey, st.alpha, st.shade); };
      const float span = slider->max - slider->min;
      const float t = span != 0.0f ? std::clamp((slider->value - slider->min) / span, 0.0f, 1.0f) : 0.0f;
      const float cy = r.y + r.h * 0.5f, half = std::max(2.0f, r.h * 0.15f), knob = std::max(4.0f, r.h * 0.42f);
      const float x = r.x + r.w * t;
      round_box(dl, r.x, cy - half, r.x + r.w, cy + half, sc({0.15f, 0.16f, 0.2f, 0.9f}), half, 0.0f);
      round_box(dl, r.x, cy - half, x, cy + half, sc({0.98f, 0.72f, 0.16f, 1.0f}), half, 0.0f);
      const Plain plain(dl);
      dl->AddCircleFilled(v2(x, cy), knob, sc({1, 1, 1, 1}), 24);
    }

    const auto* text = o.get<Text>();
    if (text && text->live()) {
      const int align = text->align == "left" ? 0 : text->align == "right" ? 2 : 1;
      draw_text(dl, text->text, r, text->size * scale, align, colour(text->color), false);
    }
  }
  for (const auto& child : o.children()) draw_object(dl, *child, r, scale, tint, held);
}

void UiPainter::draw_overlay(ImDrawList* dl, float width) {
  // Small and plain, on a dark plate, so that it reads over any picture.
  // A tab splits a line into a name and a value, which line up in columns.
  ImFont* font = fonts_[0];
  const float px = 16.0f, line = px * 1.2f, gap = 14.0f;
  const char* const begin = overlay_.data();
  const char* const end = begin + overlay_.size();
  auto width_of = [&](const char* a, const char* b) { return font->CalcTextSizeA(px, FLT_MAX, 0.0f, a, b).x; };
  float names = 0.0f, values = 0.0f, wide = 0.0f;  // column widths, and of lines without a tab
  int lines = 0;
  for (const char* p = begin; p < end; ++lines) {
    const char* eol = std::find(p, end, '\n');
    const char* tab = std::find(p, eol, '\t');
    if (tab == eol) {
      wide = std::max(wide, width_of(p, eol));
    } else {
      names = std::max(names, width_of(p, tab));
      values = std::max(values, width_of(tab + 1, eol));
    }
    p = eol == end ? end : eol + 1;
  }
  const float box = std::max(wide, names + gap + values);
  const float x = width - box - 16.0f, y = 8.0f;
  round_box(dl, x - 8, y - 6, x + box + 8, y + line * lines + 6, IM_COL32(0, 0, 0, 190), 6.0f, 0.0f);
  float top = y;
  for (const char* p = begin; p < end; top += line) {
    const char* eol = std::find(p, end, '\n');
    const char* tab = std::find(p, eol, '\t');
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    dl->AddText(font, px, v2(x, top), white, p, tab);
    if (tab != eol) dl->AddText(font, px, v2(x + box - width_of(tab + 1, eol), top), white, tab + 1, eol);
    p = eol == end ? end : eol + 1;
  }
}

void UiPainter::draw(const Scene* scene, const GuiPass& gui, int width, int height,
                     const std::function<bool(const Button&)>& held) {
  const auto started = std::chrono::steady_clock::now();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = v2(static_cast<float>(width), static_cast<float>(height));
  io.DisplayFramebufferScale = v2(1, 1);
  io.DeltaTime = 1.0f / 60.0f;  // ImGui's own timing is not used
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  shapes_.clear();

  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float scale = UiRect::scale_for(w, h);
  if (scene) {
    const ScreenRect screen{0, 0, w, h};
    for (const auto& root : scene->roots()) draw_object(dl, *root, screen, scale, Tint{}, held);
  }
  // Back to front: the highest depth first, then in the order they came.
  const std::vector<GuiItem>& items = gui.items();
  order_.clear();
  for (std::size_t i = 0; i < items.size(); ++i) order_.push_back(i);
  std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    return items[a].depth > items[b].depth || (items[a].depth == items[b].depth && a < b);
  });
  // A plain rectangle is drawn only where no opaque plain rectangle drawn
  // after it hides it (a map's layers hide most of the ones below).
  pieces_.clear();
  covers_.clear();
  shows_.assign(order_.size(), Shows{});
  for (std::size_t k = order_.size(); k-- > 0;) {
    const GuiItem& item = items[order_[k]];
    if (item.kind != GuiItem::Kind::Texture) continue;
    const Pictures::Picture& pic = pictures_.get(item.texture);
    if (pic.texture) continue;
    const Box r{std::min(item.rect.x, item.rect.x + item.rect.w), std::min(item.rect.y, item.rect.y + item.rect.h),
                std::max(item.rect.x, item.rect.x + item.rect.w), std::max(item.rect.y, item.rect.y + item.rect.h)};
    const std::size_t first = pieces_.size();
    const bool shaped = item.rounding > 0.0f || item.outline > 0.0f;
    if (uncovered(r, covers_, pieces_, scratch_, kMostPieces)) {
      // A round or hollow shape is not cut: hidden whole, or drawn whole.
      const std::size_t count = pieces_.size() - first;
      if (!shaped || count == 0) shows_[k] = {true, first, count};
      if (shaped) pieces_.resize(first);
    }
    const ImU32 c = tinted(times(item.color, pic.color), 0, 1, 1);
    if (!shaped && ((c >> IM_COL32_A_SHIFT) & 0xFF) == 0xFF) {
      const auto area = [](const Box& x) { return (x.x1 - x.x0) * (x.y1 - x.y0); };
      covers_.insert(std::upper_bound(covers_.begin(), covers_.end(), r,
                                      [&](const Box& a, const Box& b) { return area(a) > area(b); }),
                     r);
    }
  }
  for (std::size_t k = 0; k < order_.size(); ++k) {
    const GuiItem& item = items[order_[k]];
    const ImVec2 a = v2(item.rect.x, item.rect.y), b = v2(item.rect.x + item.rect.w, item.rect.y + item.rect.h);
    if (item.kind == GuiItem::Kind::Texture) {
      const Pictures::Picture& pic = pictures_.get(item.texture);
      const ImU32 c = tinted(times(item.color, pic.color), 0, 1, 1);
      if (pic.texture) {
        dl->AddImage(texture_id(pic.texture), a, b, v2(0, 0), v2(1, 1), c);
      } else if (shows_[k].cut) {
        const Plain plain(dl, (c >> IM_COL32_A_SHIFT & 0xFF) == 0xFF);
        for (std::size_t i = shows_[k].first; i < shows_[k].first + shows_[k].count; ++i)
          dl->AddRectFilled(v2(pieces_[i].x0, pieces_[i].y0), v2(pieces_[i].x1, pieces_[i].y1), c);
      } else {
        // A ring right over a disc of the same middle (the joystick's) is
        // drawn with it, in one pass over their pixels.
        const RoundPart part{a.x, a.y, b.x, b.y, c, item.rounding, item.outline};
        if (item.outline <= 0.0f && k + 1 < order_.size()) {
          const GuiItem& next = items[order_[k + 1]];
          const Pictures::Picture& next_pic = pictures_.get(next.texture);
          if (next.kind == GuiItem::Kind::Texture && !next_pic.texture && next.outline > 0.0f && !shows_[k + 1].cut) {
            const RoundPart edge{next.rect.x, next.rect.y, next.rect.x + next.rect.w, next.rect.y + next.rect.h,
                                 tinted(times(next.color, next_pic.color), 0, 1, 1), next.rounding, next.outline};
            round_shape(dl, part, &edge);
            ++k;  // drawn, with the disc or after it
            continue;
          }
        }
        round_shape(dl, part);
      }
    } else {
      const float px = item.rect.h > 0 ? std::min(item.rect.h, kLabelSize * scale) : kLabelSize * scale;
      draw_text(dl, item.text, item.rect, px, 0, tinted(item.color, 0, 1, 1), true);
    }
  }
  if (!overlay_.empty()) draw_overlay(dl, w);
  folded_ = nullptr;
  ImGui::Render();
  build_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  gl_->draw(*ImGui::GetDrawData(), width, height, shapes_.data(), static_cast<int>(shapes_.size()));
}

}  // namespace engine::view
