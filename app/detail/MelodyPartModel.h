#pragma once

#include "app/detail/ChannelFlagsModel.h"
#include "core/convert/TavirelCore.h"

// The song channels that carry the melody; all clear until the first update().
class MelodyPartModel : public ChannelFlagsModel {
 public:
  explicit MelodyPartModel(TavirelCore& core, QObject* parent = nullptr)
      : ChannelFlagsModel(core, parent) {}

 protected:
  bool flagOf(const TavirelCore& core, int ch) const override { return core.isSmfTrkMelo(ch); }
};
