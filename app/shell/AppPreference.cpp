/*
 * Moves the preferences between the settings file, the fields the settings page binds to and the
 * conversion core. load() fills the fields and hands the core its two limits; the setters then
 * change fields only, and save() writes them back. The style size depends on the model mode as
 * well, so loadStyleFileMaxSize() can run on its own when only that has to be read again.
 */
#include "app/shell/AppPreference.h"

#include <algorithm>
#include <climits>

#include "app/playback/PlaybackCoreIF.h"
#include "app/playback/notifyingAssign.h"
#include "app/qml/MarkerViewModel.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/ModelModeIF.h"

namespace {

// These spellings are the names in the settings file; with one changed, load() no longer finds the
// value stored under the old name.
const QString kStyleFileMaxSize = QStringLiteral("styleFileMaxSize");
const QString kMaxSumDeltaTime = QStringLiteral("MaxSumDeltaTime");
const QString kOpenChordPallete = QStringLiteral("openChordPalleteAutomatically");
const QString kAllowDataToBeSent = QStringLiteral("allowDataToBeSent");
const QString kDisplayMarkerIndex = QStringLiteral("displayMarkerIndex");
const QString kUseSectionPartMarker = QStringLiteral("useSectionPartMarker");

constexpr int kDefaultStyleFileMaxSize = 128;

// A stored 16 becomes 32 and a stored 4000 becomes 1024.
int withinTheOfferedSizes(int kilobytes) {
  return std::clamp(kilobytes, AppPreference::kSmallestStyleFileMaxSize,
                    AppPreference::kLargestStyleFileMaxSize);
}

// Only a stored 1 reads as true.
void loadFlag(CalventoSettings& settings, const QString& key, bool& field) {
  int stored = 0;
  // A missing key or text that is no number leaves the field as it was, so on a first start the
  // member initialisers are the defaults; a stored 0 or 2 gives false.
  if (settings.getInt(key, &stored)) field = stored == 1;
}

}  // namespace

// Both pointers are borrowed and used unchecked by load() and save(), so they must be non-null and
// stay valid by then.
AppPreference::AppPreference(PlaybackCoreIF* core, ModelModeIF* modelMode, QObject* parent)
    : QObject(parent), core_(core), modelMode_(modelMode) {}

// Takes the value as given; the clamp, the core and the file wait for save().
void AppPreference::setStyleFileMaxSize(int value) {
  notifyingAssign(this, styleFileMaxSize_, value, &AppPreference::styleFileMaxSizeChanged);
}

void AppPreference::setOpenChordPalleteAutomatically(bool value) {
  notifyingAssign(this, openChordPalleteAutomatically_, value,
                  &AppPreference::openChordPalleteAutomaticallyChanged);
}

void AppPreference::setAllowDataToBeSent(bool value) {
  notifyingAssign(this, allowDataToBeSent_, value, &AppPreference::allowDataToBeSentChanged);
}

void AppPreference::setDisplayMarkerIndex(int value) {
  notifyingAssign(this, displayMarkerIndex_, value, &AppPreference::displayMarkerIndexChanged);
}

void AppPreference::setUseSectionPartMarker(bool value) {
  notifyingAssign(this, useSectionPartMarker_, value, &AppPreference::useSectionPartMarkerChanged);
}

void AppPreference::setIsMutableStyleFileMaxSize(bool value) {
  notifyingAssign(this, isMutableStyleFileMaxSize_, value,
                  &AppPreference::isMutableStyleFileMaxSizeChanged);
}

void AppPreference::loadStyleFileMaxSize() {
  // The fields are assigned directly and both signals sent afterwards, even for equal values, so a
  // handler of either one reads a matching pair.
  isMutableStyleFileMaxSize_ = modelMode_->isMutableStyleSizeLimit();
  if (isMutableStyleFileMaxSize_) {
    int stored = 0;
    styleFileMaxSize_ = CalventoSettings().getInt(kStyleFileMaxSize, &stored)
                            ? withinTheOfferedSizes(stored)
                            : kDefaultStyleFileMaxSize;
  } else {
    styleFileMaxSize_ = modelMode_->getStyleSizeLimit();
  }
  emit styleFileMaxSizeChanged();
  emit isMutableStyleFileMaxSizeChanged();
  // The core takes bytes: 128 KB goes out as 131072. The cast comes first so that the product is
  // computed in u64.
  core_->setStySizeLimit(static_cast<u64>(styleFileMaxSize_) * 1024);
}

void AppPreference::load() {
  loadStyleFileMaxSize();
  CalventoSettings settings;
  settings.getIntInRange(kMaxSumDeltaTime, 1, INT_MAX, &maxSumDeltaTime_);
  core_->setSumDeltaTimeLimit(static_cast<u64>(maxSumDeltaTime_));
  loadFlag(settings, kOpenChordPallete, openChordPalleteAutomatically_);
  loadFlag(settings, kAllowDataToBeSent, allowDataToBeSent_);
  loadFlag(settings, kUseSectionPartMarker, useSectionPartMarker_);
  settings.getIntInRange(kDisplayMarkerIndex, 0, MarkerViewModel::kChords, &displayMarkerIndex_);
}

void AppPreference::save() {
  CalventoSettings settings;
  // A fixed-limit mode keeps the user's own value stored for the next stay in the other mode.
  if (modelMode_->isMutableStyleSizeLimit()) {
    // Clamping before the other two lines gives the property, the core and the file one number: an
    // entered 2000 becomes 1024 in each, 1048576 bytes for the core.
    setStyleFileMaxSize(withinTheOfferedSizes(styleFileMaxSize_));
    core_->setStySizeLimit(static_cast<u64>(styleFileMaxSize_) * 1024);
    settings.setInt(kStyleFileMaxSize, styleFileMaxSize_);
  }
  settings.setInt(kMaxSumDeltaTime, maxSumDeltaTime_);
  settings.setInt(kOpenChordPallete, openChordPalleteAutomatically_ ? 1 : 0);
  settings.setInt(kAllowDataToBeSent, allowDataToBeSent_ ? 1 : 0);
  settings.setInt(kDisplayMarkerIndex, displayMarkerIndex_);
  settings.setInt(kUseSectionPartMarker, useSectionPartMarker_ ? 1 : 0);
  // These tell that a save ran, not that a value changed, and come last so that a handler finds
  // the new values in the settings.
  emit allowDataToBeSentSaved();
  emit displayMarkerIndexSaved();
  emit useSectionPartMarkerSaved();
}
