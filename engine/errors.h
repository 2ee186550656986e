// The engine's exceptions. MissingReference is the one game code meets: it
// stops the current hook, step or handler, and the frame goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A reference the scene left empty, or whose target has been destroyed, was
// used; or a list was indexed past its end.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A scene, prefab or include that cannot be built; the message reads
// "FILE:LINE: /object/path: what is wrong".
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value of the wrong kind for a field or a handler argument.
class ValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A handler was called with an argument it cannot take.
class ArgumentError : public ValueError {
 public:
  using ValueError::ValueError;
};

}  // namespace engine
