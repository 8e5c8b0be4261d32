#pragma once

class TavirelCore;

// Questions about section kinds and presence, asked of the conversion facade. Made on the
// stack where a question comes up; it keeps nothing of its own. Section numbers: 0-3 Main,
// 4-7 Fill, 8-11 Intro, 12-15 Ending, 16-19 the fills between Mains.
class SectionInfoHelper {
 public:
  explicit SectionInfoHelper(const TavirelCore& core) : core_(core) {}

  static bool isMain(int section) { return section >= 0 && section <= 3; }
  static bool isFill(int section) { return section >= 4 && section <= 7; }
  static bool isIntro(int section) { return section >= 8 && section <= 11; }
  static bool isEnding(int section) { return section >= 12 && section <= 15; }
  static bool isBreak(int section) { return section >= 16 && section <= 19; }
  // Sections the style allows one bar only.
  static bool isLengthLimited(int section) { return isFill(section) || isBreak(section); }
  // The Main a Fill belongs to, -1 for any other section.
  static int mainOfFill(int section) { return isFill(section) ? section - 4 : -1; }

  bool getSecArea(int section) const;
  bool fillLacksMain(int section) const;
  bool mainHasFill(int section) const;
  bool hasAnyMain() const;
  bool hasCrossAssignMainFill() const;
  // Whether section play may change to the section; an Ending always may when
  // endingAlwaysAllowed is set.
  bool sectionChangeTarget(int section, bool endingAlwaysAllowed) const;
  // Whether the channel can carry a part in the section.
  bool getAtri(int section, int channel) const;
  // The other channel of the section that carries the part, -1 when none.
  int assignedTrackOfPart(int section, int channel, int part) const;

 private:
  const TavirelCore& core_;
};
