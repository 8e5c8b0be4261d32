/*
 * Checks how the application preferences read, bound, save and pass on their values, the style
 * size limit above all. Each test writes settings to a file in Qt's test location, loads a
 * preference object over a fake playback core and a fake mode, then looks at the getters, at the
 * limits the core recorded and at the file. Sizes are kept in KB and reach the core in bytes. The
 * last test puts the real conversion core and mode manager behind the preferences instead, to show
 * that the limit follows a change of mode once it is loaded again.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QVariant>
#include <string>

#include "app/playback/TavirelPlaybackCore.h"
#include "app/shell/AppPreference.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/ModelModeIF.h"
#include "app/shell/ModelModeOfManager.h"
#include "app/shell/internal/settingsIniValues.h"
#include "core/convert/TRAModelMode.h"
#include "core/convert/TRBModelMode.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "tests/support/FakePlayerHost.h"

namespace {

// TRB lets the user choose the size limit; TRA has its own 50 KB.
class FakeModelMode : public ModelModeIF {
 public:
  bool isMutableStyleSizeLimit() override { return trb; }
  // The -1 goes with a limit the user may choose: it never shows up as a size, since loads in that
  // mode give the stored value or 128.
  int getStyleSizeLimit() override { return trb ? -1 : 50; }
  // Tests flip this between loads to change mode; the preference sees the change at its next load.
  bool trb = true;
};

class AppPreferenceTest : public testing::Test {
 protected:
  // Test mode must be on before the path is asked for, because the settings path follows Qt's data
  // location; the other order would remove the file in the user's real one.
  void SetUp() override {
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(CalventoSettings::settingsFilePath());
  }
  void TearDown() override { QFile::remove(CalventoSettings::settingsFilePath()); }
  static void store(const QString& key, int value) { CalventoSettings().setInt(key, value); }
  // Reads the file itself rather than the preference, so a test sees what was really saved. A file
  // that is missing or cannot be parsed gives an empty list.
  static QStringList storedKeys() {
    QFile file(CalventoSettings::settingsFilePath());
    return file.open(QIODevice::ReadOnly)
               ? settingsIniValues(file.readAll(), CalventoSettings::kMaxWrittenBytes)
                     .value_or(SettingsValues())
                     .keys()
               : QStringList();
  }

  testsupport::FakePlaybackCore core_;
  FakeModelMode mode_;
  // Declared after the two fakes it points to, so they are built before it and destroyed after it.
  AppPreference preference_{&core_, &mode_};
};

TEST_F(AppPreferenceTest, FirstStartGivesTheDefaultsAndTheModesLimit) {
  preference_.load();
  EXPECT_EQ(preference_.styleFileMaxSize(), 128);
  EXPECT_TRUE(preference_.isMutableStyleFileMaxSize());
  // Comparing the whole list also proves that one load hands the limit over exactly once.
  EXPECT_EQ(core_.sizeLimits, std::vector<u64>{128 * 1024});
  EXPECT_EQ(core_.deltaTimeLimits, std::vector<u64>{6912000});
  EXPECT_TRUE(preference_.openChordPalleteAutomatically());
  EXPECT_TRUE(preference_.allowDataToBeSent());
  EXPECT_FALSE(preference_.useSectionPartMarker());
  EXPECT_EQ(preference_.displayMarkerIndex(), 0);

  mode_.trb = false;
  int sizeSignals = 0;
  QObject::connect(&preference_, &AppPreference::styleFileMaxSizeChanged, [&] { ++sizeSignals; });
  preference_.load();
  EXPECT_EQ(preference_.styleFileMaxSize(), 50);
  EXPECT_FALSE(preference_.isMutableStyleFileMaxSize());
  EXPECT_EQ(core_.sizeLimits.back(), 50u * 1024);
  preference_.loadStyleFileMaxSize();
  // One signal comes from load() and one from loadStyleFileMaxSize(), though the size was 50 both
  // times.
  EXPECT_EQ(sizeSignals, 2);  // signalled on every load, changed or not
}

TEST_F(AppPreferenceTest, StoredValuesAreReadAsTheSettingsPageLeftThem) {
  // A stored 2 reads as false, so a nonzero number is not enough to switch this on.
  store("openChordPalleteAutomatically", 2);
  store("allowDataToBeSent", 0);
  store("useSectionPartMarker", 1);
  store("displayMarkerIndex", 3);
  store("MaxSumDeltaTime", 1000);
  store("styleFileMaxSize", 256);
  preference_.load();
  EXPECT_FALSE(preference_.openChordPalleteAutomatically());
  EXPECT_FALSE(preference_.allowDataToBeSent());
  EXPECT_TRUE(preference_.useSectionPartMarker());
  EXPECT_EQ(preference_.displayMarkerIndex(), 3);
  EXPECT_EQ(core_.deltaTimeLimits.back(), 1000u);
  EXPECT_EQ(preference_.styleFileMaxSize(), 256);

  // A stay in TRA shows its own limit; back in TRB the user's value returns.
  mode_.trb = false;
  // The stored 256 stays in the file during the stay in TRA, which is why loading again in TRB can
  // bring it back.
  preference_.loadStyleFileMaxSize();
  EXPECT_EQ(preference_.styleFileMaxSize(), 50);
  mode_.trb = true;
  preference_.loadStyleFileMaxSize();
  EXPECT_EQ(preference_.styleFileMaxSize(), 256);
}

TEST_F(AppPreferenceTest, SavingInAFixedLimitModeKeepsTheUsersSizeLimit) {
  mode_.trb = false;
  preference_.load();
  preference_.setDisplayMarkerIndex(7);
  int saved = 0;
  QObject::connect(&preference_, &AppPreference::displayMarkerIndexSaved, [&] { ++saved; });
  preference_.save();
  EXPECT_EQ(saved, 1);
  // The size key is absent: had the save written TRA's 50, it would have become the user's choice
  // in TRB. The list comparison depends on order, and the capital M sorts before the small
  // letters.
  EXPECT_EQ(storedKeys(), (QStringList{"MaxSumDeltaTime", "allowDataToBeSent", "displayMarkerIndex",
                                       "openChordPalleteAutomatically", "useSectionPartMarker"}));
  int marker = 0;
  EXPECT_TRUE(CalventoSettings().getInt("displayMarkerIndex", &marker));
  EXPECT_EQ(marker, 7);
  EXPECT_EQ(core_.sizeLimits.size(), 1u);  // only load handed the limit over

  mode_.trb = true;
  preference_.loadStyleFileMaxSize();
  preference_.setStyleFileMaxSize(300);
  preference_.save();
  EXPECT_EQ(core_.sizeLimits.back(), 300u * 1024);
  EXPECT_TRUE(storedKeys().contains("styleFileMaxSize"));
}

// The settings page offers 32 to 1024 KB; a value stored by an older version or by hand used to
// reach the core as it stood, from 1 KB up.
struct StoredSize {
  const char* name;
  QVariant stored;
  // The KB expected after loading; text that is no number falls back to the default 128, not to
  // the nearer bound.
  int shown;
};

class StoredSizeTest : public AppPreferenceTest, public testing::WithParamInterface<StoredSize> {};

TEST_P(StoredSizeTest, IsBroughtIntoTheOfferedRange) {
  // Stored as text so that numbers and "big" take the same road into the file.
  CalventoSettings().setString("styleFileMaxSize", GetParam().stored.toString());
  preference_.load();
  EXPECT_EQ(preference_.styleFileMaxSize(), GetParam().shown);
  // The core must get the bounded size too: a stored -50 is shown as 32 and arrives as 32768
  // bytes.
  EXPECT_EQ(core_.sizeLimits.back(), static_cast<u64>(GetParam().shown) * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, StoredSizeTest,
    testing::Values(StoredSize{.name = "BelowTheRange", .stored = 1, .shown = 32},
                    StoredSize{.name = "Negative", .stored = -50, .shown = 32},
                    StoredSize{.name = "Smallest", .stored = 32, .shown = 32},
                    StoredSize{.name = "Largest", .stored = 1024, .shown = 1024},
                    StoredSize{.name = "AboveTheRange", .stored = 100000, .shown = 1024},
                    StoredSize{.name = "NoNumber", .stored = "big", .shown = 128}),
    [](const auto& info) { return std::string(info.param.name); });

// The bound holds for values set in the session as well: 4096 becomes 1024 in the getter, in the
// file and, as 1048576 bytes, in the core.
TEST_F(AppPreferenceTest, ASizeOutsideTheRangeIsSavedInsideIt) {
  preference_.load();
  preference_.setStyleFileMaxSize(4096);
  preference_.save();
  EXPECT_EQ(preference_.styleFileMaxSize(), 1024);
  EXPECT_EQ(core_.sizeLimits.back(), 1024u * 1024);
  int stored = 0;
  EXPECT_TRUE(CalventoSettings().getInt("styleFileMaxSize", &stored));
  EXPECT_EQ(stored, 1024);
}

}  // namespace

namespace {

// The real facade and model-mode manager behind the preferences.
TEST_F(AppPreferenceTest, LimitsReachTheConversionFacadeOfTheCurrentMode) {
  TavirelCore core;
  TavirelPlaybackCore playbackCore(core);
  TRAModelMode tra;
  TRBModelMode trb;
  modelModeMngr modes(&core, {&tra, &trb});
  ModelModeOfManager currentMode(modes);
  // The fixture's own preference stays unused here; the fixture supplies only the empty settings
  // file and store().
  AppPreference preference(&playbackCore, &currentMode);

  // TRB has to be in force before the load, or the stored 200 would give way to TRA's fixed limit.
  ASSERT_EQ(modes.changeModelMode(kModelModeTrb), kOk);
  store("styleFileMaxSize", 200);
  store("MaxSumDeltaTime", 5000000);
  preference.load();
  EXPECT_EQ(core.getStySizeLimit(), 200u * 1024);
  EXPECT_EQ(core.getSumDeltaTimeLimit(), 5000000u);

  ASSERT_EQ(modes.changeModelMode(kModelModeTra), kOk);
  // The limit is loaded again after the mode change, and the core then holds 50 * 1024 = 51200
  // bytes in place of 204800.
  preference.loadStyleFileMaxSize();
  EXPECT_EQ(preference.styleFileMaxSize(), 50);
  EXPECT_EQ(core.getStySizeLimit(), 50u * 1024);
}

}  // namespace
