// Solid commands: point solids with their reductions, circular and ring solids.
#include <gtest/gtest.h>

#include "exchange/JwwGaibu.h"
#include "writer_support.h"

using jw::TJGdata;
using writer_test::Fresh;
using writer_test::RunCases;

namespace {

// Sends solids to fresh objects and compares the written lines, first for corner points and then
// for circular and ring shapes. Corners in one place reduce the shape: when two neighbours of a
// quadrilateral coincide, the three remaining points are written as a triangle, but when opposite
// corners coincide nothing is written. A triangle with any two equal corners is dropped. Only
// coincidence counts, so four distinct points on one line still go out.
TEST(WriterSolids, PointSolids) {
  RunCases(
      {
          {"two points", [](TJGdata& g) { g.S_Solid2(0, 0, 10, 0); }, {"sl 0 0 10 0"}},
          {"two points in one place", [](TJGdata& g) { g.S_Solid2(1, 1, 1 + 5e-11, 1); }, {}},
          {"triangle", [](TJGdata& g) { g.S_Solid3(0, 0, 10, 0, 5, 8); }, {"sl 0 0 10 0 5 8"}},
          {"triangle P3 = P1", [](TJGdata& g) { g.S_Solid3(0, 0, 10, 0, 0, 0); }, {}},
          {"triangle P2 = P1", [](TJGdata& g) { g.S_Solid3(0, 0, 0, 0, 5, 5); }, {}},
          {"triangle P3 = P2", [](TJGdata& g) { g.S_Solid3(0, 0, 5, 5, 5, 5); }, {}},
          {"quadrilateral", [](TJGdata& g) { g.S_Solid4(0, 0, 10, 0, 10, 10, 0, 10); }, {"sl 0 0 10 0 10 10 0 10"}},
          {"P2 = P1 leaves P1 P3 P4", [](TJGdata& g) { g.S_Solid4(0, 0, 0, 0, 10, 10, 0, 10); }, {"sl 0 0 10 10 0 10"}},
          {"P3 = P1 no area", [](TJGdata& g) { g.S_Solid4(0, 0, 10, 0, 0, 0, 0, 10); }, {}},
          {"P4 = P1 leaves P1 P2 P3", [](TJGdata& g) { g.S_Solid4(0, 0, 10, 0, 10, 10, 0, 0); },
           {"sl 0 0 10 0 10 10"}},
          {"P3 = P2 leaves P1 P2 P4", [](TJGdata& g) { g.S_Solid4(0, 0, 10, 0, 10, 0, 0, 10); }, {"sl 0 0 10 0 0 10"}},
          {"P4 = P2 no area", [](TJGdata& g) { g.S_Solid4(0, 0, 10, 0, 10, 10, 10, 0); }, {}},
          {"P4 = P3 leaves P1 P2 P3", [](TJGdata& g) { g.S_Solid4(0, 0, 10, 0, 10, 10, 10, 10); },
           {"sl 0 0 10 0 10 10"}},
          {"P2 = P1 and P4 = P3", [](TJGdata& g) { g.S_Solid4(0, 0, 0, 0, 5, 5, 5, 5); }, {}},
          {"three corners in one place", [](TJGdata& g) { g.S_Solid4(1, 1, 1, 1, 7, 7, 1, 1); }, {}},
          {"collinear but distinct", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 2, 0, 3, 0); }, {"sl 0 0 1 0 2 0 3 0"}},
      },
      Fresh);
}

// The last value means a code for sc and se but an inner radius for so and sg, so each pair has
// its own limits. A value outside them drops the whole command; it is not replaced by a default.
TEST(WriterSolids, CircularAndRingSolids) {
  RunCases(
      {
          {"sc", [](TJGdata& g) { g.S_SolidC(5, 5, 2, 1, 0, 0, 360, 0); }, {"sc 5 5 2 1 0 0 360 0"}},
          {"sc codes",
           [](TJGdata& g) {
             // Nine codes give four lines: -1, 0, 5 and 100 pass, while -2, 1, 3, 99 and 101 are
             // dropped.
             for (int32_t c : {-2, -1, 0, 1, 3, 5, 99, 100, 101}) g.S_SolidC(0, 0, 1, 1, 0, 0, 90, c);
           },
           {"sc 0 0 1 1 0 0 90 -1", "sc 0 0 1 1 0 0 90 0", "sc 0 0 1 1 0 0 90 5", "sc 0 0 1 1 0 0 90 100"}},
          {"se codes",
           [](TJGdata& g) {
             // S_SolidD takes fewer codes than S_SolidC: -1 and 5 are dropped here, which leaves 0
             // and 100.
             for (int32_t c : {-1, 0, 5, 100}) g.S_SolidD(0, 0, 1, 1, 0, 0, 90, c);
           },
           {"se 0 0 1 1 0 0 90 0", "se 0 0 1 1 0 0 90 100"}},
          {"value order: flatness and tilt before the angles", [](TJGdata& g) { g.S_SolidD(1, 2, 3, 4, 5, 6, 7, 0); },
           {"se 1 2 3 4 5 6 7 0"}},
          {"circular radius and flatness",
           [](TJGdata& g) {
             // The radius must exceed 1e-10, so a value exactly at the tolerance is dropped, as is
             // the negative one below.
             g.S_SolidC(0, 0, 1e-10, 1, 0, 0, 90, 0);
             g.S_SolidC(0, 0, -1, 1, 0, 0, 90, 0);
             g.S_SolidC(0, 0, 1, 1e-10, 0, 0, 90, 0);
             // Flatness is tested by absolute value: -5e-11 is too small, while the -1 in the next
             // call is written with its sign.
             g.S_SolidD(0, 0, 1, -5e-11, 0, 0, 90, 0);
             g.S_SolidC(0, 0, 1, -1, 0, 0, 90, 0);
           },
           {"sc 0 0 1 -1 0 0 90 0"}},
          {"so", [](TJGdata& g) { g.S_SolidO(5, 5, 2, 1, 0, 0, 360, 1.5); }, {"so 5 5 2 1 0 0 360 1.5"}},
          {"sg inner radius equal to outer", [](TJGdata& g) { g.S_SolidG(5, 5, 2, 1, 0, 0, 360, 2); }, {}},
          {"inner radius limits",
           [](TJGdata& g) {
             // An inner radius of 3 lies outside the outer radius of 2, so no ring is left to
             // write; 0 and -1 below fail at the other end.
             g.S_SolidO(0, 0, 2, 1, 0, 0, 90, 3);
             g.S_SolidO(0, 0, 2, 1, 0, 0, 90, 0);
             g.S_SolidG(0, 0, 2, 1, 0, 0, 90, -1);
             // The ring would be only 5e-11 wide, within the tolerance, so it is dropped like one
             // with equal radii.
             g.S_SolidG(0, 0, 2, 1, 0, 0, 90, 2 - 5e-11);
             // A width of 1e-9 is above the tolerance, so this is the one call of the five that
             // writes a line.
             g.S_SolidG(0, 0, 2, 1, 0, 0, 90, 2 - 1e-9);
           },
           {"sg 0 0 2 1 0 0 90 1.999999999"}},
          {"ring flatness", [](TJGdata& g) { g.S_SolidO(0, 0, 2, 1e-10, 0, 0, 90, 1), g.S_SolidG(0, 0, 2, -1, 0, 0, 90, 1); },
           {"sg 0 0 2 -1 0 0 90 1"}},
      },
      Fresh);
}

}  // namespace
