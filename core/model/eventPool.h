#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

// Why this exists: a song holds hundreds of thousands of events, each one a
// CEvnt and one list node, and reading a file spent about a third of its time
// in the general-purpose heap. Small blocks of a few fixed sizes come from a
// free list of the calling thread instead (no lock); a block freed on another
// thread joins that thread's list, and a thread that ends hands its blocks to
// a shared store the next refill takes them from. Chunks are never returned to
// the system. Under AddressSanitizer every block is a plain heap allocation,
// so use-after-free and overflows are still found.
#if defined(__SANITIZE_ADDRESS__)
#define SF_EVENT_POOL_ENABLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SF_EVENT_POOL_ENABLED 0
#endif
#endif
#ifndef SF_EVENT_POOL_ENABLED
#define SF_EVENT_POOL_ENABLED 1
#endif

namespace eventPool {

inline constexpr bool kEnabled = SF_EVENT_POOL_ENABLED != 0;
// Block sizes are multiples of kGranule up to kMaxBlock; larger requests go to the heap.
inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kClasses = 4;
inline constexpr std::size_t kMaxBlock = kGranule * kClasses;

namespace detail {

struct FreeBlock {
  FreeBlock* next;
};

enum ThreadState : unsigned char {
  kUnregistered,  // the hand-back at thread end is not set up yet
  kActive,
  kRetired,  // the thread is ending; its blocks went to the shared store
};

// Per thread; trivially destructible so it stays usable while the thread ends.
struct ThreadCache {
  FreeBlock* head[kClasses];
  ThreadState state;
};

extern constinit thread_local ThreadCache tlsCache;

// Slow paths: a refilled list's first block (null when no memory is left), and a
// block freed by a thread that is not active.
void* refill(std::size_t sizeClass) noexcept;
void releaseSlow(void* p, std::size_t sizeClass) noexcept;

constexpr std::size_t classOf(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / kGranule;
}

}  // namespace detail

// size bytes aligned for any fundamental type, or null when no memory is left.
inline void* allocate(std::size_t size) noexcept {
  if constexpr (kEnabled) {
    const std::size_t sizeClass = detail::classOf(size);
    if (sizeClass < kClasses) {
      detail::FreeBlock* block = detail::tlsCache.head[sizeClass];
      if (block != nullptr) {
        detail::tlsCache.head[sizeClass] = block->next;
        return block;
      }
      return detail::refill(sizeClass);
    }
  }
  return ::operator new(size, std::nothrow);
}

// Frees a block of allocate(size) on any thread; size must be the one allocated.
inline void deallocate(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if constexpr (kEnabled) {
    const std::size_t sizeClass = detail::classOf(size);
    if (sizeClass < kClasses) {
      if (detail::tlsCache.state != detail::kActive) {
        detail::releaseSlow(p, sizeClass);
        return;
      }
      auto* block = static_cast<detail::FreeBlock*>(p);
      block->next = detail::tlsCache.head[sizeClass];
      detail::tlsCache.head[sizeClass] = block;
      return;
    }
  }
  ::operator delete(p);
}

// Free blocks of the class of size on the calling thread's list and in the
// shared store (for tests).
std::size_t threadFreeBlocks(std::size_t size) noexcept;
std::size_t sharedFreeBlocks(std::size_t size) noexcept;

// A stateless allocator on the pool for node containers: every instance is
// equal, so nodes move between containers (splice) and any container frees
// them. Throws std::bad_alloc like std::allocator.
template <class T>
struct PoolAllocator {
  using value_type = T;
  using is_always_equal = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;

  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= kGranule, "pool blocks are aligned to kGranule only");
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = eventPool::allocate(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept { eventPool::deallocate(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace eventPool
