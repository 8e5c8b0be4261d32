#pragma once

// Memory cases run in a child process whose address space is lowered, so that a
// reader that lets memory run out shows an abort instead of swapping the machine.
// AddressSanitizer reserves its shadow memory out of the same space, so under it
// the limit stays off and a case that needs the limit skips.

#include <sys/resource.h>

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Call in the child only (inside EXPECT_EXIT): the limit holds for the process.
inline void limitAddressSpace(rlim_t bytes) {
  if (kAddressSanitizer) return;
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_AS, &limit);
}

}  // namespace testsupport
