// The UI's draw lists to OpenGL.
#include "engine/view/ui_gl.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine::view {

namespace {

// Positions arrive in pixels from the top left with y downwards, while clip space runs from -1 to
// 1 with y upwards, hence the flipped y. On an 800 by 600 screen, (0, 0) becomes (-1, 1) and (400,
// 300) becomes (0, 0).
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_size;  // the framebuffer's size in pixels
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position.x / u_size.x * 2.0 - 1.0, 1.0 - a_position.y / u_size.y * 2.0, 0.0, 1.0);
}
)";

const char* kTextured = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag;
void main() { frag = v_color * texture(u_texture, v_uv); }
)";

// The font atlas holds only the glyphs' cover, a byte a texel: a quarter of
// the reading of colour texels, for the same white glyphs.
const char* kFontFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag;
void main() { frag = vec4(v_color.rgb, v_color.a * texture(u_texture, v_uv).r); }
)";

const char* kPlainFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
out vec4 frag;
void main() { frag = v_color; }
)";

// The pixels the triangles of one command cover on a screen of that size.
template <typename Index>
double covered(const ImDrawList& list, const ImDrawCmd& cmd, float width, float height) {
  // A command's indices count from its own VtxOffset, just as draw() passes that offset to GL as
  // the base vertex.
  const ImDrawVert* v = list.VtxBuffer.Data + cmd.VtxOffset;
  const Index* i = reinterpret_cast<const Index*>(list.IdxBuffer.Data) + cmd.IdxOffset;
  double sum = 0.0;
  for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
    ImVec2 p[3] = {v[i[t]].pos, v[i[t + 1]].pos, v[i[t + 2]].pos};
    // Off-screen parts are not drawn: a rough cut to the screen's box.
    for (ImVec2& q : p) {
      // Moving corners onto the border flattens a triangle wholly beyond one side to no area, but
      // one that straddles the border is only estimated: (-10, 0), (10, 0), (10, 20) counts as 100
      // pixels, though 150 are on screen.
      q.x = q.x < 0 ? 0 : q.x > width ? width : q.x;
      q.y = q.y < 0 ? 0 : q.y > height ? height : q.y;
    }
    // Half the cross product of two sides; abs because the corners may run either way round.
    // Triangles that overlap each add their full area, so the sum measures shading work and not
    // distinct pixels.
    sum += 0.5 * std::abs(static_cast<double>((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)));
  }
  return sum;
}

// A round shape's quad: where its pixel lies from the shape's middle, and
// the shape, the same for the whole quad.
const char* kRoundVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_size;
uniform vec4 u_shapes[192];  // three a shape, see UiGl::RoundShape
out vec2 v_local;
out vec4 v_color;
flat out vec4 v_fill, v_edge, v_more;
void main() {
  int i = int(a_uv.x) * 3;
  v_local = a_position - u_shapes[i].xy;
  v_color = a_color;
  v_fill = vec4(u_shapes[i].zw, u_shapes[i + 1].x, 0.0);
  v_edge = vec4(u_shapes[i + 1].yzw, u_shapes[i + 2].x);
  v_more = vec4(u_shapes[i + 2].yzw, 0.0);
  gl_Position = vec4(a_position.x / u_size.x * 2.0 - 1.0, 1.0 - a_position.y / u_size.y * 2.0, 0.0, 1.0);
}
)";

// The distance to a box's outline gives the pixel's share of it: a ramp one
// pixel wide across the outline, as the UI's other shapes have (for an
// edge, across both its sides). The edge is laid over the fill here, as
// two blended draws would give it.
const char* kRoundFragment = R"(#version 330 core
in vec2 v_local;
in vec4 v_color;
flat in vec4 v_fill, v_edge, v_more;
out vec4 frag;
float outline(vec2 p, vec2 half_size, float r) {
  vec2 q = abs(p) - half_size + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  bool edge_only = v_more.z > 0.5;
  vec4 fill = edge_only ? vec4(0.0) : v_color;
  vec4 edge = edge_only ? v_color
                        : vec4(floor(v_more.x / 256.0), mod(v_more.x, 256.0), floor(v_more.y / 256.0), mod(v_more.y, 256.0)) / 255.0;
  if (!edge_only) fill.a *= clamp(0.5 - outline(v_local, v_fill.xy, v_fill.z), 0.0, 1.0);
  edge.a *= v_edge.w > 0.0 ? clamp(0.5 * v_edge.w + 0.5 - abs(outline(v_local, v_edge.xy, v_edge.z)), 0.0, 1.0) : 0.0;
  float a = edge.a + fill.a * (1.0 - edge.a);
  frag = vec4(a > 0.0 ? (edge.rgb * edge.a + fill.rgb * fill.a * (1.0 - edge.a)) / a : fill.rgb, a);
}
)";

}  // namespace

// Needs a current GL context, and an ImGui context whose fonts are already added, since the atlas
// is uploaded once, here.
UiGl::UiGl() {
  textured_ = make_program(kVertex, kTextured, "UI pictures");
  plain_ = make_program(kVertex, kPlainFragment, "UI plain colours");
  textured_size_ = glGetUniformLocation(textured_, "u_size");
  text_ = make_program(kVertex, kFontFragment, "UI texts");
  text_size_ = glGetUniformLocation(text_, "u_size");
  // glUniform1i writes to the program in use, so the program is bound first. Unit 0 is the one
  // draw() makes active before it binds textures.
  glUseProgram(text_);
  glUniform1i(glGetUniformLocation(text_, "u_texture"), 0);
  plain_size_ = glGetUniformLocation(plain_, "u_size");
  round_ = make_program(kRoundVertex, kRoundFragment, "UI round shapes");
  round_size_ = glGetUniformLocation(round_, "u_size");
  round_shapes_ = glGetUniformLocation(round_, "u_shapes");
  glUseProgram(textured_);
  glUniform1i(glGetUniformLocation(textured_, "u_texture"), 0);
  glUseProgram(0);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  // The vertex array records the index buffer and where each attribute reads from, so these are
  // set while it is bound. It does not record the GL_ARRAY_BUFFER binding, which is why draw()
  // binds that again before uploading.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales each colour byte from 0..255 to 0..1 for the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);

  // The font atlas: the glyphs and the white pixel the shapes are drawn with.
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // The atlas keeps ownership of these pixels, so they are not freed here.
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  glGenTextures(1, &font_);
  glBindTexture(GL_TEXTURE_2D, font_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Rows are packed with one byte a texel. Under GL's default alignment of 4, a row of 510 texels
  // would be read as 512 bytes and the glyphs would come out slanted.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  // ImGui hands this id back in its text commands, and draw() compares it with font_ to pick the
  // text program.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font_)));
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // lists past 65536 vertices draw in parts
}

// The GL context must still be current here.
UiGl::~UiGl() {
  glDeleteTextures(1, &font_);
  glDeleteBuffers(1, &vertices_);
  glDeleteBuffers(1, &indices_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(textured_);
  glDeleteProgram(text_);
  glDeleteProgram(plain_);
  glDeleteProgram(round_);
}

// Takes vertex positions as framebuffer pixels. Commands are drawn strictly in list order, since
// later ones blend over earlier ones.
void UiGl::draw(const ImDrawData& data, int width, int height, const RoundShape* shapes, int shape_count) {
  // The shapes are uploaded as raw floats, so each must be exactly three vec4s, and all of them
  // must fit u_shapes: 192 / 3 = 64 at most.
  static_assert(sizeof(RoundShape) == 12 * sizeof(float) && 3 * kMostRoundShapes <= 192);
  // Reset before the early return, so that an empty frame reports nothing drawn.
  draw_calls_ = 0;
  cost_ = {};
  if (width <= 0 || height <= 0 || data.TotalVtxCount == 0) return;
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that cover adds up in the framebuffer: 0.5 laid over 0.5 gives
  // 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  const std::pair<GLuint, GLint> programs[] = {
      {textured_, textured_size_}, {text_, text_size_}, {plain_, plain_size_}, {round_, round_size_}};
  // Uniforms belong to a program, so each one is told the size. The loop leaves the last program,
  // round_, in use.
  for (const auto& [p, at] : programs) {
    glUseProgram(p);
    glUniform2f(at, static_cast<float>(width), static_cast<float>(height));
  }
  // Relies on round_ still being in use from the loop above, so it must stay last in that list.
  if (shapes && shape_count > 0)
    glUniform4fv(round_shapes_, 3 * std::min(shape_count, kMostRoundShapes), &shapes->cx);
  // Zero means nothing chosen yet, so the first command sets its program. These follow the GL
  // state across all the lists, and `blending` starts true to match the glEnable above.
  GLuint program = 0, texture = 0;
  bool blending = true;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const auto vbytes = static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert));
    const auto ibytes = static_cast<GLsizeiptr>(list.IdxBuffer.Size * sizeof(ImDrawIdx));
    // Orphaned each time, so that the driver need not wait for the last draw.
    if (vbytes > vertex_capacity_) vertex_capacity_ = vbytes * 2;
    // Doubled to leave room for growth: a need of 1000 bytes reserves 2000, and the capacity never
    // shrinks.
    if (ibytes > index_capacity_) index_capacity_ = ibytes * 2;
    glBufferData(GL_ARRAY_BUFFER, vertex_capacity_, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, list.VtxBuffer.Data);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, index_capacity_, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, list.IdxBuffer.Data);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.ElemCount == 0 || cmd.UserCallback) continue;
      // The id is either a GL texture's name or one of the markers kPlain, kOpaque and kRound,
      // which pick a program instead of a texture.
      const auto id = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID()));
      GLuint want = id == kPlain || id == kOpaque ? plain_ : id == kRound ? round_ : id == font_ ? text_ : textured_;
      // Only kOpaque draws without blending; the state is switched just when it changes.
      if ((id != kOpaque) != blending) {
        blending = !blending;
        if (blending) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
      }
      if (want != program) glUseProgram(program = want);
      // The other programs read no texture, so the last one bound stays valid across their draws.
      if ((want == textured_ || want == text_) && id != texture) glBindTexture(GL_TEXTURE_2D, texture = id);
      // The base vertex is added to every index, so 16-bit indices reach far into a long list:
      // index 5 with VtxOffset 70000 reads vertex 70005. IdxOffset counts indices but GL wants
      // bytes, so 300 two-byte indices become 600.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                               sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<std::intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                               static_cast<GLint>(cmd.VtxOffset));
      ++draw_calls_;
      // This walks every triangle on the CPU, so it runs only on request. Blended and textured
      // pixels are both shares of `pixels` and may overlap, so they must not be added together.
      if (counting) {
        const double px = covered<ImDrawIdx>(list, cmd, static_cast<float>(width), static_cast<float>(height));
        cost_.pixels += px;
        if (blending) cost_.blended += px;
        if (want == textured_ || want == text_) cost_.textured += px;
        cost_.triangles += static_cast<long>(cmd.ElemCount / 3);
      }
    }
  }
  // Depth test and face culling stay off, so whoever draws next and needs them must enable them
  // again.
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_BLEND);
}

}  // namespace engine::view
