// The settings file on arbitrary bytes, then the list handlers on what it
// restored: picking every item, registering the inputs and picking the new
// item back, deleting.
//
// Properties: the radio groups stay within their items; a pick always
// selects a placement and a unit; a registered size picks back as the
// numbers FloatToText printed with the same unit and placement.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "app/Unit1.h"
#include "jw/MyFunc.h"

namespace {

using namespace jw;

void CheckRanges(const TForm1& f) {
  FUZZ_CHECK(f.RadioGroup1.ItemIndex() >= -1 && f.RadioGroup1.ItemIndex() <= 8);
  FUZZ_CHECK(f.RadioGroup2.ItemIndex() >= -1 && f.RadioGroup2.ItemIndex() <= 1);
  FUZZ_CHECK(f.ListBox1.ItemIndex() >= -1 && f.ListBox1.ItemIndex() < f.ListBox1.Count());
}

void Pick(TForm1& f, int32_t i) {
  f.ListBox1.SetItemIndex(i);
  f.ListBox1Click();
  FUZZ_CHECK(f.RadioGroup1.ItemIndex() >= 0 && f.RadioGroup1.ItemIndex() <= 8);
  FUZZ_CHECK(f.RadioGroup2.ItemIndex() >= 0 && f.RadioGroup2.ItemIndex() <= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TForm1 f;
  f.LoadDatBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckRanges(f);

  // Enough items to reach every shape of item a small input can hold.
  const int32_t n = std::min<int32_t>(f.ListBox1.Count(), 64);
  for (int32_t i = 0; i < n; ++i) {
    Pick(f, i);

    const std::u16string w = FloatToText(StrToFloatSafe(f.Edit1.Text));
    const std::u16string h = FloatToText(StrToFloatSafe(f.Edit2.Text));
    const int32_t place = f.RadioGroup1.ItemIndex();
    const int32_t unit = f.RadioGroup2.ItemIndex();
    f.Button3Click();
    Pick(f, f.ListBox1.Count() - 1);
    FUZZ_CHECK(f.Edit1.Text == w);
    FUZZ_CHECK(f.Edit2.Text == h);
    FUZZ_CHECK(f.RadioGroup1.ItemIndex() == place);
    FUZZ_CHECK(f.RadioGroup2.ItemIndex() == unit);

    const int32_t before = f.ListBox1.Count();
    f.Button4Click();
    FUZZ_CHECK(f.ListBox1.Count() == before - 1);
    FUZZ_CHECK(f.ListBox1.ItemIndex() == -1);
    CheckRanges(f);
  }
  return 0;
}
