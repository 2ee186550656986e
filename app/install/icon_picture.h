// The game's icon, a dusk skyline of Dubai with its tower against the
// setting sun, drawn by code at any size: the desktop menus' files are made
// from it at build time and the window shows it in the task bar.
#pragma once

#include <vector>

namespace sheikh_icon {

// `size` x `size` pixels, 4 bytes each (red, green, blue, alpha), rows from
// the top; the corners are transparent.
std::vector<unsigned char> draw(int size);

}  // namespace sheikh_icon
