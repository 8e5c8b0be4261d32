/*
 * Looks up a built-in chord-table record, checking at build time that both size constants agree.
 */
#include "engine/acc/ctb2Default.h"

#include "engine/acc/internal/styleCtab.h"

namespace fw {

static_assert(kCtb2RecordSize == kCtabRecordSize);

const u8* acc_GetCtb2Default(u32 track) {
  if (track > 15) return nullptr;
  return acc_ctb2Default(track).data();
}

}  // namespace fw
