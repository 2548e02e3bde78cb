// Every value that `jwcx dump` shows of a TJGdata, walked with its name
// ("EntDim[3].txt.att.Col"), in two states side by side: the host-file
// writer compares a state with the one its file reads back as, and checks
// the values of one state (walked against itself). Not part of the public
// interface.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "host/JwwMembers.h"

namespace jw::members {

// Where a walk is: names and indexes, turned into text only when asked.
class Path {
 public:
  void Push(const char* name) noexcept { steps_[n_++] = {name, -1}; }
  void PushIndex(int64_t i) noexcept { steps_[n_++] = {nullptr, i}; }
  void Pop() noexcept { --n_; }
  std::string Text() const {
    std::string s;
    for (std::size_t k = 0; k < n_; ++k) {
      if (steps_[k].name == nullptr) {
        s += '[' + std::to_string(steps_[k].index) + ']';
        continue;
      }
      if (k > 0) s += '.';
      s += steps_[k].name;
    }
    return s;
  }

 private:
  struct Step {
    const char* name;
    int64_t index;
  };
  std::array<Step, 8> steps_{};  // the deepest: EntDim[i].txt.att.Col
  std::size_t n_ = 0;
};

// The walk. v.Leaf(path, x, y) for each pair of plain values (bool,
// int32_t, double, std::u16string); v.Count(path, nx, ny) before the entries
// of a table or an entity array (the entries dump shows: a count beyond its
// array shows no more). Either returns false to stop the walk, and so does
// WalkStates. The working states are walked when both are given.
template <class V>
class StateWalk {
 public:
  StateWalk(V& v, Path& path) : v_(v), path_(path) {}

  template <class T>
  bool Value(const T& x, const T& y) {
    if constexpr (kIsRecord<T>) {
      bool go = true;
      ForEachMember<T>([&](const char* name, auto m) {
        if (!go) return;
        path_.Push(name);
        go = Value(x.*m, y.*m);
        path_.Pop();
      });
      return go;
    } else {
      return v_.Leaf(path_, x, y);
    }
  }

  bool Run(const TJGdata& a, const TJGdata& b, const TJwwWorkState* wa, const TJwwWorkState* wb) {
    bool go = true;
    ForEachField([&](const auto& f) {
      if (!go) return;
      using D = std::decay_t<decltype(f)>;
      path_.Push(f.name);
      if constexpr (std::is_same_v<D, Working>) {
        if (wa != nullptr && wb != nullptr) go = Value(*wa, *wb);
      } else if constexpr (requires { f.first; }) {
        const auto& x = a.*f.p;
        const auto& y = b.*f.p;
        for (std::size_t i = f.first; go && i < x.size(); ++i) go = Entry(static_cast<int64_t>(i), x[i], y[i]);
      } else if constexpr (requires { f.count; }) {
        const auto& x = a.*f.p;
        const auto& y = b.*f.p;
        go = Entries(x, x.Clamp(a.*f.count), y, y.Clamp(b.*f.count));
      } else if constexpr (requires { (a.*f.p).Length(); }) {
        const auto& x = a.*f.p;
        const auto& y = b.*f.p;
        go = Entries(x, x.Length(), y, y.Length());
      } else {
        go = Value(a.*f.p, b.*f.p);
      }
      path_.Pop();
    });
    return go;
  }

 private:
  template <class T>
  bool Entry(int64_t i, const T& x, const T& y) {
    path_.PushIndex(i);
    const bool go = Value(x, y);
    path_.Pop();
    return go;
  }
  template <class A>
  bool Entries(const A& x, int32_t nx, const A& y, int32_t ny) {
    if (!v_.Count(path_, nx, ny)) return false;
    for (int32_t i = 0; i < nx && i < ny; ++i)
      if (!Entry(i, x[i], y[i])) return false;
    return true;
  }

  V& v_;
  Path& path_;
};

template <class V>
bool WalkStates(const TJGdata& a, const TJGdata& b, const TJwwWorkState* wa, const TJwwWorkState* wb, V& v) {
  Path path;
  return StateWalk<V>(v, path).Run(a, b, wa, wb);
}

}  // namespace jw::members
