#pragma once

#include <cstdint>

// The prepared wave-data image: where its wave-sample and voice-data areas start.
// Both point into the caller's image, which must outlive the synthesizer.
struct T_WVD {
  unsigned char* waveData;
  uint32_t waveDataSize;
  unsigned char* voiceData;
  uint32_t headerWord;
  unsigned char waveKey;
  uint32_t voiceDataSize;  // bytes from voiceData to the image's end, for validation
};

// Prepares a stored image in place and fills wvd. An image whose header positions
// or wave area do not fit, or that leaves no voice area, leaves wvd empty.
void STQ032_DecodeWvd(unsigned int headerLength, unsigned int sizePos, unsigned int wordPos,
                      unsigned char imageKey, unsigned char* image, unsigned int imageLength,
                      T_WVD* wvd);

// The inverse of the preparation: turns a prepared image (header written, samples
// already masked) into the stored form, in place.
void wvd_Encode(unsigned int headerLength, unsigned int sizePos, unsigned char imageKey,
                unsigned char* image, unsigned int imageLength);
