// Plain colours and PNG pictures from content, as textures.
#include "engine/view/pictures.h"

#include "engine/log.h"

#include <stb_image.h>

#include <array>
#include <filesystem>

namespace engine::view {

namespace {
// Resolves a picture name to a colour and, for a PNG, a GL texture, and keeps the answer by name.
// The cache is asked first, then the built-in colours, then the disk, so a built-in name wins over
// a file of the same name. A failed load is cached like a good one, so it costs one try and one
// log line. Loading and destruction both call GL and need its context current.
struct Plain {
  const char* name;
  Color color;
};
constexpr std::array<Plain, 12> kPlain{{{"white", {1, 1, 1, 1}},
                                       {"black", {0, 0, 0, 1}},
                                       {"clear", {1, 1, 1, 0}},
                                       {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                       {"gray", {0.5f, 0.5f, 0.5f, 1}},
                                       {"red", {0.86f, 0.16f, 0.16f, 1}},
                                       {"green", {0.2f, 0.7f, 0.3f, 1}},
                                       {"blue", {0.18f, 0.4f, 0.85f, 1}},
                                       {"yellow", {0.98f, 0.82f, 0.2f, 1}},
                                       {"orange", {0.96f, 0.55f, 0.12f, 1}},
                                       {"gold", {0.95f, 0.74f, 0.25f, 1}},
                                       {"dark", {0.08f, 0.09f, 0.12f, 1}}}};
}  // namespace

std::optional<Color> plain_picture(const std::string& name) {
  for (const Plain& p : kPlain)
    if (name == p.name) return p.color;
  return std::nullopt;
}

Pictures::~Pictures() {
  for (auto& [name, picture] : cache_)
    if (picture.texture) glDeleteTextures(1, &picture.texture);
}

// The reference holds for as long as this object does: a std::map leaves its entries in place when
// others are added, and nothing here erases one.
const Pictures::Picture& Pictures::get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  Picture picture;
  if (name.empty()) {
    picture.color = Color{};
  } else if (auto plain = plain_picture(name)) {
    picture.color = *plain;
  } else {
    const std::string path = dir_ + name + ".png";
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb_image return RGBA whatever the file holds, as the upload below expects.
    unsigned char* pixels = std::filesystem::exists(path) ? stbi_load(path.c_str(), &w, &h, &channels, 4) : nullptr;
    if (pixels) {
      glGenTextures(1, &picture.texture);
      glBindTexture(GL_TEXTURE_2D, picture.texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      // The minifying filter below reads these smaller levels; without them the texture would be
      // incomplete.
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindTexture(GL_TEXTURE_2D, 0);
      stbi_image_free(pixels);
      picture.width = w;
      picture.height = h;
    } else {
      // A file that exists but cannot be decoded ends here too, with texture still 0.
      log_.write("picture \"" + name + "\" is neither a plain colour nor " + path + "; drawn plain");
    }
  }
  return cache_.emplace(name, picture).first->second;
}

}  // namespace engine::view
