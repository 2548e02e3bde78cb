// PLACEHOLDER: replaced by the real implementation.
#include "exchange/JwwGaibu.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace jw {

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m) {}
void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2, const std::u16string& m) {}

}  // namespace jw
