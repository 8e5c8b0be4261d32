/*
 * Answers questions about section kinds and presence by asking the core on each call and applying
 * the fixed numbering, where a Fill sits four above its Main. Nothing is cached, so an answer
 * holds only until the core's areas change.
 */
#include "app/qml/SectionInfoHelper.h"

#include "core/convert/TavirelCore.h"

bool SectionInfoHelper::getSecArea(int section) const {
  if (section < 0) return false;
  unsigned long start = 0;
  unsigned long end = 0;
  return core_.getSecArea(section, start, end);
}

bool SectionInfoHelper::fillLacksMain(int section) const {
  return isFill(section) && !getSecArea(section - 4);
}

bool SectionInfoHelper::mainHasFill(int section) const {
  return isMain(section) && getSecArea(section + 4);
}

bool SectionInfoHelper::hasAnyMain() const {
  bool any = false;
  // The call stands left of the ||, so all four Mains are asked even after one is found.
  for (int main = 0; main <= 3; ++main) any = getSecArea(main) || any;
  return any;
}

bool SectionInfoHelper::hasCrossAssignMainFill() const {
  return core_.hasCrossAssignMainFill();
}

bool SectionInfoHelper::sectionChangeTarget(int section, bool endingAlwaysAllowed) const {
  if (isMain(section)) return getSecArea(section);
  // A Fill is judged by its Main, not by its own area: section 6 is a target when section 2 is
  // present.
  if (isFill(section)) return getSecArea(section - 4);
  if (isIntro(section) || isBreak(section)) return hasAnyMain();
  if (isEnding(section)) return endingAlwaysAllowed || hasAnyMain();
  return false;
}

bool SectionInfoHelper::getAtri(int section, int channel) const {
  const int attribute = core_.getAtri(section, static_cast<u8>(channel));
  return attribute >= 1 && attribute <= 11;
}

int SectionInfoHelper::assignedTrackOfPart(int section, int channel, int part) const {
  int other = -1;
  core_.isAssignedSpecPartInSec(section, channel, part, other);
  return other;
}
