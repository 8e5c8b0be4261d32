// Checks that what the song and style readers accept is stored and read back
// stably: store succeeds, and load -> store -> load -> store gives the same bytes
// the second time. Any input that breaks this aborts the run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/model/CSmf.h"
#include "core/model/CSmfStyle.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "round trip broken: %s\n", what);
  std::abort();
}

template <typename File>
void checkRoundTrip(const std::uint8_t* data, std::size_t size, const char* kind) {
  File first;
  if (failed(first.load(data, size))) return;
  std::vector<u8> stored;
  if (failed(first.store(stored))) fail(kind);
  File second;
  if (failed(second.load(stored))) fail(kind);
  std::vector<u8> again;
  if (failed(second.store(again))) fail(kind);
  if (again != stored) fail(kind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkRoundTrip<CSmf>(data, size, "song");
  checkRoundTrip<CSmfStyle>(data, size, "style");
  return 0;
}
