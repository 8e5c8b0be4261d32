#pragma once

// The nine mixer values of one channel or style part.

#include <string>
#include <vector>

#include "core/model/result.h"
#include "core/model/types.h"

struct tXmlElement;

struct mixerCh {
  // Value of every field but the flag that means "not set".
  static constexpr u8 kUnset = 255;

  u8 flag = 0;  // carried along with the record, never interpreted
  u8 msb = 0;   // bank select MSB (controller 0)
  u8 lsb = 0;   // bank select LSB (controller 32)
  u8 pro = 0;   // program number
  u8 volume = 100;
  u8 pan = 0;
  u8 reverb = 40;
  u8 chorus = 0;
  u8 variation = 0;

  // Sets the flag to 0 and the eight values to kUnset.
  void setUnset();

  // Appends the element `name` (attribute no="number" unless number is -1) with
  // the leaves "msb", "lsb", "pro" and "volume"; the flag, pan and sends are not
  // kept in project files. Always 0.
  Result convToXml(const std::string& name, int number, std::vector<std::string>& lines) const;

  // Reads the leaves "msb", "lsb", "pro" and "volume" whose value lies in
  // 0-255; other values and elements are skipped. Always 0.
  Result parseXml(const std::vector<tXmlElement>& children);
};
