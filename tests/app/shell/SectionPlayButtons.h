#pragma once

// The widget editor's fifteen section-play buttons with the short names their grabs are saved
// under, in the form's order.

#include <QPushButton>

#include <array>

#include "ui_mainwindow.h"

struct NamedSectionButton {
  const char* name;
  QPushButton* button;
};

inline std::array<NamedSectionButton, 15> sectionPlayButtons(Ui::MainWindow& ui) {
  return {{{"MA", ui.btnSecPlayMA},
           {"MB", ui.btnSecPlayMB},
           {"MC", ui.btnSecPlayMC},
           {"MD", ui.btnSecPlayMD},
           {"FAA", ui.btnSecPlayFAA},
           {"FBB", ui.btnSecPlayFBB},
           {"FCC", ui.btnSecPlayFCC},
           {"FDD", ui.btnSecPlayFDD},
           {"FBA", ui.btnSecPlayFBA},
           {"IA", ui.btnSecPlayIA},
           {"IB", ui.btnSecPlayIB},
           {"IC", ui.btnSecPlayIC},
           {"EA", ui.btnSecPlayEA},
           {"EB", ui.btnSecPlayEB},
           {"EC", ui.btnSecPlayEC}}};
}
