/*
 * Turns a stored wave-data image into its prepared form in place and locates its two areas;
 * wvd_Encode runs the same steps backwards. Every byte is masked by the image key and its own
 * position, and the wave area carries a second mask beneath that. Decoding twice does not restore
 * the bytes, so an image must be prepared once.
 */
#include "synth/image/wvd.h"

#include <cstring>

#include "synth/image/littleEndian.h"
#include "synth/image/wvdFormat.h"

namespace {

uint8_t swapNibbles(uint8_t x) {
  return static_cast<uint8_t>((x << 4) | (x >> 4));
}

void xorArea(unsigned char* area, uint32_t length, uint8_t key) {
  if (key == 0) return;
  for (uint32_t i = 0; i < length; ++i) area[i] ^= key;
}

void wvd_Decode(unsigned int headerLength, unsigned int sizePos, unsigned int wordPos,
                unsigned char imageKey, unsigned char areaKey, unsigned char* image,
                unsigned int imageLength, T_WVD* wvd) {
  // Cleared first, so each early return leaves null pointers and zero sizes.
  std::memset(wvd, 0, sizeof(*wvd));
  if (!image) return;
  // Header positions are checked before anything is read from them.
  if (uint64_t{sizePos} + 4 > imageLength || uint64_t{wordPos} + 4 > imageLength) return;
  // With key 0xA7, stored 0x78 at index 1 becomes 0xDE after both XORs, 0x21 inverted and 0x12
  // with its nibbles swapped.
  for (unsigned int i = 0; i < imageLength; ++i) {
    uint8_t x = image[i] ^ imageKey ^ static_cast<uint8_t>(i & 0xFF);
    if (i & 1) x = static_cast<uint8_t>(~x);
    image[i] = swapNibbles(x);
  }
  const uint32_t waveSize = le_U32(image + sizePos);
  // The wave area must fit and leave at least one byte of voice data after it.
  if (uint64_t{headerLength} + waveSize >= imageLength) return;
  wvd->waveDataSize = waveSize;
  wvd->headerWord = le_U32(image + wordPos);
  wvd->waveData = image + headerLength;
  wvd->voiceData = wvd->waveData + waveSize;
  wvd->voiceDataSize = static_cast<uint32_t>(imageLength - headerLength - waveSize);
  if (waveSize != 0) xorArea(wvd->waveData, waveSize, areaKey);
  wvd->waveKey = areaKey;
}

}  // namespace

void STQ032_DecodeWvd(unsigned int headerLength, unsigned int sizePos, unsigned int wordPos,
                      unsigned char imageKey, unsigned char* image, unsigned int imageLength,
                      T_WVD* wvd) {
  if (!wvd) return;
  wvd_Decode(headerLength, sizePos, wordPos, imageKey, kWvdAreaKey, image, imageLength, wvd);
}

void wvd_Encode(unsigned int headerLength, unsigned int sizePos, unsigned char imageKey,
                unsigned char* image, unsigned int imageLength) {
  if (!image || uint64_t{sizePos} + 4 > imageLength) return;
  // The length must be read, and the area masked, while the header is still plain; the loop below
  // scrambles both.
  const uint32_t waveSize = le_U32(image + sizePos);
  if (uint64_t{headerLength} + waveSize < imageLength)
    xorArea(image + headerLength, waveSize, kWvdAreaKey);
  for (unsigned int i = 0; i < imageLength; ++i) {
    uint8_t x = swapNibbles(image[i]);
    if (i & 1) x = static_cast<uint8_t>(~x);
    image[i] = x ^ imageKey ^ static_cast<uint8_t>(i & 0xFF);
  }
}
