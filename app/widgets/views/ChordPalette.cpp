/*
 * Passes picks on as signals and shows the chord set through slotChordRoot and slotChordType. A
 * root or type picked by the user does not change chordRoot or chordType, so the getters keep
 * returning what was last set.
 */
#include "app/widgets/views/ChordPalette.h"

#include <QCloseEvent>

ChordPalette::ChordPalette(QWidget* parent) : QWidget(parent, Qt::Tool), signalMapper(nullptr) {
  // Comes before setupUi so that the pictures are registered before the form's widgets are made.
  CKeyboardWidget::registerImages();
  setupUi(this);
  // A button's place in this list is its chord type number.
  typeButtons = {
      m_TypeButton_00, m_TypeButton_01, m_TypeButton_02, m_TypeButton_03, m_TypeButton_04,
      m_TypeButton_05, m_TypeButton_06, m_TypeButton_07, m_TypeButton_08, m_TypeButton_09,
      m_TypeButton_10, m_TypeButton_11, m_TypeButton_12, m_TypeButton_13, m_TypeButton_14,
      m_TypeButton_15, m_TypeButton_16, m_TypeButton_17, m_TypeButton_18, m_TypeButton_19,
      m_TypeButton_20, m_TypeButton_21, m_TypeButton_22, m_TypeButton_23, m_TypeButton_24,
      m_TypeButton_25, m_TypeButton_26, m_TypeButton_27, m_TypeButton_28, m_TypeButton_29,
      m_TypeButton_30, m_TypeButton_31, m_TypeButton_32, m_TypeButton_33, m_TypeButton_34};
  signalMapper = new QSignalMapper(this);
  for (int type = 0; type < kTypes; ++type) {
    COnOffButton* button = typeButtons[type];
    connect(button, &QAbstractButton::clicked, signalMapper, qOverload<>(&QSignalMapper::map));
    signalMapper->setMapping(button, type);
    // The pick is announced on press, before the release that checks the button.
    connect(button, &COnOffButton::signalsOfTriggered, this,
            [this, type] { emit signalsChordTypeSelected(type); });
  }
  connect(signalMapper, &QSignalMapper::mappedInt, this, &ChordPalette::tagButtonClicked);
  setWindowFlags(Qt::Tool);
  mKeyBoardWidget->setSelectedKey(chordRoot);
  update();
  // setChecked() emits neither clicked() nor the press signal, so showing a type from code is not
  // announced as a pick.
  typeButtons[chordType]->setChecked(true);
}

void ChordPalette::slotChordRootSelected(int inChordRoot) {
  emit signalsChordRootSelected(inChordRoot);
}

void ChordPalette::slotChordRoot(int root) {
  if (root < 0 || root >= kRoots) return;
  chordRoot = root;
  mKeyBoardWidget->setSelectedKey(root);
  update();
}

void ChordPalette::slotChordType(int type) {
  if (type < 0 || type >= kTypes) return;
  chordType = type;
  typeButtons[type]->setChecked(true);
}

void ChordPalette::tagButtonClicked(int) {}

// QWidget::close() is not virtual, so a call through a QWidget pointer still runs the original and
// reaches closeEvent.
bool ChordPalette::close() {
  return true;
}

void ChordPalette::closeEvent(QCloseEvent* event) {
  // Directly connected owners hear of the closing before the event is accepted, while the window
  // still exists.
  emit signalsClose();
  event->accept();
}
