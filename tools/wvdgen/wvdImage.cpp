#include "tools/wvdgen/wvdImage.h"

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
  if (writer.WaveArea().size() > 0xF0000000u) {
    if (error) *error = "the samples do not fit a 32-bit image";
    return false;
  }
  *image = writer.StoredImage();
  if (!wvdgen_ImageIsUsable(*image)) {
    if (error) *error = "the built image does not pass the synthesizer's checks";
    return false;
  }
  return true;
}

bool wvdgen_ImageIsUsable(std::vector<uint8_t> stored) {
  T_WVD wvd{};
  STQ032_DecodeWvd(kWvdHeaderLength, kWvdSizePos, kWvdWordPos, kWvdImageKey, stored.data(),
                   static_cast<unsigned>(stored.size()), &wvd);
  std::unique_ptr<CWsynIF> model(STQ032_Create(&wvd));
  return model != nullptr;
}
