// Writes the game's icon as a PNG of any size: `sheikh_icon SIZE FILE`. The
// build runs it for every size the desktop menus ask for.
#include "app/install/icon_picture.h"

#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 8 || size > 4096) {
    std::fprintf(stderr, "usage: sheikh_icon SIZE FILE (SIZE from 8 to 4096 pixels)\n");
    return 2;
  }
  const std::vector<unsigned char> rgba = sheikh_icon::draw(size);
  if (!stbi_write_png(argv[2], size, size, 4, rgba.data(), size * 4)) {
    std::fprintf(stderr, "sheikh_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
