#pragma once

// The mixer values one track of the analysed song sets: the set-up value (the
// first value after a reset, or the last forced one) and the largest and
// smallest value seen, of bank select, program, volume, pan and the three sends.

#include <string>
#include <vector>

#include "core/model/result.h"
#include "core/model/types.h"
#include "core/project/mixerCh.h"

struct tXmlElement;

class mixerChMngr {
 public:
  mixerChMngr() = default;
  mixerChMngr(const mixerChMngr&) = default;
  mixerChMngr& operator=(const mixerChMngr&) = default;
  mixerChMngr(mixerChMngr&&) noexcept = default;
  mixerChMngr& operator=(mixerChMngr&&) noexcept = default;
  virtual ~mixerChMngr() = default;

  // Every record: flag 0, the eight values unset. The argument is not used.
  void reset(bool unused);

  // Records bank select and program; each value against its own fields.
  void setPro(bool force, u8 msb, u8 lsb, u8 program);
  // Records controller 7, 10, 91, 93 or 94; other controllers are ignored.
  void setCc(bool force, u8 controller, u8 value);

  // Controllers 0, 32 and 10 from the set-up record, 7, 91, 93 and 94 from the
  // maximum record; 0 for any other controller.
  u8 getCc(u8 controller) const;
  // Controllers 0, 32, 7, 10, 91, 93 and 94 from the set-up record; 0 otherwise.
  u8 getSetupCc(u8 controller) const;
  // Controllers 0, 32 and 7: maximum and minimum; both 255 for any other.
  void getCcMaxMin(u8 controller, u8& max, u8& min) const;
  void getPro(u8& msb, u8& lsb, u8& program) const;
  void getProMaxMin(u8& max, u8& min) const;

  // Appends the element "mixChMngr" with the blocks "mixSetup", "mixMax" and
  // "mixMin"; a failing block gives its code nested
  // under the block's step (1 to 3 in that order).
  Result convToXml(std::vector<std::string>& lines) const;
  // Reads the blocks of a "mixChMngr" element; a block without children is
  // skipped, other names are ignored. Pan and sends keep their values.
  Result parseXml(const tXmlElement& element);

  const mixerCh& setupRecord() const { return setup_; }
  const mixerCh& maxRecord() const { return max_; }
  const mixerCh& minRecord() const { return min_; }

 private:
  // The field of a record that a controller selects; nullptr for other controllers.
  static u8* ccField(mixerCh& record, u8 controller);
  static const u8* ccField(const mixerCh& record, u8 controller);
  // One value against the set-up, maximum and minimum fields it belongs to.
  static void record(bool force, u8 value, u8& setup, u8& max, u8& min);

  mixerCh setup_;
  mixerCh max_;
  mixerCh min_;
};
