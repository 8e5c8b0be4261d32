/*
 * Supplies the storage behind CSvtg and creates the generator. The constructor points the base
 * class at the member objects, and svtg_Create then runs Initialize, which relies on those
 * pointers.
 */
#include "synth/voice/svtgModel.h"

#include <new>

#include "synth/voice/vtg.h"

namespace wsyn::sopw::svtg::STQ032 {

CSvtgModel::CSvtgModel() {
  common = &commonModel_;
  channels = channelStore_.data();
  noise = noiseStore_.data();
  // The base members start out null, so this wiring has to precede any call that uses a voice.
  for (int v = 0; v < kVoices; ++v) voices[v] = &voiceModels_[v];
}

void CSvtgModel::VtgConstruct(_VTG_SETUP* setup) {
  *setup = _VTG_SETUP{};
  setup->channelCount = kChannels;
  setup->flag = 1;
  // Both hooks get an empty function instead of null.
  setup->hook1 = vtg_InterruptDummy;
  setup->hook2 = vtg_InterruptDummy;
  const int32_t table[20] = {4, 4, 4, 4, 4, 4, 4, 4, 10, 4, 10, 10, 4, 10, 10, 10, 4, 10, 4, 4};
  for (int i = 0; i < 20; ++i) setup->table[i] = table[i];
  // Taken from the live members, so changed unit counts show up in the next setup.
  setup->ceqUnits = ceqUnits;
  setup->dcfUnits = dcfUnits;
  setup->lfoUnits = lfoUnits;
  setup->words[0] = setup->words[1] = 1;
  const uint8_t bytes[8] = {0x60, 0x50, 0x50, 0x50, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) setup->bytes[i] = bytes[i];
  setup->word2 = 32;
  setup->eightBytes = 0x2B8000000ull;
  setup->word3 = 0x0C000907u;
  const uint16_t table2[24] = {9858, 0,  59776, 0,  0,  16, 16,  16, 32, 16, 48,   16,
                               64,   16, 80,    16, 96, 16, 112, 16, 68, 0,  4144, 0};
  for (int i = 0; i < 24; ++i) setup->table2[i] = table2[i];
  setup->lastWord = 0;
}

CSvtg* svtg_Create(float* buses) {
  if (!buses) return nullptr;
  // The nothrow form turns a failed allocation into a null result. The caller owns the returned
  // object and must keep buses alive as long as it.
  CSvtgModel* model = new (std::nothrow) CSvtgModel();
  if (!model) return nullptr;
  model->Initialize(buses);
  return model;
}

}  // namespace wsyn::sopw::svtg::STQ032
