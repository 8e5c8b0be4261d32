#pragma once

#include <string>

#include "app/device/transfer/MediaTypeInfo.h"

namespace Tavirel::FileTransfer {

// Where a style goes on the instrument; one implementation per keyboard family.
class IDrive {
 public:
  virtual ~IDrive() = default;
  virtual bool isTargetMedia(const MediaTypeInfo& media) const = 0;
  virtual void setDriveName(const std::string& prefix) = 0;
  virtual std::string getStyleFolder() const = 0;
  virtual int getDriveType() const = 0;
};

// Drive types, as the application's model mode selects them.
enum DriveType : int { kTrbDrive = 0, kTraDrive = 1, kNoDrive = 2 };

}  // namespace Tavirel::FileTransfer
