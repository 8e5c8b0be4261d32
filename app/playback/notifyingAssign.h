#pragma once

// Stores a property value and emits its change signal only when the value differs, as the
// QML views expect of the objects they bind to.
template <class Object, class T, class Signal>
void notifyingAssign(Object* object, T& field, const T& value, Signal changed) {
  if (field == value) return;
  field = value;
  emit(object->*changed)();
}
