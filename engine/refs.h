// References from component fields to objects and components of the scene.
// They hold checked handles; using an empty or dead one throws
// MissingReference, which stops the current step and nothing else.
#pragma once

#include "engine/errors.h"
#include "engine/handle.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class Object;
class Component;

// Shared by every reference kind: the handle and its look-up.
class RefBase {
 public:
  RefBase() = default;
  bool empty() const { return handle_.empty(); }
  bool alive() const { return Slots::get(handle_) != nullptr; }
  explicit operator bool() const { return alive(); }
  Handle handle() const { return handle_; }
  void clear() { handle_ = {}; }

 protected:
  void* get_or_throw(const char* what) const {
    void* target = Slots::get(handle_);
    if (!target) throw MissingReference(std::string(handle_.empty() ? "empty " : "destroyed ") + what);
    return target;
  }
  Handle handle_;
};

class ObjectRef : public RefBase {
 public:
  ObjectRef() = default;
  ObjectRef(Object* object);  // NOLINT: a reference is set from an object
  ObjectRef(Object& object) : ObjectRef(&object) {}
  Object& get() const { return *static_cast<Object*>(get_or_throw("object reference")); }
  Object* operator->() const { return &get(); }
  Object& operator*() const { return get(); }
  Object* try_get() const { return static_cast<Object*>(Slots::get(handle_)); }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.handle_ == b.handle_; }
};

// A reference to a component, typed T on the game side. The loader checks the
// type when it sets the reference, so the cast here is safe.
template <class T>
class ComponentRef : public RefBase {
 public:
  ComponentRef() = default;
  ComponentRef(T* component);  // NOLINT
  T& get() const { return *static_cast<T*>(static_cast<Component*>(get_or_throw("component reference"))); }
  T* operator->() const { return &get(); }
  T& operator*() const { return get(); }
  T* try_get() const { return static_cast<T*>(static_cast<Component*>(Slots::get(handle_))); }
  void set_handle(Handle h) { handle_ = h; }
};

// A list field. Indexing past the end is a missing reference too, so a scene
// whose list is too short stops a step instead of crashing the game.
template <class T>
class List : public std::vector<T> {
 public:
  using std::vector<T>::vector;
  T& operator[](std::size_t i) {
    if (i >= this->size()) throw MissingReference(out_of_range(i));
    return std::vector<T>::operator[](i);
  }
  const T& operator[](std::size_t i) const {
    if (i >= this->size()) throw MissingReference(out_of_range(i));
    return std::vector<T>::operator[](i);
  }

 private:
  std::string out_of_range(std::size_t i) const {
    return "list entry " + std::to_string(i) + " of a list of " + std::to_string(this->size());
  }
};

// A template to copy: the name of a prefab, or the path of an object of the
// scene (usually a hidden one) whose copy is made with its components.
class Template {
 public:
  Template() = default;
  explicit Template(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }
  bool is_object_path() const { return !name_.empty() && name_[0] == '/'; }

 private:
  std::string name_;
};

}  // namespace engine
