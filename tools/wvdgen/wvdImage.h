#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/wvdgen/sf2Convert.h"

// The whole conversion: SoundFont bytes in, stored image out, checked the way the
// synthesizer will check it.
bool wvdgen_BuildImage(const std::vector<uint8_t>& sf2Bytes, std::vector<uint8_t>* image,
                       Sf2ConvertReport* report, std::string* error);

// The stored image, once prepared, is one the synthesizer accepts. The image is
// prepared in place and left stored again, byte for byte.
bool wvdgen_ImageIsUsable(std::vector<uint8_t>& stored);
