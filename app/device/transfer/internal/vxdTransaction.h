#pragma once

#include <cstdint>
#include <cstring>

#include "app/device/transfer/CVxdFuncEngine.h"
#include "app/device/transfer/CVxdModuleIf.h"

// Shared by the transaction sources.
namespace vxd {

inline CVxdFuncEngine& engine() {
  return G_vxdFuncEngine;
}

// The instrument's cancel notice, as the receive store saw it.
inline bool cancelled() {
  return G_vxdModuleIf.callIsCancel();
}

// Names and paths travel with their terminating NUL.
inline uint32_t withNul(const char* text) {
  return static_cast<uint32_t>(std::strlen(text) + 1);
}

}  // namespace vxd
