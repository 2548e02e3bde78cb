// PLACEHOLDER: replaced by the real implementation.
#include "exchange/JwwGaibu.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace jw {

TJGdata::TJGdata() {}
TJGdata::~TJGdata() {}

void TJGdata::DataInit() {}
void TJGdata::DataFree() {}
void TJGdata::StopJwwGaibu() {}
bool TJGdata::SaveTempFile(const std::u16string& fn) { return false; }
void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) {}
void TJGdata::S_Init() {}
void TJGdata::SendMem(const std::u16string& s) {}
void TJGdata::SendMem(std::u16string&& s) {}
void TJGdata::S_Comment(const std::u16string& s) {}
std::string TJGdata::AnswerBytes() const { return {}; }
TJwwWorkState TJGdata::WorkState() const { return {}; }
void TJGdata::AddEntNo(int32_t yn, int32_t no) {}
void TJGdata::GetWorkAttr(TJwwEntAttr& att) const {}

}  // namespace jw
