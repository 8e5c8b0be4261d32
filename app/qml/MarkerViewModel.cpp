/*
 * Builds the marker lane from the song's master info: update() empties the text, x and width
 * lists, refills them from the source the display type picks, derives the three flag lists and
 * only then emits. The lists are parallel, index i being the same tag in each, so append() extends
 * three together and updateFlags() has to follow the last append. A property setter replaces one
 * list alone and recomputes nothing; the next update() overwrites it.
 */
#include "app/qml/MarkerViewModel.h"

#include <array>

#include "app/playback/PlaybackCoreIF.h"
#include "app/playback/notifyingAssign.h"
#include "app/qml/LabelFont.h"
#include "app/qml/PositionConverter.h"
#include "core/model/nameTables.h"
#include "core/project/CInfoSmf.h"

namespace {

constexpr int kTagPixelSize = 12;
constexpr std::array<const char*, 8> kLetters = {"", "C", "D", "E", "F", "G", "A", "B"};
constexpr std::array<const char*, 7> kAccidentals = {"bbb", "bb", "b", "", "#", "##", "###"};
// Root codes from here up name no note.
constexpr u8 kFirstInvalidRoot = 112;
constexpr u8 kNoLetterBit = 0x08;

// The low three bits pick the letter and the high four the accidental: 0x31 gives C, 0x22 gives Db
// and 0x44 gives F#. Codes below 112 keep the upper part at 6 or less, the last entry of the
// accidental table.
QString chordNoteName(u8 code) {
  if ((code & kNoLetterBit) != 0 || code >= kFirstInvalidRoot) return {};
  return QString::fromLatin1(kLetters[code & 0x07]) + QString::fromLatin1(kAccidentals[code >> 4]);
}

}  // namespace

// The core and the converter are held by reference and must outlive this object.
MarkerViewModel::MarkerViewModel(PlaybackCoreIF& core, PositionConverter& converter,
                                 QObject* parent)
    : QObject(parent),
      core_(core),
      converter_(converter),
      labelFontMetrics_(labelFont(kTagPixelSize)) {}

void MarkerViewModel::setMarkerTextList(const QStringList& value) {
  notifyingAssign(this, markerTextList_, value, &MarkerViewModel::markerTextListChanged);
}

void MarkerViewModel::setMarkerPositionList(const QList<int>& value) {
  notifyingAssign(this, markerPositionList_, value, &MarkerViewModel::markerPositionListChanged);
}

void MarkerViewModel::setMarkerLengthList(const QList<int>& value) {
  notifyingAssign(this, markerLengthList_, value, &MarkerViewModel::markerLengthListChanged);
}

void MarkerViewModel::setMarkerCoveredList(const QList<bool>& value) {
  notifyingAssign(this, markerCoveredList_, value, &MarkerViewModel::markerCoveredListChanged);
}

void MarkerViewModel::setMarkerVisibleList(const QList<bool>& value) {
  notifyingAssign(this, markerVisibleList_, value, &MarkerViewModel::markerVisibleListChanged);
}

void MarkerViewModel::setMarkerSameVisibleList(const QList<bool>& value) {
  notifyingAssign(this, markerSameVisibleList_, value,
                  &MarkerViewModel::markerSameVisibleListChanged);
}

// Root 0x31 with bass 0x33 gives C, the type's suffix, then /E. The bass is compared by name, an
// unnamed bass adds no slash, and a type beyond the table adds no suffix.
QString MarkerViewModel::chordText(u8 root, u8 type, u8 bass) {
  const QString rootName = chordNoteName(root);
  QString text = rootName;
  if (type < chordTypeName.size()) text += QString::fromStdString(chordTypeName[type]);
  const QString bassName = chordNoteName(bass);
  if (!bassName.isEmpty() && bassName != rootName) text += QLatin1Char('/') + bassName;
  return text;
}

// Adding 0.5 before the cut rounds to the nearest whole number: 500000 gives 120, and 700000 gives
// 85.7, so 86.
int MarkerViewModel::tempoBpm(u64 microsecondsPerQuarter) {
  if (microsecondsPerQuarter == 0) return 0;
  return static_cast<int>(60000000.0 / static_cast<double>(microsecondsPerQuarter) + 0.5);
}

// The tick must fit an int, since it is narrowed on its way to timeToX. A text 40 pixels wide
// yields a tag of 65.
void MarkerViewModel::append(u64 tick, const QString& text) {
  markerTextList_.append(text);
  markerPositionList_.append(converter_.timeToX(static_cast<int>(tick)));
  markerLengthList_.append(labelFontMetrics_.horizontalAdvance(text) + kTagPadding);
}

void MarkerViewModel::update() {
  // The lists are changed directly and not through their setters, which would signal while the
  // others are still old.
  markerTextList_.clear();
  markerPositionList_.clear();
  markerLengthList_.clear();
  const CInfoSmf* info = core_.getInfoSmf();
  // Without song info the reference below binds to this local, so the switch needs no null checks.
  const tMasterInfo empty;
  const tMasterInfo& master = info != nullptr ? info->master : empty;
  switch (markerDisplayType_) {
    case kMarkers:
      for (const tAllMarker& marker : master.allMarker) {
        append(marker.time,
               QString::fromUtf8(marker.text.data(), static_cast<qsizetype>(marker.text.size())));
      }
      break;
    case kTimeSignatures:
      for (const tTS& ts : master.ts) {
        append(ts.time, QStringLiteral("%1/%2").arg(ts.numerator).arg(ts.denominator));
      }
      break;
    case kTempos:
      for (const tTempo& tempo : master.tempo) {
        append(tempo.time, QString::number(tempoBpm(tempo.tempo)));
      }
      break;
    case kChords:
      for (const tChord& chord : master.chord) {
        append(chord.time, chordText(chord.root, chord.type, chord.bassRoot));
      }
      break;
    // kNone and unknown types leave the lists empty, and the signals below still go out, which
    // clears the lane.
    default:
      break;
  }
  // Comes before the first signal, so a slot that reads any of the six lists finds them equally
  // long.
  updateFlags();
  emit markerTextListChanged();
  emit markerPositionListChanged();
  emit markerLengthListChanged();
  emit markerCoveredListChanged();
  emit markerVisibleListChanged();
  emit markerSameVisibleListChanged();
  emit markersChanged();
}

// Tags at x 10, 10 and 40 with widths 35, 45 and 30: the first is hidden because the second shares
// its x, the second is covered because 40 lies before 55, and the third stands free. The
// same-visible flags become false, true, false.
void MarkerViewModel::updateFlags() {
  const qsizetype count = markerPositionList_.size();
  markerCoveredList_ = QList<bool>(count, false);
  markerVisibleList_ = QList<bool>(count, true);
  markerSameVisibleList_ = QList<bool>(count, false);
  // Only neighbours are compared, so tags at one x must be adjacent to be recognised. The last tag
  // has no successor and keeps its defaults, visible and not covered.
  for (qsizetype i = 0; i + 1 < count; ++i) {
    const int x = markerPositionList_[i];
    const int next = markerPositionList_[i + 1];
    markerCoveredList_[i] = next < x + markerLengthList_[i];
    markerVisibleList_[i] = x != next;
  }
  // True for a visible tag that closes a run of tags at one x.
  for (qsizetype i = 1; i < count; ++i) {
    markerSameVisibleList_[i] = !markerVisibleList_[i - 1] && markerVisibleList_[i];
  }
}
