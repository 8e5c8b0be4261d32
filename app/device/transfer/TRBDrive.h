#pragma once

#include "app/device/transfer/IDrive.h"

namespace Tavirel::FileTransfer {

// The larger models: styles go to the STYLE folder of the medium "USER".
class TRBDrive : public IDrive {
 public:
  bool isTargetMedia(const MediaTypeInfo& media) const override { return media.name == "USER"; }
  void setDriveName(const std::string& prefix) override { prefix_ = prefix; }
  std::string getStyleFolder() const override { return prefix_ + "\\STYLE\\"; }
  int getDriveType() const override { return kTrbDrive; }

 private:
  std::string prefix_;
};

}  // namespace Tavirel::FileTransfer
