/*
 * Reads the two profiles and their scales by copying bits. Sizes and scales give 0 for a null
 * record; the sample readers check nothing, so callers bound j by the size first.
 */
#include "app/widgets/views/wavChromaView.h"

#include <bit>
#include <cstdint>

int wavChromaView::profile1Size() const {
  return croma_ == nullptr ? 0 : static_cast<int>(croma_->valuesA64.size());
}

double wavChromaView::profile1(int j) const {
  return std::bit_cast<double>(croma_->valuesA64[static_cast<size_t>(j)]);
}

int wavChromaView::profile1Scale() const {
  // The word 0xFFFFFFFF reads as -1.
  return croma_ == nullptr ? 0 : std::bit_cast<std::int32_t>(croma_->value32);
}

int wavChromaView::profile2Size() const {
  return croma_ == nullptr ? 0 : static_cast<int>(croma_->valuesB64.size());
}

double wavChromaView::profile2(int j) const {
  return std::bit_cast<double>(croma_->valuesB64[static_cast<size_t>(j)]);
}

double wavChromaView::profile2Scale() const {
  return croma_ == nullptr ? 0.0 : std::bit_cast<double>(croma_->value64);
}
