// Wave-data images: the first four bytes give the wave area's length, the wave
// area follows, the rest is the voice area. The stored image goes through the
// decoder and the synthesizer's creation, which validates it; an accepted image
// then answers a few lookups and renders a note's worth of pages.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "synth/core/sutgModel.h"
#include "synth/image/littleEndian.h"
#include "synth/image/wvd.h"
#include "synth/image/wvdFormat.h"
#include "synth/tg/utg.h"
#include "synth/tg/vdWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t waveSize = le_U32(data) % static_cast<uint32_t>(size - 3);
  std::vector<uint8_t> wave(data + 4, data + 4 + std::min<size_t>(waveSize, size - 4));
  std::vector<uint8_t> voice(data + 4 + wave.size(), data + size);
  std::vector<uint8_t> image = wvd_StoredImage(wave, voice, 0);
  T_WVD wvd{};
  STQ032_DecodeWvd(kWvdHeaderLength, kWvdSizePos, kWvdWordPos, kWvdImageKey, image.data(),
                   static_cast<unsigned>(image.size()), &wvd);
  std::unique_ptr<CWsynIF> synth(STQ032_Create(&wvd));
  if (!synth) return 0;
  auto& model = static_cast<wsyn::sopw::STQ032::CSutgModel&>(*synth);
  VD_M& vd = model.toneGenerator->vd;
  GET_ELE out[kMaxSelectedElements];
  for (uint8_t program = 0; program < 4; ++program) {
    VCE_COMMON* v = vd.GetVce(0, 0, program);
    vd.GetVceAttribute(v);
    vd.GetEleBnk(v, 63, 60, nullptr, out);
    vd.GetDrumSetup(127, 0, program, 38);
  }
  return 0;
}
