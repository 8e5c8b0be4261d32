#pragma once

// One owner for the mixer state of a conversion, so that the exporter, the
// dialogs and the project file all see the same set-up, mixers and conversion.
// It refers to the style under construction instead of owning it: assignment
// copies the other's style into the bound one and never rebinds, which is what
// lets a dialog's backup copy be restored in place.

#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/mixer/chConv.h"
#include "core/mixer/mixerEditor.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/model/result.h"
#include "core/model/types.h"

class CFabricateSec;
struct tXmlElement;

class mixerMngr {
 public:
  // Section row that stands for the whole style.
  static constexpr u8 kWholeStyle = 20;

  explicit mixerMngr(CFabricateSec& style);
  // A copy bound to the same style (the engine's backup for a cancelled dialog).
  mixerMngr(const mixerMngr& other) = default;
  // A copy of the other's mixer state bound to another style.
  mixerMngr(const mixerMngr& other, CFabricateSec& style);
  // Copies the other's style content into the bound style (the binding stays),
  // then the set-up state, both mixers and the channel conversion.
  mixerMngr& operator=(const mixerMngr& other);
  // Trades the set-up state, both mixers and the channel conversion with other;
  // the bound styles are left to their owners.
  void swapState(mixerMngr& other);
  virtual ~mixerMngr() = default;

  Result init();
  Result initChPartConv();
  // Takes the edited values and flags of both mixers back from a saved copy.
  void restoreMixerMngr(const mixerMngr& saved);
  // Rebuilds the style mixer from the sections with every edit gone: for a new song, a new
  // analysis or the mixer's own reset.
  void remakeForStyle();
  // The rebuild after an edit of sections, parts or the song mixer: what the user set on the
  // style mixer stays as set, so a volume keeps the value its dial shows whatever the song's
  // volumes became.
  void remakeForStyleKeepingEdits();
  void makeSectionSetup();
  // The rebuild after a change of format, from the style mixer as `before` held it when the
  // change began (the change may rebuild it on its way): each part's volume keeps its ratio to
  // the part's song volume, so the sections the new format keeps sound as before; the other
  // edits stay as set. Returns 0.
  Result remakeStyleMixerAsRetainEditValue(const mixerEditor& before);
  Result remakeStyleMixerAsRetainEditValue();
  Result updateAsgnPart();

  // A copy of `setup` with the volumes of the section's parts and the song-mixer
  // edits of their channels recorded into it.
  CSetupData affectStyleMixer(const CSetupData& setup, u8 section) const;
  // A copy of `setup` with every song-mixer edit recorded into it.
  CSetupData affectSmfMixer(const CSetupData& setup) const;
  CSetupData getInitialSetupAffectSmfMixer() const;
  // The part's effective volume in the section; 0 when no channel feeds it there.
  u8 getVolume(u8 section, u8 part) const;

  bool checkEventForExtractForSmf(u8 ch, u8 status, u8 data, bool keep, int& action,
                                  int& value) const;
  // The verdict for an event of a style part in a section (20: the whole style).
  bool checkEventForExtractForStyle(u8 section, u8 part, u8 status, u8 data, bool keep, int& action,
                                    int& value) const;

  // Style volumes as the views show them; part 8-15 (16: all parts where stated).
  u8 getStyleMixerVolume(u8 part) const;
  void setStyleMixerVolume(u8 part, u8 volume);
  void resetStyleMixerVolume(u8 part);
  bool isEditedVolume(u8 part) const;

  // --- Project XML (element "Mixer") ---
  Result convToXml(std::vector<std::string>& lines) const;
  // Reads without resetting first (callers run init before reading a snapshot).
  Result parseXml(const std::vector<tXmlElement>& children);

  CFabricateSec& fabSec;
  CSetupData initialSetup;
  mixerEditor styleMixer;
  mixerEditorForSmf smfMixer;
  chConv chPartConv;

 private:
  // Whether a channel feeds the style part (8-15) in any section.
  bool playsInAnySection(u8 part) const;
};
