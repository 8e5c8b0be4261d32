#pragma once

class AreaSelectorViewModel;
class DetailWindowsIF;
class PlayerController;
class ScreenArrangement;
class SectionLabelViewModel;
class SectionViewModel;
class TavirelCore;

// The objects an edit or an undo step brings up to date, and the named steps that do it.
// Owns none of them. UI thread only.
class SectionEditViews {
 public:
  SectionEditViews(TavirelCore& core, SectionViewModel& sections, SectionLabelViewModel& labels,
                   ScreenArrangement& screen, PlayerController& player,
                   AreaSelectorViewModel& areaSelector)
      : core_(core),
        sections_(sections),
        labels_(labels),
        screen_(screen),
        player_(player),
        areaSelector_(areaSelector) {}

  TavirelCore& core() { return core_; }
  SectionViewModel& sections() { return sections_; }
  SectionLabelViewModel& labels() { return labels_; }
  ScreenArrangement& screen() { return screen_; }
  PlayerController& player() { return player_; }
  AreaSelectorViewModel& areaSelector() { return areaSelector_; }
  // Null (the default) leaves the detail windows alone.
  void setDetailWindows(DetailWindowsIF* windows) { detailWindows_ = windows; }

  // Hides the section panel; the signal goes out even when it was hidden.
  void closePanel();
  // Hands every style part's volume, as the restored project has it, to the preview.
  void resendVolumes();
  // Empties the dragged area and moves the song player to its play range's start.
  void resetAreaSelector();
  void relayerLabels();
  // Re-reads the areas and selects the section, or the first one when it is missing.
  void reselect(int section);
  // After a part edit of the section: channel lists, selection, panel, volumes and the
  // detail windows.
  void showPartEdit(int section);
  // The detail window's part lists read again, then the parameter popup closed.
  void updateDetailWindows();
  void closeDetailParameterWindow();

 private:
  TavirelCore& core_;
  SectionViewModel& sections_;
  SectionLabelViewModel& labels_;
  ScreenArrangement& screen_;
  PlayerController& player_;
  AreaSelectorViewModel& areaSelector_;
  DetailWindowsIF* detailWindows_ = nullptr;
};
