#pragma once

// The widgets of the main window's form that the widget controller drives; the main window
// fills it from its form, so this folder never includes that form.

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include "app/widgets/views/WClickedLabel.h"
#include "app/widgets/views/WSyncScrollBox.h"

struct mainUiWidgets {
  WSyncScrollBox* syncScrollBox = nullptr;
  QComboBox* cmbSec = nullptr;
  QTableView* tblVwSmfInfo = nullptr;
  QTableView* tblVwSmfInfoSec = nullptr;
  QTableView* tblVwSecCandi = nullptr;
  QLineEdit* mEditDiv = nullptr;
  WClickedLabel* mEditMeter = nullptr;
  WClickedLabel* mEditTempo = nullptr;
  QRadioButton* radiorRsetTempo = nullptr;
};
