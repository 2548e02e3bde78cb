// PLACEHOLDER: replaced by the real implementation.
#include "util/MyFunc.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace jw {
int32_t StrToIntSafe(std::u16string_view s) { return 0; }
std::u16string IntToText(int32_t v) { return {}; }
double StrToFloatSafe(std::u16string_view s) { return 0; }
std::u16string FloatToText(double v) { return {}; }
void AppendIntText(std::u16string& out, int32_t v) {}
void AppendFloatText(std::u16string& out, double v) {}
void RotatePoint(double& ox, double& oy, double x, double y, double cx, double cy, double ang) {}
double PointDistance(double x1, double y1, double x2, double y2) { return 0; }
int32_t TextLength(std::u16string_view s) { return 0; }
std::u16string CharAt(std::u16string_view s, int32_t i) { return {}; }
int32_t PosOf(std::u16string_view sub, std::u16string_view s) { return -1; }
std::u16string SubstrFrom(std::u16string_view s, int32_t i) { return {}; }
std::u16string SubstrLen(std::u16string_view s, int32_t i, int32_t n) { return {}; }
std::u16string RemoveSpaces(std::u16string_view s) { return {}; }
bool IsHalfWidth(std::u16string_view s) { return false; }
int32_t SurrogateKind(std::u16string_view s) { return 0; }
int32_t MakeRGB(int32_t r, int32_t g, int32_t b) { return 0; }
}  // namespace jw
