/*
 * Turns input on the form into one shared view, eight thresholds and a tick selection, and hands
 * copies of them to a list of surfaces that do the drawing. The zoom, shift and scroll slots all
 * end in setView, which clamps the view, moves the scroll bars and updates the surfaces. Dragging
 * snaps both ends through snapToTick, and section edits and play requests use the resulting range.
 * Surfaces are found by their place in the list, so createPainters has to run before anything that
 * calls painter. Layout is done in paintEvent, so geometry follows the dialog's size at the next
 * paint.
 */
#include "app/widgets/views/wavViewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/widgets/dialogs/dialogFonts.h"
#include "app/widgets/dialogs/dlgUpdateSec.h"
#include "app/widgets/views/chordText.h"
#include "app/widgets/views/wavPainter1D.h"
#include "app/widgets/views/wavPainter1D2.h"
#include "app/widgets/views/wavPainter1D3.h"
#include "app/widgets/views/wavPainter2D.h"
#include "app/widgets/views/wavPainterMetaText.h"
#include "app/widgets/views/wavPainterSelecter.h"
#include "app/widgets/views/wavPainterText.h"
#include "core/model/nameTables.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CInfoSmf.h"

// The resource macro declares its function at file scope, so it cannot be used in a namespace.
static void registerViewerImages() {
  Q_INIT_RESOURCE(waveViewerButtons);
  Q_INIT_RESOURCE(waveViewerImages);
}

namespace {

constexpr std::array<double, wavViewer::kThresholds> kDefaultThresholds = {0.7, 0.75, 0.8,  0.85,
                                                                           0.9, 0.95, 0.98, 0.99};
constexpr double kThresholdGap = 0.001;
// Offsets are measured in view widths or heights, so one press moves a fiftieth of a view, the
// size of one scroll-bar unit.
constexpr double kShiftStep = 0.02;
constexpr int kButtonFontPixels = 12;
constexpr int kSmallFontPixels = 9;
constexpr int kControlsWidth = 895;
constexpr int kArrowSize = 20;

// One of the four lanes: the builder of its items and its name.
struct Lane {
  std::vector<wavMetaItem> items;
  const char* name;
};

std::vector<wavMetaItem> barLineItems(const CInfoSmf& song) {
  std::vector<wavMetaItem> items;
  for (size_t i = 0; i < song.master.barLine.size(); ++i) {
    // Bars are named from 1, so the item at index 0 reads "1".
    items.push_back({static_cast<s64>(song.master.barLine[i]), std::to_string(i + 1)});
  }
  return items;
}

// The viewer names a slash chord by a trailing "/" alone, whatever its bass.
std::string viewerChordText(const tChord& chord) {
  tChord withoutBass = chord;
  withoutBass.bassRoot = kChordRootNone;
  std::string text = chordText(withoutBass).toStdString();
  if (chord.bassRoot != kChordRootNone) text += "/";
  return text;
}

std::vector<wavMetaItem> chordItems(const CInfoSmf& song) {
  std::vector<wavMetaItem> items;
  for (const tChord& chord : song.master.chord) {
    items.push_back({static_cast<s64>(chord.time), viewerChordText(chord)});
  }
  return items;
}

std::vector<wavMetaItem> markedChordItems(const CAnadInfo& analysis) {
  std::vector<wavMetaItem> items;
  for (const tMarkableChordEntry& entry : analysis.markableChord) {
    // Only the lowest bit of valueB decides the name; an entry without it still gets a line in the
    // lane, with an empty name.
    items.push_back({static_cast<s64>(entry.valueA), (entry.valueB & 1) != 0 ? "DT" : ""});
  }
  return items;
}

// The candidates a lane painter snaps to; none for the other surfaces.
std::vector<u64> snapCandidates(int painter, const CInfoSmf& song, const CAnadInfo& analysis) {
  std::vector<u64> ticks;
  switch (painter) {
    case wavViewer::kBarLineLane:
    case wavViewer::kBarLineLane + 1:
      return song.master.barLine;
    case wavViewer::kChordLane:
    case wavViewer::kChordLane + 1:
      for (const tChord& chord : song.master.chord) ticks.push_back(chord.time);
      break;
    case wavViewer::kChordProgLane:
    case wavViewer::kChordProgLane + 1:
      for (const tMarkableChordEntry& entry : analysis.markableChord) ticks.push_back(entry.valueA);
      break;
    case wavViewer::kSectionLane:
    case wavViewer::kSectionLane + 1:
      for (const CSecInfo& section : analysis.fabSec.sections) {
        ticks.push_back(section.timeS);
        ticks.push_back(section.timeE);
      }
      break;
    default:
      break;
  }
  return ticks;
}

// Zoom at least 1 and the offset within 0 .. zoom - 1, so no surface reads past its data.
std::pair<int, double> keptInRange(int zoom, double offset) {
  const int z = std::max(zoom, 1);
  return {z, std::clamp(offset, 0.0, static_cast<double>(z - 1))};
}

// offset / zoom is the view's start as a fraction of the whole, and keeping it fixed holds that
// edge in place: zoom 2 at offset 0.5 becomes zoom 4 at offset 1, both a quarter of the way in.
// The zoom stops at rows; with no rows it comes out as 0, which setView lifts back to 1.
std::pair<int, double> zoomedIn(int zoom, double offset, int rows) {
  const int z = std::min(2 * zoom, rows);
  return {z, z * (offset / zoom)};
}

// Halves the zoom around the view's start, rounding down, so zoom 3 goes straight to 1.
std::pair<int, double> zoomedOut(int zoom, double offset) {
  const int z = zoom < 2 ? 1 : zoom / 2;
  if (z == 1) return {1, 0.0};
  double off = offset / zoom * z;
  // The wider view must not run past the end: zoom 4 at offset 3 scales to zoom 2 at offset 1.5,
  // which would end at 2.5 views, so the offset is pulled back to 1.
  if (off + 1 >= z) off = z - 1;
  return {z, off};
}

double shiftedNext(int zoom, double offset) {
  const double off = offset + kShiftStep;
  // The last full view starts at zoom - 1, so at zoom 2 an offset of 0.99 moves to 1, not 1.01.
  return off >= zoom - 1 ? zoom - 1 : off;
}

}  // namespace

wavViewer::wavViewer(CInfoSmf* song, CAnadInfo* analysis, int horZoom, double horOffset, int y1Zoom,
                     double y1Offset, QObject* playReceiver, QWidget* parent)
    : QDialog(parent), mPlayReceiver(playReceiver), mSong(song), mAnalysis(analysis) {
  // Registered before setupUi, so that any image path the form uses can already be resolved.
  registerViewerImages();
  setupUi(this);
  // Clamped before createPainters, which passes these values to each surface's constructor.
  std::tie(mHorZoom, mHorOffset) = keptInRange(horZoom, horOffset);
  std::tie(mY1Zoom, mY1Offset) = keptInRange(y1Zoom, y1Offset);

  for (QPushButton* arrow : {mBtnHorZoomOut, mBtnHorZoomIn, mBtnHorViewNext, mBtnHorViewPrev,
                             mBtnY1ViewUp, mBtnY1ZoomIn, mBtnY1ZoomOut, mBtnY1ViewDown}) {
    setPixelFontSize(arrow, kButtonFontPixels);
    arrow->resize(kArrowSize, kArrowSize);
  }
  setPixelFontSize(mBtnBox, kButtonFontPixels);
  setPixelFontSize(mEditInfo, kSmallFontPixels);
  mWidgetCntrlContents->setFixedWidth(kControlsWidth);
  const std::array<QDoubleSpinBox*, kThresholds> boxes = {mSpnThresh1, mSpnThresh2, mSpnThresh3,
                                                          mSpnThresh4, mSpnThresh5, mSpnThresh6,
                                                          mSpnThresh7, mSpnThresh8};
  for (int k = 0; k < kThresholds; ++k) {
    setPixelFontSize(boxes[static_cast<size_t>(k)], kSmallFontPixels);
    boxes[static_cast<size_t>(k)]->move(10 + 70 * k, 10);
  }
  addActions({mActionSelectAll, mActionUndo, mActionRedo});

  createPainters();

  mThresh = kDefaultThresholds;
  // The colour map holds its own copy of the thresholds, so it has to be given each change;
  // changeThreshold does the same for single values.
  static_cast<wavPainter2D*>(painter(kMatrix))->mThresh = mThresh;
  // While mBusy is set, changeThreshold ignores whatever the boxes report as they are filled.
  mBusy = true;
  for (int k = 0; k < kThresholds; ++k) {
    boxes[static_cast<size_t>(k)]->setValue(mThresh[static_cast<size_t>(k)]);
  }
  mBusy = false;

  setView(mHorZoom, mY1Zoom, mHorOffset, mY1Offset);

  auto* update = new QAction(tr("Update Section"), this);
  connect(update, &QAction::triggered, this, &wavViewer::onUpdateSection);
  auto* clear = new QAction(tr("Clear Section"), this);
  connect(clear, &QAction::triggered, this, &wavViewer::onClearSection);
  mContextActions = {update, clear};

  if (mPlayReceiver != nullptr) {
    // Connecting by signature text lets the receiver be any QObject with a matching slot, but a
    // mismatch shows up only at run time. The stop signal is optional, hence the lookup before
    // connecting to it.
    connect(this, SIGNAL(signalToggledBtnPlay(bool, int, int)), mPlayReceiver,
            SLOT(onPlay(bool, int, int)));
    if (receiverCanStop()) connect(mPlayReceiver, SIGNAL(signalStop(bool)), this, SLOT(onStop()));
  }
}

bool wavViewer::receiverCanStop() const {
  return mPlayReceiver != nullptr &&
         mPlayReceiver->metaObject()->indexOfSignal("signalStop(bool)") >= 0;
}

wavViewer::~wavViewer() {
  // The override cursor belongs to the whole application, so it would outlive the window if it
  // were still set here.
  if (mCursorOverridden) QApplication::restoreOverrideCursor();
  // Deleting a child QObject also takes it off its parent, so neither the surfaces nor the actions
  // are deleted again when their parent goes.
  for (wavPainter* p : mPainters) delete p;
  for (QAction* action : mContextActions) delete action;
}

// The order of the push_back calls must match the Painter enum, because painter(index) and the
// static_casts on its result depend on it. It also sets the stacking: among sibling widgets the
// later one lies on top, so a lane's name is above its items and the selection band is above
// everything it overlaps.
void wavViewer::createPainters() {
  const s64 length = static_cast<s64>(mSong->master.songLength);
  const tAnalyzedCroma* croma = &mAnalysis->croma;
  const int hz = mHorZoom, yz = mY1Zoom;
  const double ho = mHorOffset, yo = mY1Offset;
  QWidget* frame = mFrameWav;
  mPainters.push_back(new wavPainter2D(croma, hz, ho, yz, yo, frame));
  mPainters.push_back(new wavPainter1D(croma, hz, ho, yz, yo, frame));
  mPainters.push_back(new wavPainter1D2(croma, hz, ho, yz, yo, frame));
  mPainters.push_back(new wavPainter1D3(croma, hz, ho, yz, yo, frame));
  const Lane lanes[] = {{barLineItems(*mSong), "bar line"},
                        {chordItems(*mSong), "chord"},
                        {markedChordItems(*mAnalysis), "chordProg"},
                        {sectionItems(), "section"}};
  for (const Lane& lane : lanes) {
    mPainters.push_back(new wavPainterMetaText(lane.items, length, hz, ho, yz, yo, frame));
    mPainters.push_back(new wavPainterText(tr(lane.name), length, hz, ho, yz, yo, frame));
  }
  mPainters.push_back(new wavPainterSelecter(length, hz, ho, yz, yo, frame));

  for (int i = 0; i < kPainterCount; ++i) {
    wavPainter* p = painter(i);
    if (i == kMatrix) {
      p->mForeColor = Qt::darkGray;
      p->mBackColor = Qt::white;
      p->mFrameColor = Qt::black;
    } else if (i < kBarLineLane) {
      p->mForeColor = Qt::black;
      p->mBackColor = Qt::white;
      p->mFrameColor = Qt::black;
    } else if (i == kSelection) {
      p->mForeColor = Qt::white;
      p->mBackColor = Qt::transparent;
      p->mFrameColor = Qt::transparent;
    } else if ((i - kBarLineLane) % 2 == 0) {
      p->mForeColor = Qt::darkMagenta;
      p->mBackColor = Qt::white;
      p->mFrameColor = Qt::transparent;
    } else {
      p->mForeColor = Qt::darkGray;
      p->mBackColor = Qt::transparent;
      p->mFrameColor = Qt::transparent;
    }
  }
}

// Each section gives two items, the named start and a nameless end. The end draws the closing line
// and also stops the section's name from being pinned at the left edge once the section has
// scrolled away.
std::vector<wavMetaItem> wavViewer::sectionItems() const {
  std::vector<wavMetaItem> items;
  for (const CSecInfo& section : mAnalysis->fabSec.sections) {
    items.push_back({static_cast<s64>(section.timeS), section.name});
    items.push_back({static_cast<s64>(section.timeE), ""});
  }
  return items;
}

void wavViewer::accept() {
  QDialog::accept();
}

void wavViewer::reject() {
  QDialog::reject();
}

void wavViewer::onSelectAll() {}

void wavViewer::onUndo() {}

void wavViewer::onRedo() {}

// The single place where the view changes. Arguments are clamped first, so callers may pass a zoom
// or offset that is out of range.
void wavViewer::setView(int horZoom, int y1Zoom, double horOffset, double y1Offset) {
  std::tie(mHorZoom, mHorOffset) = keptInRange(horZoom, horOffset);
  std::tie(mY1Zoom, mY1Offset) = keptInRange(y1Zoom, y1Offset);
  // Setting a bar makes it report a value, and taking that back would round the view: offset 0.03
  // becomes unit 1, which reads as 0.02. mBusy makes the scroll slots ignore these reports.
  mBusy = true;
  for (auto [bar, zoom, offset] : {std::make_tuple(mScrollBarX, mHorZoom, mHorOffset),
                                   std::make_tuple(mScrollBarY1, mY1Zoom, mY1Offset)}) {
    // The range is set before the value, since a bar limits its value to its current range. Zoom 4
    // gives 0 to 150 with a page of 50, and offset 1.5 sits at 75.
    bar->setRange(0, kScrollUnitsPerView * zoom - kScrollUnitsPerView);
    bar->setPageStep(kScrollUnitsPerView);
    bar->setValue(static_cast<int>(offset * kScrollUnitsPerView));
  }
  mBusy = false;
  // Surfaces draw from their own copies of the view, so all of them are updated together to stay
  // aligned.
  for (wavPainter* p : mPainters) {
    p->mHorZoom = mHorZoom;
    p->mHorOffset = mHorOffset;
    p->mY1Zoom = mY1Zoom;
    p->mY1Offset = mY1Offset;
  }
  update();
}

void wavViewer::releasedBtnHorViewPrev() {
  setView(mHorZoom, mY1Zoom, std::max(0.0, mHorOffset - kShiftStep), mY1Offset);
}

void wavViewer::releasedBtnHorViewNext() {
  setView(mHorZoom, mY1Zoom, shiftedNext(mHorZoom, mHorOffset), mY1Offset);
}

void wavViewer::releasedBtnHorZoomIn() {
  // The number of entries in groups64 caps the zoom on both axes, so a view never covers less than
  // one entry's share of the whole.
  const auto [zoom, offset] = zoomedIn(mHorZoom, mHorOffset, mAnalysis->croma.groups64.size());
  setView(zoom, mY1Zoom, offset, mY1Offset);
}

void wavViewer::releasedBtnHorZoomOut() {
  const auto [zoom, offset] = zoomedOut(mHorZoom, mHorOffset);
  setView(zoom, mY1Zoom, offset, mY1Offset);
}

void wavViewer::releasedBtnY1ViewUp() {
  setView(mHorZoom, mY1Zoom, mHorOffset, std::max(0.0, mY1Offset - kShiftStep));
}

void wavViewer::releasedBtnY1ViewDown() {
  setView(mHorZoom, mY1Zoom, mHorOffset, shiftedNext(mY1Zoom, mY1Offset));
}

void wavViewer::releasedBtnY1ZoomIn() {
  const auto [zoom, offset] = zoomedIn(mY1Zoom, mY1Offset, mAnalysis->croma.groups64.size());
  setView(mHorZoom, zoom, mHorOffset, offset);
}

void wavViewer::releasedBtnY1ZoomOut() {
  const auto [zoom, offset] = zoomedOut(mY1Zoom, mY1Offset);
  setView(mHorZoom, zoom, mHorOffset, offset);
}

void wavViewer::valueChangeScrollBarX(int val) {
  if (mBusy) return;
  // The inverse of the conversion in setView: value 75 at 50 units per view is offset 1.5.
  setView(mHorZoom, mY1Zoom, static_cast<double>(val) / kScrollUnitsPerView, mY1Offset);
}

void wavViewer::valueChangeScrollBarY1(int val) {
  if (mBusy) return;
  setView(mHorZoom, mY1Zoom, mHorOffset, static_cast<double>(val) / kScrollUnitsPerView);
}

// Keeps the thresholds ascending: a value that reaches a neighbour is put one step inside it.
void wavViewer::changeThreshold(int k, double value) {
  if (mBusy) return;
  // k counts from 1 and the array from 0, so the neighbours of stored are at k - 2 and k. With the
  // default thresholds, setting the third to 0.74 hits the second at 0.75 and stores 0.751;
  // setting the second to 0.85 hits the third at 0.8 and stores 0.799.
  double& stored = mThresh[static_cast<size_t>(k - 1)];
  stored = value;
  if (k > 1 && value <= mThresh[static_cast<size_t>(k - 2)]) {
    stored = mThresh[static_cast<size_t>(k - 2)] + kThresholdGap;
  }
  if (k < kThresholds && value >= mThresh[static_cast<size_t>(k)]) {
    stored = mThresh[static_cast<size_t>(k)] - kThresholdGap;
  }
  if (stored != value) {
    mBusy = true;
    // The box is looked up by object name, so the form's boxes must keep the names mSpnThresh1 to
    // mSpnThresh8. It is written only when the value was corrected, and under mBusy so that the
    // write does not start another change.
    findChild<QDoubleSpinBox*>(QString("mSpnThresh%1").arg(k))->setValue(stored);
    mBusy = false;
  }
  static_cast<wavPainter2D*>(painter(kMatrix))->mThresh[static_cast<size_t>(k - 1)] = stored;
  update();
}

void wavViewer::setPaintersRefresh(bool on) {
  for (wavPainter* p : mPainters) p->mRefresh = on;
}

void wavViewer::showSelectionInfo() {
  mEditInfo->setText(mInfoText);
}

void wavViewer::paintEvent(QPaintEvent*) {
  const std::array<double, 4> view = {static_cast<double>(mHorZoom), mHorOffset,
                                      static_cast<double>(mY1Zoom), mY1Offset};
  // A changed size or view asks every surface to refresh; mRefreshAll also starts out true, which
  // covers the first paint. The flag is passed on and then cleared, so a later paint with nothing
  // changed passes false.
  if (rect() != mLastRect || view != mLastView) mRefreshAll = true;
  setPaintersRefresh(mRefreshAll);
  mRefreshAll = false;
  mLastRect = rect();
  mLastView = view;
  layoutControls();
  showSelectionInfo();
}

// Every division truncates toward zero; the surfaces are inset in the frame by the frame's own
// position in the dialog.
void wavViewer::layoutControls() {
  const int w = width(), h = height();
  mFrameWav->resize(w - 40, h - 129);
  const int fx = mFrameWav->x(), fy = mFrameWav->y();
  const int fw = mFrameWav->width(), fh = mFrameWav->height();
  const int left = 7 * (fw - 20) / 8, right = (fw - 20) / 8;
  const int above = 6 * fh / 8;
  const int upper = 3 * (above - 20) / 4, lower = (above - 20) / 4;
  const int lanesTop = 6 * (fh - 20) / 8, laneHeight = ((fh - 20) / 4) / 4;
  const auto place = [this](int index, int x1, int y1, int x2, int y2) {
    painter(index)->setGeometry(QRect(QPoint(x1, y1), QPoint(x2, y2)));
  };
  place(kMatrix, fx, fy, fx + left - 6, fy + upper - 6);
  place(kRowMeans, fx, fy + upper, fx + left - 6, fy + upper + lower - 6);
  place(kProfile2, fx + left, fy, fx + left + right - 6, fy + upper - 6);
  place(kProfile1, fx + left, fy + upper, fx + left + right - 6, fy + upper + lower - 6);
  for (int k = 0; k < 4; ++k) {
    const int top = fy + lanesTop + k * laneHeight;
    // Items and name share one rectangle, which puts the name over the lane it belongs to.
    place(kBarLineLane + 2 * k, fx, top, fx + left - 6, top + laneHeight - 4);
    place(kBarLineLane + 2 * k + 1, fx, top, fx + left - 6, top + laneHeight - 4);
  }
  // The band has the same left edge and width as the matrix and the lanes, so a tick falls on the
  // same x in all of them. It reaches down over the lanes but leaves the profiles on the right
  // uncovered.
  place(kSelection, fx, fy, fx + left - 6, fy + fh - 21);

  mScrollBarX->setGeometry(12, h - 119, w - 100, 16);
  const int horizontalX[] = {w - 90, w - 70, w - 50, w - 30};
  QPushButton* horizontal[] = {mBtnHorViewPrev, mBtnHorZoomIn, mBtnHorZoomOut, mBtnHorViewNext};
  for (int k = 0; k < 4; ++k) horizontal[k]->move(horizontalX[k], h - 120);
  mScrollBarY1->setGeometry(w - 30, 10, 16, h - 250);
  QPushButton* vertical[] = {mBtnY1ViewUp, mBtnY1ZoomIn, mBtnY1ZoomOut, mBtnY1ViewDown};
  for (int k = 0; k < 4; ++k) vertical[k]->move(w - 30, h - 240 + 20 * k);
  mWidgetCntrl->setGeometry(10, h - 90, w - 20, 51);
  mBtnBox->move(w - 170, h - 35);
  mEditInfo->setGeometry(10, h - 30, w - 210, 20);
}

// Gives the lowest index whose surface contains p, or -1. The selection band overlaps the matrix,
// the row means and the lanes but comes last, so it is found only in the gaps between them, and a
// lane's items are found before its name. Geometry is relative to the frame and p to the dialog,
// hence the shift; points on a surface's border do not count.
int wavViewer::findPainterAt(QPoint p) const {
  for (int i = 0; i < static_cast<int>(mPainters.size()); ++i) {
    const QRect r = painter(i)->geometry().translated(mFrameWav->pos());
    if (r.left() < p.x() && p.x() < r.right() && r.top() < p.y() && p.y() < r.bottom()) return i;
  }
  return -1;
}

// The tick under p snaps to the nearest item of the lane it lies in; a tie goes to the later
// item, and past the last item the song's last tick competes too.
int wavViewer::snapToTick(QPoint p) const {
  const s64 length = static_cast<s64>(mSong->master.songLength);
  if (length <= 0) return 0;
  const int k = findPainterAt(p);
  const std::vector<u64> candidates = snapCandidates(k, *mSong, *mAnalysis);
  // Outside the lanes, or in a lane without items, the selection band does the conversion and the
  // tick is returned unsnapped. This also covers k = -1, which must not reach painter.
  const wavPainter* under = painter(candidates.empty() ? kSelection : k);
  const s64 t = under->xToIndex(p.x() - under->x() - mFrameWav->x(), true);
  if (candidates.empty()) return static_cast<int>(t);
  const s64 first = static_cast<s64>(candidates.front());
  // Before the first item, tick 0 competes with it: with a first item at 480, tick 100 goes to 0.
  // Tick 300 passes this test and ends at 480, because its distance to the earlier item is then
  // negative and wins below.
  if (first > t && first - t > t) return 0;
  for (size_t i = 1; i < candidates.size(); ++i) {
    const s64 later = static_cast<s64>(candidates[i]);
    if (later <= t) continue;
    const s64 earlier = static_cast<s64>(candidates[i - 1]);
    // With items at 0 and 1920, tick 959 gives 0, while 960 is a tie and gives 1920.
    return static_cast<int>(t - earlier < later - t ? earlier : later);
  }
  const s64 last = static_cast<s64>(candidates.back());
  // In a song of 7680 ticks whose last item is at 5760, tick 7000 is 1240 past the item but 679
  // before the last tick, so it goes to 7679.
  return static_cast<int>(t - last < (length - 1) - t ? last : length - 1);
}

void wavViewer::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (!mFrameWav->geometry().contains(p)) return;
  // Kept as the fixed end of a drag; the initial x of -1 means that no left press has happened
  // yet.
  if (event->button() == Qt::LeftButton) mPressPos = p;
  const QRect frame = mFrameWav->geometry();
  const int rows = static_cast<int>(mAnalysis->croma.groups64.size());
  const int x =
      static_cast<int>((static_cast<double>(p.x() - frame.left()) / frame.width() + mHorOffset) *
                       (rows + 2) / mHorZoom);
  // Measured from the frame's bottom edge upward, since row 0 is at the bottom.
  const int y =
      static_cast<int>((static_cast<double>(frame.top() + frame.height() - p.y()) / frame.height() +
                        mY1Zoom - 1 - mY1Offset) *
                       rows / mY1Zoom);
  // The third and fourth numbers split x into groups of 8 and pairs within them, both counted from
  // 1: x = 13 gives 2 and 3. The text reaches the form at the next paint, through
  // showSelectionInfo.
  mInfoText =
      QString("[ %1 , %2 ] - ( %3 : %4 : 0 )").arg(x).arg(y).arg(x / 8 + 1).arg((x % 8) / 2 + 1);
}

void wavViewer::mouseReleaseEvent(QMouseEvent*) {}

void wavViewer::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) != 0) {
    if (p.x() >= 0 && p.x() <= mFrameWav->width() && p.y() >= 0 && p.y() <= mFrameWav->height()) {
      mSelEnd = snapToTick(p);
      // The start is snapped anew from the press point on each move, because the swap below may
      // have exchanged the ends last time. Dragging left from 1920 to 480 stores 480 to 1920, and
      // the next move still starts from 1920.
      if (mPressPos.x() != -1) mSelStart = snapToTick(mPressPos);
      if (mSelEnd < mSelStart) std::swap(mSelStart, mSelEnd);
      auto* band = static_cast<wavPainterSelecter*>(painter(kSelection));
      band->mSelStart = mSelStart;
      band->mSelEnd = mSelEnd;
      band->mSelVisible = true;
    }
  } else {
    updatePointerCursor(p);
  }
  update();
}

// With Shift held the pointer shows which end of the selection a drag from here would move.
void wavViewer::updatePointerCursor(QPoint p) {
  if ((mModifiers & Qt::ShiftModifier) == 0) {
    if (mCursorOverridden) QApplication::restoreOverrideCursor();
    mCursorOverridden = false;
    return;
  }
  const wavPainter* band = painter(kSelection);
  const int tick = band->xToIndex(p.x() - band->x() - mFrameWav->x(), true);
  QCursor cursor(Qt::SizeHorCursor);
  if (tick < mSelStart) cursor = QCursor(QPixmap(":/img/mouse_left_arrow.png"));
  if (tick > mSelEnd) cursor = QCursor(QPixmap(":/img/mouse_right_arrow.png"));
  if (mCursorOverridden) {
    QApplication::changeOverrideCursor(cursor);
  } else {
    QApplication::setOverrideCursor(cursor);
  }
  mCursorOverridden = true;
}

void wavViewer::keyPressEvent(QKeyEvent* event) {
  // Stored for updatePointerCursor, which runs on mouse moves. The event still goes to QDialog, so
  // its own keys such as Escape keep working.
  mModifiers = event->modifiers();
  QDialog::keyPressEvent(event);
}

void wavViewer::keyReleaseEvent(QKeyEvent* event) {
  mModifiers = event->modifiers();
  QDialog::keyReleaseEvent(event);
}

void wavViewer::closeEvent(QCloseEvent* event) {
  reject();
  event->accept();
}

void wavViewer::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu;
  // The menu does not take ownership of these actions, so they outlast it and serve the next menu
  // too.
  for (QAction* action : mContextActions) menu.addAction(action);
  menu.exec(event->globalPos());
}

int wavViewer::askSectionNumber() const {
  dlgUpdateSec dialog;
  if (dialog.exec() != QDialog::Accepted) return -1;
  // The box's index is used directly as the section number, so its entries must be in the order of
  // sectionName. With nothing chosen the index is -1 and fails the range check.
  const int no = dialog.cmbSec1->currentIndex();
  return no >= 0 && no < static_cast<int>(sectionName.size()) ? no : -1;
}

void wavViewer::onUpdateSection() {
  const int no = askSectionNumber();
  if (no >= 0) updateSection(no);
}

void wavViewer::onClearSection() {
  const int no = askSectionNumber();
  if (no >= 0) clearSection(no);
}

long wavViewer::updateSection(int no) {
  CFabricateSec& style = mAnalysis->fabSec;
  // no is a section number and index a position in the style's list; the two must not be mixed. A
  // negative index means the section is not there yet, and it is appended only if no has an entry
  // in sectionName.
  const int index = style.getSectionIndex(no);
  if (index >= 0) {
    style.setTimeS(index, static_cast<u64>(mSelStart));
    style.setTimeE(index, static_cast<u64>(mSelEnd));
  } else if (no >= 0 && no < static_cast<int>(sectionName.size())) {
    CSecInfo section;
    section.name = sectionName[static_cast<size_t>(no)];
    section.timeS = static_cast<u64>(mSelStart);
    section.timeE = static_cast<u64>(mSelEnd);
    style.pushSection(section);
  }
  // The lane holds its own copy of the items, so it is refilled after the sections change and
  // before the repaint.
  onUpdateContents();
  update();
  return 0;
}

long wavViewer::clearSection(int no) {
  mAnalysis->fabSec.clearSectionByNo(no);
  onUpdateContents();
  update();
  return 0;
}

void wavViewer::onUpdateContents() {
  // Guards the painter call below against a list that does not yet reach the section lane.
  if (static_cast<int>(mPainters.size()) <= kSectionLane) return;
  static_cast<wavPainterMetaText*>(painter(kSectionLane))->setItems(sectionItems());
}

void wavViewer::toggledBtnPlay(bool playStop) {
  emit signalToggledBtnPlay(playStop, mSelStart, mSelEnd);
}

// The receiver's stop must not come back while the button is unchecked here.
void wavViewer::onStop() {
  const bool linked = receiverCanStop();
  if (linked) disconnect(mPlayReceiver, SIGNAL(signalStop(bool)), this, SLOT(onStop()));
  // Unchecking can reach the receiver's onPlay through toggledBtnPlay, and a signalStop sent in
  // answer would enter this slot again; the link is therefore cut before this line and restored
  // after it.
  mBtnPlay->setChecked(false);
  if (linked) connect(mPlayReceiver, SIGNAL(signalStop(bool)), this, SLOT(onStop()));
}
