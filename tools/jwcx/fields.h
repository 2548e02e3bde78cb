// The public fields of TJGdata in one table: `jwcx dump` prints them in this
// order, `set` in a script reaches the settable scalars, `dump --brief` and
// `hostfile` compare with a fresh object through it, and the tests hold a
// golden dump of a fresh object against it.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "jw/JwwGaibu.h"

namespace jwcx {

class JsonWriter;

struct PublicField {
  const char* name;
  // b Boolean, i Integer, r Double, t text: a scalar behind one of the
  // member pointers below; 0: a composite printed by `dump`.
  char kind = 0;
  bool jw::TJGdata::*b = nullptr;
  int32_t jw::TJGdata::*i = nullptr;
  double jw::TJGdata::*r = nullptr;
  std::u16string jw::TJGdata::*t = nullptr;
  // A script's `set` reaches it (counts of arrays it does not).
  bool settable = false;
  // Prints a composite's value (dump prints the key); brief leaves out
  // what a fresh object holds as well.
  void (*dump)(JsonWriter& j, const jw::TJGdata& g, bool brief) = nullptr;
  // A composite that brief leaves out as a whole when it is at its default.
  bool (*isDefault)(const jw::TJGdata& g) = nullptr;
};

std::span<const PublicField> PublicFields();

// True when the scalar field f holds the same value in a and b.
bool SameScalar(const PublicField& f, const jw::TJGdata& a, const jw::TJGdata& b);

// The object as `jwcx dump` prints it; brief leaves out what still has its
// default value.
void Dump(JsonWriter& j, const jw::TJGdata& g, bool brief = false);

}  // namespace jwcx
