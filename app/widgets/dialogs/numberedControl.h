#pragma once

// Forms number their per-part and per-channel controls from 1 ("spinBoxVol1".."spinBoxVol8");
// the dialogs gather them into arrays indexed from 0 by looking them up by name.

#include <QObject>
#include <QString>

template <typename Control>
Control* numberedControl(const QObject* form, const char* prefix, int number) {
  return form->findChild<Control*>(QString("%1%2").arg(prefix).arg(number));
}
