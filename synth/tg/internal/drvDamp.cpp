/*
 * Collects channels to be damped and hands them to the voice generator in one bulk call.
 */
#include "synth/tg/internal/drvDamp.h"

#include "synth/tg/internal/drvCh.h"

void DRV_DAMP::AddDampCh(DRV_CH_C* ch, int16_t rate, int16_t waitLevel) {
  if (!ch) return;
  if (count >= kCapacity) DampCh();
  entries[count++] = {ch->chnl, rate, waitLevel};
}

void DRV_DAMP::DampCh() {
  if (count == 0) return;
  vtg_BulkDamp(entries, count);
  count = 0;
}
