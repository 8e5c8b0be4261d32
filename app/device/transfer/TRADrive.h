#pragma once

#include "app/device/transfer/IDrive.h"

namespace Tavirel::FileTransfer {

// The smaller models: styles go to the root of the medium "Flash Memory".
class TRADrive : public IDrive {
 public:
  bool isTargetMedia(const MediaTypeInfo& media) const override {
    return media.name == "Flash Memory";
  }
  void setDriveName(const std::string& prefix) override { prefix_ = prefix; }
  std::string getStyleFolder() const override { return prefix_ + "\\"; }
  int getDriveType() const override { return kTraDrive; }

 private:
  std::string prefix_;
};

}  // namespace Tavirel::FileTransfer
