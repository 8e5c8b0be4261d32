#include "core/project/CBarProperty.h"

void CBarProperty::setInstBar(int bar) {
  if (bar < 0) return;
  if (static_cast<size_t>(bar) >= bars_.size()) bars_.resize(static_cast<size_t>(bar) + 1);
  bars_[static_cast<size_t>(bar)].instrumental = 1;
}

bool CBarProperty::isInstBar(int bar) const {
  if (bar < 0 || static_cast<size_t>(bar) >= bars_.size()) return false;
  return bars_[static_cast<size_t>(bar)].instrumental != 0;
}
