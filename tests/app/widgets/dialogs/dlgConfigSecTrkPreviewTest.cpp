/*
 * Opens the section and track dialog while a preview is already running on the shared sequencer,
 * then clicks Play. The click must emit nothing but the stop signal: no prepare signal follows and
 * the palette stays hidden. The preview is started before the dialog exists and ended after the
 * dialog is destroyed.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include <string>
#include <vector>

#include "app/widgets/dialogs/dlgConfigSecTrk.h"
#include "tests/app/playback/PreviewFixture.h"
#include "tests/app/playback/previewStyle.h"

namespace {

// A preview already playing on the real sequencer: Play only asks to stop it, and never
// starts a second one on top.
using SecTrkRunningPreview = previewtest::PreviewFixture;

TEST_F(SecTrkRunningPreview, PlayOnlyStopsIt) {
  TavirelCore core;
  tMasterInfo master;
  std::vector<CSecInfo> sections(dlgConfigSecTrk::kSections);
  for (CSecInfo& s : sections) s.trkInfo.resize(dlgConfigSecTrk::kTracks);
  int section = 0;
  const u8 track = 0;
  const u8 mode = 0;
  const u8 root = 0;
  const u8 type = 0;
  startPreview(previewtest::oneBarImage(480));
  // Declared outside the dialog's scope because the lambdas below hold it by reference and must
  // not outlive it.
  std::vector<std::string> emitted;
  {
    dlgConfigSecTrk dialog(core, master, core.getConfig().sys, section, track, sections,
                           &gMidiAccessor, &mode, root, type);
    QObject::connect(&dialog, &dlgConfigSecTrk::signalStopAudition,
                     [&emitted] { emitted.push_back("stop"); });
    QObject::connect(&dialog, &dlgConfigSecTrk::signalPrepareAudition,
                     [&emitted](const std::vector<CSecInfo>*) { emitted.push_back("prepare"); });
    dialog.btnPlay->click();
    EXPECT_EQ(emitted, std::vector<std::string>{"stop"});
    EXPECT_FALSE(dialog.palette().isVisible());
  }
  stopPreview();
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
}

}  // namespace
