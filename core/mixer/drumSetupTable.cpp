/*
 * Copies, compares and hands out drum setups whose storage may be absent. Reading an absent one
 * gives a shared table of 255s, while writing first allocates a private copy of that table.
 */
#include "core/mixer/drumSetupTable.h"

#include <algorithm>

namespace {

// Built on first use and shared by all tables, so it is handed out only as const.
const drumSetupTable::tSetup& unsetSetup() {
  static const drumSetupTable::tSetup unset = [] {
    drumSetupTable::tSetup setup;
    for (auto& notes : setup) notes.fill(drumSetupTable::kUnset);
    return setup;
  }();
  return unset;
}

}  // namespace

drumSetupTable::drumSetupTable(const drumSetupTable& other) {
  *this = other;
}

drumSetupTable& drumSetupTable::operator=(const drumSetupTable& other) {
  // Storage already present is overwritten in place, so references to a setup survive unless the
  // source's setup is unset.
  if (this == &other) return *this;
  for (size_t i = 0; i < kSetups; ++i) {
    if (!other.setups_[i]) {
      setups_[i].reset();
    } else if (setups_[i]) {
      *setups_[i] = *other.setups_[i];
    } else {
      setups_[i] = std::make_unique<tSetup>(*other.setups_[i]);
    }
  }
  return *this;
}

const drumSetupTable::tSetup& drumSetupTable::operator[](size_t setup) const {
  return setups_[setup] ? *setups_[setup] : unsetSetup();
}

drumSetupTable::tSetup& drumSetupTable::writable(size_t setup) {
  if (!setups_[setup]) setups_[setup] = std::make_unique<tSetup>(unsetSetup());
  return *setups_[setup];
}

void drumSetupTable::clear(size_t setup) {
  setups_[setup].reset();
}

void drumSetupTable::clearAll() {
  for (auto& setup : setups_) setup.reset();
}

bool drumSetupTable::operator==(const drumSetupTable& other) const {
  return std::equal(begin(), end(), other.begin());
}
