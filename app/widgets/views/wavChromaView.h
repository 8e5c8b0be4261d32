#pragma once

// Reads the analysis' chroma record as the wave viewer draws it. The record keeps its values as
// raw 64-bit words (the older binary project carries them so); each word is a double bit for
// bit, so a conversion instead of the bit copy would draw other values.

#include <bit>

#include "core/project/CAnadInfo.h"

class wavChromaView {
 public:
  // A null record reads as empty.
  explicit wavChromaView(const tAnalyzedCroma* croma) : croma_(croma) {}

  // Inline: the colour map asks for every cell under every pixel.
  int rows() const { return croma_ == nullptr ? 0 : static_cast<int>(croma_->groups64.size()); }
  // The length of row i; 0 outside the matrix.
  int rowLength(int i) const {
    if (i < 0 || i >= rows()) return 0;
    return static_cast<int>(croma_->groups64[static_cast<size_t>(i)].size());
  }
  // Callers keep i below rows() and j below rowLength(i).
  double cell(int i, int j) const {
    return std::bit_cast<double>(croma_->groups64[static_cast<size_t>(i)][static_cast<size_t>(j)]);
  }

  int profile1Size() const;
  double profile1(int j) const;
  // Kept as an unsigned 32-bit word; read back as the signed scale it was written from.
  int profile1Scale() const;

  int profile2Size() const;
  double profile2(int j) const;
  double profile2Scale() const;

 private:
  const tAnalyzedCroma* croma_;
};
