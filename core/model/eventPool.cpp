#include "core/model/eventPool.h"

#include <cstdlib>
#include <mutex>

namespace eventPool {
namespace detail {

constinit thread_local ThreadCache tlsCache = {};

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

// Chunks stay linked (reachable) for the life of the process.
struct Chunk {
  Chunk* next;
};
constexpr std::size_t kChunkHeader = kGranule;
static_assert(sizeof(Chunk) <= kChunkHeader);

// The blocks of ended threads and every chunk taken, shared under the lock.
// Both are constant-initialised and trivially destructible, so they work in
// any static or thread destructor.
constinit std::mutex sharedLock;
constinit FreeBlock* sharedHead[kClasses] = {};
constinit Chunk* chunks = nullptr;

// Hands the thread's blocks to the shared store when the thread ends.
struct Retirer {
  Retirer() { tlsCache.state = kActive; }
  Retirer(const Retirer&) = delete;
  Retirer& operator=(const Retirer&) = delete;
  ~Retirer() {
    const std::lock_guard<std::mutex> lock(sharedLock);
    for (std::size_t c = 0; c < kClasses; ++c) {
      FreeBlock* head = tlsCache.head[c];
      tlsCache.head[c] = nullptr;
      while (head != nullptr) {
        FreeBlock* next = head->next;
        head->next = sharedHead[c];
        sharedHead[c] = head;
        head = next;
      }
    }
    tlsCache.state = kRetired;
  }
};

// Sets up the hand-back on the thread's first use of the pool.
void registerThread() {
  static thread_local Retirer retirer;
  (void)retirer;
}

// One block from the shared store, or a chain of new blocks carved from a chunk.
FreeBlock* takeShared(std::size_t sizeClass, bool all) {
  const std::lock_guard<std::mutex> lock(sharedLock);
  FreeBlock* head = sharedHead[sizeClass];
  if (head == nullptr) return nullptr;
  if (all) {
    sharedHead[sizeClass] = nullptr;
  } else {
    sharedHead[sizeClass] = head->next;
    head->next = nullptr;
  }
  return head;
}

FreeBlock* carveChunk(std::size_t sizeClass) {
  void* raw = std::malloc(kChunkBytes);
  if (raw == nullptr) return nullptr;
  {
    const std::lock_guard<std::mutex> lock(sharedLock);
    auto* chunk = static_cast<Chunk*>(raw);
    chunk->next = chunks;
    chunks = chunk;
  }
  const std::size_t blockBytes = (sizeClass + 1) * kGranule;
  const std::size_t count = (kChunkBytes - kChunkHeader) / blockBytes;
  unsigned char* first = static_cast<unsigned char*>(raw) + kChunkHeader;
  FreeBlock* head = nullptr;
  // Linked back to front so that the list hands blocks out in address order.
  for (std::size_t i = count; i-- > 0;) {
    auto* block = reinterpret_cast<FreeBlock*>(first + i * blockBytes);
    block->next = head;
    head = block;
  }
  return head;
}

}  // namespace

void* refill(std::size_t sizeClass) noexcept {
  if (tlsCache.state == kRetired) {
    // The thread is ending: serve single blocks from the shared store.
    if (FreeBlock* block = takeShared(sizeClass, false)) return block;
    FreeBlock* head = carveChunk(sizeClass);
    if (head == nullptr) return nullptr;
    const std::lock_guard<std::mutex> lock(sharedLock);
    FreeBlock* rest = head->next;
    while (rest != nullptr) {
      FreeBlock* next = rest->next;
      rest->next = sharedHead[sizeClass];
      sharedHead[sizeClass] = rest;
      rest = next;
    }
    return head;
  }
  if (tlsCache.state == kUnregistered) registerThread();
  FreeBlock* head = takeShared(sizeClass, true);
  if (head == nullptr) head = carveChunk(sizeClass);
  if (head == nullptr) return nullptr;
  tlsCache.head[sizeClass] = head->next;
  return head;
}

void releaseSlow(void* p, std::size_t sizeClass) noexcept {
  auto* block = static_cast<FreeBlock*>(p);
  if (tlsCache.state == kUnregistered) {
    registerThread();
    block->next = tlsCache.head[sizeClass];
    tlsCache.head[sizeClass] = block;
    return;
  }
  const std::lock_guard<std::mutex> lock(sharedLock);
  block->next = sharedHead[sizeClass];
  sharedHead[sizeClass] = block;
}

}  // namespace detail

namespace {

std::size_t length(const detail::FreeBlock* head) {
  std::size_t count = 0;
  for (; head != nullptr; head = head->next) ++count;
  return count;
}

}  // namespace

std::size_t threadFreeBlocks(std::size_t size) noexcept {
  const std::size_t sizeClass = detail::classOf(size);
  if (!kEnabled || sizeClass >= kClasses) return 0;
  return length(detail::tlsCache.head[sizeClass]);
}

std::size_t sharedFreeBlocks(std::size_t size) noexcept {
  const std::size_t sizeClass = detail::classOf(size);
  if (!kEnabled || sizeClass >= kClasses) return 0;
  const std::lock_guard<std::mutex> lock(detail::sharedLock);
  return length(detail::sharedHead[sizeClass]);
}

}  // namespace eventPool
