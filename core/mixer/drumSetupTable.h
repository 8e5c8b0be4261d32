#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>

#include "core/model/types.h"

// The drum-instrument parameters of the four drum setups, indexed as
// [setup][parameter][note], 255 = unset. Most songs never write one, so a setup
// takes storage only once written to: a set-up state is copied many times per
// conversion, and the four full tables would be three quarters of each copy.
class drumSetupTable {
 public:
  static constexpr size_t kSetups = 4;
  static constexpr size_t kPrms = 21;
  static constexpr size_t kNotes = 128;
  static constexpr u8 kUnset = 255;
  using tSetup = std::array<std::array<u8, kNotes>, kPrms>;

  // Walks the four setups in order, unset ones included.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = tSetup;
    using difference_type = std::ptrdiff_t;
    using pointer = const tSetup*;
    using reference = const tSetup&;

    const_iterator() = default;
    const_iterator(const drumSetupTable* table, size_t index) : table_(table), index_(index) {}
    reference operator*() const { return (*table_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const = default;

   private:
    const drumSetupTable* table_ = nullptr;
    size_t index_ = 0;
  };

  drumSetupTable() = default;
  drumSetupTable(const drumSetupTable& other);
  drumSetupTable& operator=(const drumSetupTable& other);
  drumSetupTable(drumSetupTable&&) noexcept = default;
  drumSetupTable& operator=(drumSetupTable&&) noexcept = default;
  ~drumSetupTable() = default;

  // Index below kSetups. The writable forms give the setup storage first.
  const tSetup& operator[](size_t setup) const;
  tSetup& operator[](size_t setup) { return writable(setup); }
  tSetup& writable(size_t setup);
  // Every value of the setup unset again.
  void clear(size_t setup);
  void clearAll();

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, kSetups); }
  // Compares values: a setup written back to all unset equals one never written.
  bool operator==(const drumSetupTable& other) const;

 private:
  std::array<std::unique_ptr<tSetup>, kSetups> setups_;
};
