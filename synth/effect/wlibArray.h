#pragma once

// A fixed array stored inside its owner; the voice generator and the effect
// processors hold their work buffers this way so nothing is allocated per block.
template <typename T, int N>
class CWlibArray {
 public:
  virtual ~CWlibArray() = default;

  T* data() { return items_; }
  const T* data() const { return items_; }
  T& operator[](int i) { return items_[i]; }
  const T& operator[](int i) const { return items_[i]; }
  static constexpr int size() { return N; }

 private:
  T items_[N]{};
};
