// Loads of any size on two threads, cut into batches of a few lines, so that
// small fixtures run every step of a threaded load.
#pragma once
#include "exchange/JwwReaderInternal.h"

namespace jwtest {

class SmallBatches {
 public:
  explicit SmallBatches(std::size_t units = 64, std::size_t lines = 4) : saved_(jw::threadedLoadSizes) {
    jw::threadedLoadSizes = {1, units, lines};
  }
  ~SmallBatches() { jw::threadedLoadSizes = saved_; }
  SmallBatches(const SmallBatches&) = delete;
  SmallBatches& operator=(const SmallBatches&) = delete;

 private:
  jw::ThreadedLoadSizes saved_;
};

}  // namespace jwtest
