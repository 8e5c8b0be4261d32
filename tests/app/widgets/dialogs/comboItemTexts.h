#pragma once

// The texts of a combo box's items, in order, for the dialog cases that check a box's choices.

#include <QComboBox>

#include <string>
#include <vector>

namespace dialogtest {

inline std::vector<std::string> comboItemTexts(const QComboBox& box) {
  std::vector<std::string> texts;
  for (int i = 0; i < box.count(); ++i) texts.push_back(box.itemText(i).toStdString());
  return texts;
}

}  // namespace dialogtest
