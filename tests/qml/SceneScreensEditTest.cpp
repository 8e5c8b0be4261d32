#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSGRendererInterface>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

namespace {

constexpr double kScale = 0.8;
// Family colours by section type, and the section type of each section number.
const QColor kFamily[] = {QColor("#1fa89a"), QColor("#f07c22"), QColor("#f2b227"),
                          QColor("#3b82d9"), QColor("#8e5bd0")};
constexpr int kTypeOf[] = {1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, -1, 4, 4, 4, -1, -1, 3, -1, -1};

// Notes are the only light pixels of the note lanes; everything else there is dark or
// saturated.
bool isNotePixel(QRgb pixel) {
  return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 120;
}

// The edit screen over a real song, drawn by OpenGL on a virtual display and read by pixels.
class EditScreenTest : public qmltest::SceneWindowTest {
 protected:
  // Opens a song of the planetblupi package and shows it on the edit screen.
  void openOnEditScreen(const char* song) {
    if (!QFile::exists(song)) GTEST_SKIP() << "package planetblupi-music-midi missing";
    ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(song)}), 1);
    window_->screenArrangement().setEditScale(kScale);
    window_->screenArrangement().setFtMode(1);
    window_->resize(1600 * kScale + 40, 900 * kScale + 60);
  }

  QQuickItem* item(const QString& name) const {
    return qobject_cast<QQuickItem*>(
        findQuickItemByObjectName(window_->quickWidget()->rootObject(), name));
  }
  static QRect sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
  }
};

class SceneScreensEditTest : public EditScreenTest {
 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    if (windowIsUp()) openOnEditScreen("/usr/share/planetblupi/music/music003.mid");
  }
};

TEST_F(SceneScreensEditTest, NotesFillTheirTrackRowsAndLabelsStartAtTheirSections) {
  QQuickItem* lastTrack = item("pianoRollTrack15");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return lastTrack != nullptr && lastTrack->isVisible(); }, 3000));
  ASSERT_EQ(window_->positionConverter().zoom(), 0);
  const QVariantList levels = window_->pianoRollViewModel().noteCoordinateList();
  ASSERT_EQ(levels.size(), 9);
  const QVariantList tracks = levels[0].toList();
  // Note pixels per track row of a grab.
  auto notePixelsByRow = [&](const QImage& image) {
    std::vector<int> counts;
    for (int track = 0; track < 16; ++track) {
      QQuickItem* row = item(QStringLiteral("pianoRollTrack%1").arg(track));
      const QRect area = row != nullptr ? sceneRect(row).intersected(image.rect()) : QRect();
      int notePixels = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          notePixels += isNotePixel(image.pixel(x, y));
        }
      }
      counts.push_back(notePixels);
    }
    return counts;
  };
  auto matches = [&](const std::vector<int>& counts) {
    for (int track = 0; track < 16; ++track) {
      if ((counts[track] > 0) != !tracks[track].value<QList<int>>().isEmpty()) return false;
    }
    return true;
  };
  // The canvases paint on the frames after they are made; a grab may come before them.
  QImage image;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        return matches(notePixelsByRow(image));
      },
      5000));
  EXPECT_TRUE(testsupport::saveScreenshot(image, "edit-zoom0-opengl"));
  const std::vector<int> counts = notePixelsByRow(image);
  int rowsWithNotes = 0;
  for (int track = 0; track < 16; ++track) {
    const bool hasNotes = !tracks[track].value<QList<int>>().isEmpty();
    rowsWithNotes += hasNotes;
    EXPECT_EQ(counts[track] > 0, hasNotes)
        << "track " << track << ": " << counts[track] << " pixels";
  }
  EXPECT_GT(rowsWithNotes, 0);

  QQuickItem* contents = item("pianoRollContents");
  ASSERT_NE(contents, nullptr);
  const auto& sections = window_->sectionViewModel().sections();
  const QVariantList drawn = window_->sectionLabelViewModel().sectionInfoList();
  int checked = 0;
  for (int order = 0; order < drawn.size(); ++order) {
    const int section = drawn[order].toList()[4].toInt();
    QQuickItem* label = item(QStringLiteral("sectionLabel%1").arg(section));
    ASSERT_NE(label, nullptr) << section;
    const int startX =
        window_->positionConverter().timeToX(static_cast<int>(sections[section].startTick));
    const QPointF expected = contents->mapToScene(QPointF(std::max(startX, 1), 0));
    const QRect rect = sceneRect(label);
    EXPECT_LE(std::abs(rect.left() - expected.x()), 1.0) << "section " << section;
    // The colour is read where no label drawn later lies over this one.
    const QPoint probe(rect.left() + 4, rect.bottom() - 3);
    bool covered = false;
    for (int later = order + 1; later < drawn.size(); ++later) {
      QQuickItem* over =
          item(QStringLiteral("sectionLabel%1").arg(drawn[later].toList()[4].toInt()));
      covered = covered || (over != nullptr && sceneRect(over).contains(probe));
    }
    if (covered || kTypeOf[section] < 0) continue;
    EXPECT_EQ(QColor(image.pixel(probe)), kFamily[kTypeOf[section]]) << "section " << section;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace

namespace {

constexpr int kChord2 = 12;

bool nearColour(const QColor& a, const QColor& b, int tolerance = 2) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

// The part panel opened from the selected section's "+" and a part chosen in it: the channel's
// label takes the section's colour (its tile is drawn at 0.9 opacity); undo gives back what
// was under it.
TEST_F(SceneScreensEditTest, AnAssignedPartColoursItsLabelAndUndoClearsIt) {
  // Wide enough at the first zoom level for the slot's buttons.
  window_->sectionEditor().updateSectionArea(kMainA, 0, 40 * 1920);
  ASSERT_EQ(window_->undoStack().count(), 1);
  ASSERT_EQ(window_->sectionViewModel().selectedSectionId(), kMainA);
  // The first channel that may carry a part and carries none.
  const QVariantList parts = window_->sectionLabelViewModel().sectionPartList()[kMainA].toList();
  const QVariantList usable =
      window_->sectionLabelViewModel().sectionValidTrackList()[kMainA].toList();
  int channel = 0;
  while (channel < 16 && (usable[channel].toInt() != 1 || parts[channel].toInt() != 16)) {
    ++channel;
  }
  ASSERT_LT(channel, 16);
  QQuickItem* plus = item(QStringLiteral("partPlus0_%1").arg(channel));
  ASSERT_TRUE(QTest::qWaitFor([&] { return plus != nullptr && plus->isVisible(); }, 3000));
  QQuickItem* slot = item(QStringLiteral("partLabel0_%1").arg(channel));
  ASSERT_NE(slot, nullptr);
  const QPoint probe = sceneRect(slot).topLeft() + QPoint(3, 3);
  auto grab = [&] {
    return window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  };
  QImage image;
  // The lanes paint on the frames after they are made.
  QColor background;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        image = grab();
        const QColor now(image.pixel(probe));
        const bool steady = now == background;
        background = now;
        return steady && item("pianoRollTrack15") != nullptr;
      },
      5000));
  EXPECT_TRUE(testsupport::saveScreenshot(image, "parts-before"));

  QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, sceneRect(plus).center());
  ASSERT_TRUE(window_->partPanelViewModel().visible());
  QQuickItem* chord2 = item("partPannelButton12");
  ASSERT_NE(chord2, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chord2->isVisible(); }, 3000));
  QTest::qWait(100);
  EXPECT_TRUE(testsupport::saveScreenshot(grab(), "parts-panel"));
  QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, sceneRect(chord2).center());
  EXPECT_FALSE(window_->partPanelViewModel().visible());
  ASSERT_EQ(window_->undoStack().count(), 2);
  EXPECT_EQ(window_->sectionLabelViewModel().sectionPartList()[kMainA].toList()[channel].toInt(),
            kChord2);

  const QColor main = kFamily[1];
  const QColor tinted(qRound(main.red() * 0.9 + background.red() * 0.1),
                      qRound(main.green() * 0.9 + background.green() * 0.1),
                      qRound(main.blue() * 0.9 + background.blue() * 0.1));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = grab();
        return nearColour(QColor(image.pixel(probe)), tinted);
      },
      5000))
      << QColor(image.pixel(probe)).name().toStdString();
  EXPECT_TRUE(testsupport::saveScreenshot(image, "parts-assigned"));

  window_->undoStack().undo();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = grab();
        return QColor(image.pixel(probe)) == background;
      },
      5000))
      << QColor(image.pixel(probe)).name().toStdString();
  EXPECT_TRUE(testsupport::saveScreenshot(image, "parts-undone"));

  // Two variations: a Fill's panel takes only the rhythm parts; a press on another does nothing.
  constexpr int kFillAA = 4, kBass = 10;
  window_->screenArrangement().setVariMode(0);
  window_->partPanelViewModel().open(kFillAA, channel);
  QQuickItem* bass = item("partPannelButton10");
  QQuickItem* rhythm = item("partPannelButton9");
  ASSERT_NE(bass, nullptr);
  ASSERT_NE(rhythm, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bass->isVisible(); }, 3000));
  EXPECT_LT(bass->opacity(), 0.5);
  EXPECT_GT(rhythm->opacity(), 0.5);
  QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, sceneRect(bass).center());
  EXPECT_TRUE(window_->partPanelViewModel().visible());
  EXPECT_EQ(window_->undoStack().index(), 1);
  EXPECT_NE(window_->sectionLabelViewModel().sectionPartList()[kFillAA].toList()[channel].toInt(),
            kBass);
}

// The beat editor over the real song: its section columns in their family gradients (grey for
// a section the style lacks); a meter given to Main A there is recorded and shown in the
// toolbar. The key editor shows D minor (14) as "D" and "min".
TEST_F(SceneScreensEditTest, TheBeatAndKeyEditorsShowAndChangeTheSelectedSection) {
  constexpr int kIntroB = 9;
  window_->sectionEditor().selectSection(kIntroB);
  QQuickItem* beatText = item("sectionBeatText");
  ASSERT_TRUE(QTest::qWaitFor([&] { return beatText != nullptr && beatText->isVisible(); }, 3000));
  QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, sceneRect(beatText).center());
  QQuickItem* beatEditor = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (beatEditor = item("styleBeatEditor")) != nullptr && beatEditor->isVisible(); },
      3000));
  // All sections share 4/4, so the editor opens on "All"; per section the columns are live.
  QQuickItem* sectionMode = item("beatModeSection");
  ASSERT_NE(sectionMode, nullptr);
  QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, sceneRect(sectionMode).center());
  ASSERT_FALSE(window_->styleBeatEditorViewModel().isAllSection());
  QQuickItem* mainA = item("beatSectionColumn0");
  QQuickItem* introA = item("beatSectionColumn8");
  ASSERT_NE(mainA, nullptr);
  ASSERT_NE(introA, nullptr);
  // Half way down a column, left of its label: the middle of its gradient.
  auto middle = [](const QColor& a, const QColor& b) {
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
  };
  auto close = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
  };
  auto probeOf = [&](QQuickItem* column) {
    const QRect rect = sceneRect(column);
    return QPoint(rect.left() + 2, rect.center().y());
  };
  QImage image;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        return close(QColor(image.pixel(probeOf(mainA))),
                     middle(QColor("#f78752"), QColor("#691506"))) &&
               close(QColor(image.pixel(probeOf(introA))),
                     middle(QColor("#2b2b2b"), QColor("#111315")));
      },
      5000))
      << QColor(image.pixel(probeOf(mainA))).name().toStdString() << " "
      << QColor(image.pixel(probeOf(introA))).name().toStdString();
  EXPECT_TRUE(testsupport::saveScreenshot(image, "beat-editor"));

  QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, sceneRect(mainA).center());
  QMetaObject::invokeMethod(beatEditor, "setMeter", Q_ARG(QVariant, 3), Q_ARG(QVariant, 0));
  QQuickItem* ok = item("beatEditorOk");
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, sceneRect(ok).center());
  ASSERT_EQ(window_->undoStack().count(), 1);
  EXPECT_EQ(window_->sectionViewModel().selectedSectionId(), 0);
  EXPECT_EQ(window_->sectionViewModel().timeSigNumerator(), 3);
  EXPECT_EQ(beatText->property("text").toString(), "3/4");
  EXPECT_FALSE(window_->sectionViewModel().areAllBeatsEqual());

  window_->sectionEditor().editSetctionKeySignature(0, 2, false);
  QQuickItem* keyText = item("sectionKeyText");
  ASSERT_NE(keyText, nullptr);
  EXPECT_EQ(keyText->property("text").toString(), "Dmin");
  QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, sceneRect(keyText).center());
  QQuickItem* keyList = item("sectionKeyList");
  QQuickItem* modeList = item("sectionModeList");
  ASSERT_TRUE(QTest::qWaitFor([&] { return keyList != nullptr && keyList->isVisible(); }, 3000));
  EXPECT_EQ(keyList->property("currentText").toString(), "D");
  EXPECT_EQ(modeList->property("currentText").toString(), "min");
  QTest::qWait(100);
  EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(), "key-editor"));
}

// The key editor stays open while another section is picked on its label: it kept the lists
// of the section it opened on, so OK wrote Main A's D minor onto Main B. It shows the key of
// the section now selected, and OK keeps both sections' keys.
TEST_F(SceneScreensEditTest, TheKeyEditorFollowsTheSectionPickedUnderIt) {
  constexpr int kMainA = 0;
  constexpr int kMainB = 1;
  constexpr int kDMinor = 14;
  constexpr int kEMajor = 4;
  window_->sectionEditor().editSetctionKeySignature(kMainA, 2, false);
  window_->sectionEditor().editSetctionKeySignature(kMainB, kEMajor, true);
  window_->sectionEditor().selectSection(kMainA);
  QQuickItem* keyText = item("sectionKeyText");
  ASSERT_TRUE(QTest::qWaitFor([&] { return keyText != nullptr && keyText->isVisible(); }, 3000));
  QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, sceneRect(keyText).center());
  QQuickItem* keyList = item("sectionKeyList");
  QQuickItem* modeList = item("sectionModeList");
  ASSERT_TRUE(QTest::qWaitFor([&] { return keyList != nullptr && keyList->isVisible(); }, 3000));
  ASSERT_EQ(keyList->property("currentText").toString(), "D");

  // As the label's click selects it.
  window_->sectionEditor().selectSection(kMainB);
  EXPECT_EQ(keyList->property("currentText").toString(), "E");
  EXPECT_EQ(modeList->property("currentText").toString(), "maj");
  QQuickItem* ok = item("sectionKeyOk");
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, sceneRect(ok).center());
  EXPECT_FALSE(keyList->isVisible());
  EXPECT_EQ(gTavirelCore.getSecKeySig(kMainB), kEMajor);
  EXPECT_EQ(gTavirelCore.getSecKeySig(kMainA), kDMinor);
}

namespace {

constexpr int kPageWidth = PositionConverter::kViewWidth;
constexpr int kTopZoom = 8;
const QColor kTagColour("#2a2e35");

// Bar lines and numbers are the only grey marks on the ruler's dark ground; scaled down, a
// one-pixel line or a thin glyph comes out dimmer than its colour.
bool isInk(QRgb pixel) {
  return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 50;
}

// The edit screen over the 836-bar song of the planetblupi package, with the meters in the
// marker lane.
class SceneScreensZoomTest : public EditScreenTest {
 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    if (!windowIsUp()) return;
    openOnEditScreen("/usr/share/planetblupi/music/music000.mid");
    if (IsSkipped() || HasFatalFailure()) return;
    window_->markerViewModel().setMarkerDisplayType(MarkerViewModel::kTimeSignatures);
    window_->markerViewModel().update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("pianoRollTrack15") != nullptr; }, 3000));
    contents_ = item("pianoRollContents");
    view_ = item("pianoRollScrollView");
    ASSERT_NE(contents_, nullptr);
    ASSERT_NE(view_, nullptr);
  }

  // Presses "+" as the user does.
  void zoomInTo(int zoom) {
    while (converter().zoom() < zoom) {
      const int before = converter().zoom();
      QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {},
                        sceneRect(item("zoomIn")).center());
      ASSERT_EQ(converter().zoom(), before + 1);
    }
  }
  PositionConverter& converter() { return window_->positionConverter(); }
  int pageX() const { return qRound(view_->property("contentX").toDouble()); }
  // Scrolls through the screen arrangement so that the page starts at x.
  void scrollTo(int x) {
    const int range = converter().pianoRollWidth() - kPageWidth;
    window_->screenArrangement().setScrollPosition(static_cast<double>(x) / range);
    ASSERT_NEAR(pageX(), x, 1);
  }
  QImage grab() const {
    return window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
  // Scene x of a content x.
  int sceneX(int x) const { return qRound(contents_->mapToScene(QPointF(x, 0)).x()); }
  // Pixels of a kind inside the visible page over one item.
  int pixels(const QImage& image, const QQuickItem* over, bool (*kind)(QRgb)) const {
    const QRect area = sceneRect(over).intersected(sceneRect(view_)).intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) count += kind(image.pixel(x, y));
    }
    return count;
  }

  // What the page at pageX shows, read against the models: a track row has light pixels
  // exactly when notes reach into the page; every bar line in the page stands in the ruler
  // with its number; every tag and every section label starting in the page is drawn in its
  // colour. Returns the number of tags seen.
  int expectThePageDrawn(const char* screenshot) {
    const int left = pageX();
    const int right = left + kPageWidth;
    const int zoom = converter().zoom();
    std::vector<bool> hasNotes;
    for (int track = 0; track < 16; ++track) {
      hasNotes.push_back(
          !window_->pianoRollViewModel().pageNotes(zoom, track, left, right).isEmpty());
    }
    // The tiles paint on the frames after they are made or moved.
    QImage image;
    const bool painted = QTest::qWaitFor(
        [&] {
          image = grab();
          for (int track = 0; track < 16; ++track) {
            QQuickItem* row = item(QStringLiteral("pianoRollTrack%1").arg(track));
            if ((pixels(image, row, isNotePixel) > 0) != hasNotes[track]) return false;
          }
          return true;
        },
        5000);
    EXPECT_TRUE(testsupport::saveScreenshot(image, screenshot));
    EXPECT_TRUE(painted) << "note rows at page " << left;
    EXPECT_TRUE(std::find(hasNotes.begin(), hasNotes.end(), true) != hasNotes.end())
        << "a page without notes proves nothing";

    const QRect ruler = sceneRect(item("measureRuler"));
    int bars = 0;
    for (int bar = 0; bar < converter().measureCount(); ++bar) {
      const int x = converter().measureToX(bar);
      if (x < left || x >= right || bar % converter().measureStep() != 0) continue;
      ++bars;
      const int column = sceneX(x);
      EXPECT_TRUE(isInk(image.pixel(column - 1, ruler.top() + 2)) ||
                  isInk(image.pixel(column, ruler.top() + 2)) ||
                  isInk(image.pixel(column + 1, ruler.top() + 2)))
          << "bar line " << bar + 1;
      QQuickItem* number = item(QStringLiteral("rulerNumber%1").arg(bar));
      EXPECT_NE(number, nullptr) << "bar " << bar + 1;
      if (number == nullptr) continue;
      EXPECT_EQ(number->property("text").toString(), QString::number(bar + 1));
      EXPECT_GT(pixels(image, number, isInk), 0) << "number of bar " << bar + 1;
    }
    EXPECT_GT(bars, 0);

    const MarkerViewModel& markers = window_->markerViewModel();
    int tags = 0;
    for (int tag = 0; tag < markers.markerPositionList().size(); ++tag) {
      const int x = markers.markerPositionList()[tag];
      if (x < left || x + 8 >= right || !markers.markerVisibleList()[tag]) continue;
      ++tags;
      QQuickItem* drawn = item(QStringLiteral("markerTag%1").arg(tag));
      EXPECT_NE(drawn, nullptr) << markers.markerTextList()[tag].toStdString();
      if (drawn == nullptr) continue;
      const QPoint probe(sceneX(x) + 3, sceneRect(drawn).top() + 3);
      EXPECT_TRUE(nearColour(QColor(image.pixel(probe)), kTagColour, 6))
          << markers.markerTextList()[tag].toStdString() << " "
          << QColor(image.pixel(probe)).name().toStdString();
    }

    const auto& sections = window_->sectionViewModel().sections();
    for (int section = 0; section < 20; ++section) {
      const int x = converter().timeToX(static_cast<int>(sections[section].startTick));
      if (!sections[section].valid || kTypeOf[section] < 0 || x < left || x + 8 >= right) continue;
      QQuickItem* label = item(QStringLiteral("sectionLabel%1").arg(section));
      EXPECT_NE(label, nullptr) << section;
      if (label == nullptr) continue;
      const QRect rect = sceneRect(label);
      EXPECT_TRUE(nearColour(QColor(image.pixel(rect.left() + 4, rect.bottom() - 3)),
                             kFamily[kTypeOf[section]], 6))
          << "section " << section;
    }
    return tags;
  }

  QQuickItem* contents_ = nullptr;
  QQuickItem* view_ = nullptr;
};

// At the top step the first page, the page where the last section starts and the page of the
// song's last notes are drawn whole.
TEST_F(SceneScreensZoomTest, TheTopStepDrawsEveryPageOfALongSong) {
  zoomInTo(kTopZoom);
  ASSERT_GT(converter().pianoRollWidth(), 800 * kPageWidth);
  scrollTo(0);
  EXPECT_EQ(expectThePageDrawn("zoom-top-first-page"), 1) << "the song's one meter";

  int lastStart = 0;
  for (const auto& section : window_->sectionViewModel().sections()) {
    if (section.valid) lastStart = std::max(lastStart, static_cast<int>(section.startTick));
  }
  scrollTo(converter().timeToX(lastStart) - kPageWidth / 2);
  expectThePageDrawn("zoom-top-last-section");

  int lastNoteEnd = 0;
  for (const QVariant& track :
       window_->pianoRollViewModel().noteCoordinateList()[kTopZoom].toList()) {
    const QList<int> notes = track.value<QList<int>>();
    for (qsizetype i = 0; i + 3 < notes.size(); i += 4) {
      lastNoteEnd = std::max(lastNoteEnd, notes[i] + notes[i + 2]);
    }
  }
  scrollTo(lastNoteEnd - kPageWidth + kPageWidth / 8);
  expectThePageDrawn("zoom-top-last-notes");
}

// What the timeline builds follows the page, not the song's width at the zoom: at every step
// four canvases no wider than a page (two tiles of notes, two of ruler ticks), and no more
// items than at the first step, where the whole song is on the page, but for the numbers and
// lines of the second tile's bars (the ruler numbers at most 16 bars of a page).
TEST_F(SceneScreensZoomTest, WhatTheTimelineBuildsIsBoundedByThePage) {
  std::function<void(QQuickItem*, int&, std::vector<QQuickItem*>&)> walk =
      [&](QQuickItem* at, int& items, std::vector<QQuickItem*>& canvases) {
        ++items;
        if (QString(at->metaObject()->className()).contains("Canvas")) canvases.push_back(at);
        for (QQuickItem* child : at->childItems()) walk(child, items, canvases);
      };
  int itemsAtFirstStep = 0;
  for (int zoom = 0; zoom <= kTopZoom; ++zoom) {
    zoomInTo(zoom);
    for (int place : {0, 1}) {
      scrollTo(place * (converter().pianoRollWidth() - kPageWidth) / 2);
      int items = 0;
      std::vector<QQuickItem*> canvases;
      walk(contents_, items, canvases);
      EXPECT_EQ(canvases.size(), 4u) << "zoom " << zoom;
      for (QQuickItem* canvas : canvases) EXPECT_LE(canvas->width(), kPageWidth);
      if (zoom == 0) itemsAtFirstStep = items;
      EXPECT_LE(items, itemsAtFirstStep + 2 * 2 * 16) << "zoom " << zoom;
    }
  }
}

}  // namespace
