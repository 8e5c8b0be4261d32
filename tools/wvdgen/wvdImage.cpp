#include "tools/wvdgen/wvdImage.h"

#include <algorithm>
#include <memory>

#include "synth/core/sutgModel.h"
#include "synth/image/wvd.h"
#include "synth/image/wvdFormat.h"

bool wvdgen_BuildImage(const std::vector<uint8_t>& sf2Bytes, std::vector<uint8_t>* image,
                       Sf2ConvertReport* report, std::string* error) {
  Sf2File sf2;
  if (!sf2_Read(sf2Bytes.data(), sf2Bytes.size(), &sf2, error)) return false;
  VdImageWriter writer;
  if (!sf2_Convert(sf2, &writer, report, error)) return false;
  *image = writer.StoredImage();
  if (!wvdgen_ImageIsUsable(*image)) {
    if (error) *error = "the built image does not pass the synthesizer's checks";
    return false;
  }
  return true;
}

bool wvdgen_ImageIsUsable(std::vector<uint8_t>& stored) {
  // Prepared in place for the check and stored again after it: a copy would
  // double the largest allocation of the run.
  const auto length = static_cast<unsigned>(stored.size());
  T_WVD wvd{};
  STQ032_DecodeWvd(kWvdHeaderLength, kWvdSizePos, kWvdWordPos, kWvdImageKey, stored.data(), length,
                   &wvd);
  const bool usable = std::unique_ptr<CWsynIF>(STQ032_Create(&wvd)) != nullptr;
  // Decoding turns the bytes over whenever the header's fields fit.
  if (uint64_t{length} >= uint64_t{std::max(kWvdSizePos, kWvdWordPos)} + 4) {
    wvd_Encode(kWvdHeaderLength, kWvdSizePos, kWvdImageKey, stored.data(), length);
  }
  return usable;
}
