// The public fields of TJGdata as jwcx shows them. The fields and the
// members of every record are listed once, in host/JwwMembers.h: `dump`
// prints them in that order, `set` in a script reaches the settable
// scalars, `dump --brief` leaves out what a fresh object holds as well, and
// `hostfile` reads the JSON back by the same names.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "jw/JwwGaibu.h"

namespace jwcx {

class JsonWriter;

// A scalar field: what a script's `set` reaches.
struct PublicField {
  const char* name;
  // b Boolean, i Integer, r Double, t text: the member pointer of that kind.
  char kind = 0;
  bool jw::TJGdata::*b = nullptr;
  int32_t jw::TJGdata::*i = nullptr;
  double jw::TJGdata::*r = nullptr;
  std::u16string jw::TJGdata::*t = nullptr;
  // A script's `set` reaches it (counts, and what operations leave, it does not).
  bool settable = false;
};

// The scalar fields, in dump's order.
std::span<const PublicField> PublicFields();

// The object as `jwcx dump` prints it; brief leaves out what still has its
// default value.
void Dump(JsonWriter& j, const jw::TJGdata& g, bool brief = false);

}  // namespace jwcx
