/*
 * Keeps a list of channel flags for the views and refills it on update() through the subclass's
 * flagOf.
 */
#include "app/detail/ChannelFlagsModel.h"

// All flags start false because the pure virtual flagOf cannot be called while the base is being
// constructed.
ChannelFlagsModel::ChannelFlagsModel(TavirelCore& core, QObject* parent)
    : QObject(parent), validities_(kChannelCount, false), core_(core) {}

void ChannelFlagsModel::setValidities(const QList<bool>& list) {
  validities_ = list;
  emit validitiesChanged();
}

void ChannelFlagsModel::update() {
  validities_.clear();
  for (int ch = 0; ch < kChannelCount; ++ch) validities_.append(flagOf(core_, ch));
  emit validitiesChanged();
}
