// Loads of any size on two threads, cut into batches of a few lines, so that
// small fixtures run every step of a threaded load; and blocks of a few
// bytes, so that lines run across blocks.
#pragma once
#include "exchange/JwwReaderInternal.h"

namespace jwtest {

class SmallBatches {
 public:
  explicit SmallBatches(std::size_t units = 64, std::size_t lines = 4) : saved_(jw::loadSizes) {
    jw::loadSizes.threadedBytes = 1;
    jw::loadSizes.batchUnits = units;
    jw::loadSizes.batchLines = lines;
  }
  ~SmallBatches() { jw::loadSizes = saved_; }
  SmallBatches(const SmallBatches&) = delete;
  SmallBatches& operator=(const SmallBatches&) = delete;

 private:
  jw::LoadSizes saved_;
};

// Files read a few bytes at a time, on one thread (unless SmallBatches says
// otherwise), while it lives.
class SmallBlocks {
 public:
  explicit SmallBlocks(std::size_t bytes) : saved_(jw::loadSizes) { jw::loadSizes.blockBytes = bytes; }
  ~SmallBlocks() { jw::loadSizes = saved_; }
  SmallBlocks(const SmallBlocks&) = delete;
  SmallBlocks& operator=(const SmallBlocks&) = delete;

 private:
  jw::LoadSizes saved_;
};

}  // namespace jwtest
