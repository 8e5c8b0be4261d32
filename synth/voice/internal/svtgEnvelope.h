#pragma once

#include <cstdint>

namespace wsyn::sopw::svtg {

// The multi-segment envelope of pitch and cutoff: an optional hold, three
// segments toward their levels, sustain and release, each moving linearly in
// pitch units at a per-page step from the decay table.
class SvtgEnvelope {
 public:
  enum Segment {
    kHold = 0,
    kToLevel1 = 1,
    kFlat1 = 2,
    kToLevel2 = 3,
    kFlat2 = 4,
    kToLevel3 = 5,
    kFlat3 = 6,
    kSustain = 7,
    kRelease = 8,
    kFlatRelease = 9,
    kEnded = 10
  };
  struct KeyOn {
    bool on;
    int32_t holdTime;  // 10 ms units
    int32_t rates[3];
    int32_t initialLevel;  // cents
    int32_t levels[3];     // cents
  };

  // decay: the decay table; sustainRate: the rate at which a changed sustain is followed.
  void Configure(const int32_t* decay, int32_t pageLength, bool timedFlat, int32_t sustainRate);
  void SetupKeyOn(const KeyOn& record, float sampleRate);
  void SetupKeyOff(int32_t releaseRate, int32_t releaseLevel);
  void Step();

  void SetHoldTime(int32_t time, float sampleRate);
  void SetRate(int index, int32_t rate);    // 0..2 the segments, 3 the release
  void SetLevel(int index, int32_t cents);  // 0..2 the segments, 3 the release
  // Observers: reported segment 0..5 (6 when the voice is idle is the caller's).
  int16_t ReportedSegment() const;
  int16_t LevelCents() const;

  uint8_t timedFlat = 0;
  int32_t segment = kSustain;
  int32_t level = 0;
  int32_t step[3] = {};
  int32_t sustainStep = 0;
  int32_t releaseStep = 0;
  int32_t target[3] = {};
  int32_t releaseLevel = 0;
  int32_t elapsed = 0;
  int32_t holdLength = 0;
  int32_t segmentLength[3] = {};
  int32_t releaseLength = 0;

 private:
  void shift();
  bool advanceTimed(int32_t length);
  int32_t lengthOf(int32_t stepValue) const;

  const int32_t* decay_ = nullptr;
  int32_t pageLength_ = 64;
};

}  // namespace wsyn::sopw::svtg
