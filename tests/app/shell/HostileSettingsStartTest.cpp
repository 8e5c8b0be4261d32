#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickWidget>
#include <QTest>
#include <array>
#include <string>

#include "app/shell/AppPreference.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "core/convert/TavirelCore.h"
#include "tests/app/shell/MainWindowHarness.h"

namespace {

// A settings file written by hand, by a fault or by someone else, against a sound one: the
// start from it reaches its first frame and ends as the start from the sound file does (no
// file at all, a first start, unless the case names one).
struct HostileSettingsCase {
  std::string name;
  QByteArray file;
  QByteArray reference = {};
};

class HostileSettingsStart : public MainWindowHarness,
                             public testing::WithParamInterface<HostileSettingsCase> {
 protected:
  void SetUp() override {
    MainWindowHarness::SetUp();
    app_ResetModules();
    testsupport::fakeDeviceSystems().midi->addSource("Keyboard");
  }
  void TearDown() override {
    MainWindowHarness::TearDown();
    app_ResetModules();
  }

  // What a start leaves for every key the table touches, once the first frame is drawn.
  QString startFrom(const QByteArray& file) {
    window_.reset();
    gTavirelCore.getConfig().sys = tConfigSys{};
    const QString path = CalventoSettings::settingsFilePath();
    QFile::remove(path);
    if (!file.isEmpty()) {
      QDir().mkpath(QFileInfo(path).path());
      QFile out(path);
      if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) return "unwritten";
    }
    start();
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) return "never exposed";
    QQuickWidget* view = window_->quickWidget();
    const QImage frame = view->grabFramebuffer();
    if (frame.isNull() || frame.size() != view->size() * frame.devicePixelRatio()) {
      return "no first frame";
    }
    const ScreenArrangement& screen = window_->screenArrangement();
    const AppPreference& preference = window_->appPreference();
    std::array<int, 5> inputs{};
    LF_Midi_GetInDevices(static_cast<int>(inputs.size()), inputs.data());
    QStringList state;
    state << QStringLiteral("page %1 screen %2").arg(screen.easyPageNo()).arg(screen.ftMode())
          << QStringLiteral("window %1,%2 %3x%4")
                 .arg(window_->x())
                 .arg(window_->y())
                 .arg(view->width())
                 .arg(view->height())
          << QStringLiteral("palette %1,%2 %3")
                 .arg(screen.chordPaletteWindowX())
                 .arg(screen.chordPaletteWindowY())
                 .arg(screen.chordPaletteWindowWidth())
          << QStringLiteral("detail %1,%2 %3")
                 .arg(screen.detailEditWindowX())
                 .arg(screen.detailEditWindowY())
                 .arg(screen.detailEditWindowWidth())
          << QStringLiteral("style %1 KB, core %2")
                 .arg(preference.styleFileMaxSize())
                 .arg(gTavirelCore.getStySizeLimit())
          << QStringLiteral("delta times %1, core %2")
                 .arg(preference.maxSumDeltaTime())
                 .arg(gTavirelCore.getSumDeltaTimeLimit())
          << QStringLiteral("markers %1").arg(preference.displayMarkerIndex())
          << QStringLiteral("inputs %1 %2 %3 %4 %5")
                 .arg(inputs[0])
                 .arg(inputs[1])
                 .arg(inputs[2])
                 .arg(inputs[3])
                 .arg(inputs[4]);
    for (const QString& recent : window_->recentFilePaths()) state << "recent " + recent;
    return state.join('\n');
  }
};

TEST_P(HostileSettingsStart, ReachesTheFirstFrameAsASoundFileWould) {
  const QString expected = startFrom(GetParam().reference);
  EXPECT_EQ(startFrom(GetParam().file).toStdString(), expected.toStdString());
}

// Recent-file entries 1 to count, as the array stores them.
QByteArray recentEntries(int count) {
  QByteArray entries;
  for (int i = 1; i <= count; ++i) {
    entries += QByteArray::number(i) + "\\value=/songs/song" + QByteArray::number(i) + ".mid\n";
  }
  return entries;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileSettingsStart,
    testing::Values(
        // Below the first page the scene's page stack took a negative index and crashed.
        HostileSettingsCase{.name = "easy_page_minus_two",
                            .file = "[General]\ndbg_qml_easy_page_no=-2\n"},
        HostileSettingsCase{.name = "easy_page_past_the_last",
                            .file = "[General]\ndbg_qml_easy_page_no=4\n"},
        HostileSettingsCase{.name = "easy_page_not_a_number",
                            .file = "[General]\ndbg_qml_easy_page_no=two\n"},
        HostileSettingsCase{.name = "screen_mode_seven", .file = "[General]\ndbg_qml_ft_mode=7\n"},
        // A claimed size used to be read element by element, billions of them.
        HostileSettingsCase{.name = "recent_files_claiming_int_max",
                            .file = "[recent_filepath_array]\nsize=2147483647\n"},
        HostileSettingsCase{
            .name = "recent_files_beyond_the_ten_kept",
            .file = "[recent_filepath_array]\n" + recentEntries(12) + "size=2147483647\n",
            .reference = "[recent_filepath_array]\n" + recentEntries(10) + "size=10\n"},
        HostileSettingsCase{.name = "input_ports_claiming_int_max",
                            .file = "[inputPortArray]\n1\\value=Keyboard\nsize=2147483647\n",
                            .reference = "[inputPortArray]\n1\\value=Keyboard\nsize=1\n"},
        // Places and widths no display has used to overflow the fit's sums.
        HostileSettingsCase{.name = "window_at_int_max",
                            .file = "[General]\nsMainWindowX=2147483647\nsMainWindowY=2147483647\n"
                                    "sWidthEasy=2147483647\nsWidthEdit=2147483647\n"},
        HostileSettingsCase{.name = "window_at_int_min",
                            .file = "[General]\nsMainWindowX=-2147483648\n"
                                    "sMainWindowY=-2147483648\nsWidthEasy=-2147483648\n"
                                    "sWidthEdit=-2147483648\n"},
        HostileSettingsCase{.name = "separate_windows_at_the_int_limits",
                            .file = "[General]\nchordPaletteWindowX=2147483647\n"
                                    "chordPaletteWindowY=-2147483648\n"
                                    "chordPaletteWindowWidth=-2147483648\n"
                                    "detailEditWindowX=-2147483648\n"
                                    "detailEditWindowY=2147483647\n"
                                    "detailEditWindowWidth=2147483647\n"},
        HostileSettingsCase{.name = "style_size_limit_negative",
                            .file = "[General]\nstyleFileMaxSize=-5\n"},
        HostileSettingsCase{.name = "style_size_limit_beyond_the_settings_page",
                            .file = "[General]\nstyleFileMaxSize=2147483647\n"},
        HostileSettingsCase{.name = "delta_time_limit_negative",
                            .file = "[General]\nMaxSumDeltaTime=-1\n"},
        HostileSettingsCase{.name = "marker_display_nine",
                            .file = "[General]\ndisplayMarkerIndex=9\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
