#pragma once

#include "app/device/transfer/IDrive.h"

namespace Tavirel::FileTransfer {

// No target: the model mode names no keyboard family, or the instrument lacks the medium.
class EmptyDrive : public IDrive {
 public:
  bool isTargetMedia(const MediaTypeInfo&) const override { return false; }
  void setDriveName(const std::string&) override {}
  std::string getStyleFolder() const override { return {}; }
  int getDriveType() const override { return kNoDrive; }
};

}  // namespace Tavirel::FileTransfer
