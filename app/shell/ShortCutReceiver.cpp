#include "app/shell/ShortCutReceiver.h"

#include "app/qml/ScreenArrangement.h"

ShortCutReceiver::ShortCutReceiver(const ScreenArrangement* screenArrangement)
    : screenArrangement_(screenArrangement) {}

void ShortCutReceiver::setSceneOwnsKeys(bool owns) {
  if (owns == sceneOwnsKeys_) return;
  sceneOwnsKeys_ = owns;
  emit sceneOwnsKeysChanged();
}

bool ShortCutReceiver::interfaceFree() const {
  return screenArrangement_->uiStatus() == 0;
}

void ShortCutReceiver::space() {
  if (interfaceFree()) emit signalSpace();
}

void ShortCutReceiver::shiftSpace() {
  if (interfaceFree()) emit signalShiftSpace();
}

void ShortCutReceiver::left() {
  if (interfaceFree()) emit signalLeft();
}

void ShortCutReceiver::right() {
  if (interfaceFree()) emit signalRight();
}

void ShortCutReceiver::controlSpace() {
  if (interfaceFree()) emit signalControlSpace();
}

void ShortCutReceiver::controlZ() {
  if (interfaceFree()) emit signalControlZ();
}

void ShortCutReceiver::controlShiftZ() {
  if (interfaceFree()) emit signalControlShiftZ();
}

void ShortCutReceiver::controlO() {
  if (interfaceFree()) emit signalControlO();
}

void ShortCutReceiver::controlShiftO() {
  if (interfaceFree()) emit signalControlShiftO();
}

void ShortCutReceiver::controlS() {
  if (interfaceFree()) emit signalControlS();
}

void ShortCutReceiver::controlShiftS() {
  if (interfaceFree()) emit signalControlShiftS();
}

void ShortCutReceiver::controlShiftD() {
  if (interfaceFree()) emit signalControlShiftD();
}
