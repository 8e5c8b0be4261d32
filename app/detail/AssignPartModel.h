#pragma once

#include "app/detail/ChannelFlagsModel.h"
#include "core/convert/TavirelCore.h"

// The song channels that may be given style parts; read from the core when made.
class AssignPartModel : public ChannelFlagsModel {
 public:
  explicit AssignPartModel(TavirelCore& core, QObject* parent = nullptr)
      : ChannelFlagsModel(core, parent) {
    for (int ch = 0; ch < kChannelCount; ++ch) validities_[ch] = core.isSmfTrkEnable(ch);
  }

 protected:
  bool flagOf(const TavirelCore& core, int ch) const override { return core.isSmfTrkEnable(ch); }
};
