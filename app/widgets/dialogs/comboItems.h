#pragma once

// Combo boxes of the settings dialogs: one plain-text item per name, item index = stored value.

#include <QComboBox>
#include <QString>

#include <cstdint>
#include <string>

template <typename Names>
void addNames(QComboBox* box, const Names& names) {
  for (const std::string& name : names) box->addItem(QString::fromStdString(name));
}

// Adds the names and selects the value; a value past the names leaves the box showing none.
template <typename Names>
void fillNameItems(QComboBox* box, const Names& names, std::uint64_t value) {
  addNames(box, names);
  box->setCurrentIndex(value < static_cast<std::uint64_t>(box->count()) ? static_cast<int>(value)
                                                                        : -1);
}

// A box showing no item keeps the value it was loaded with: a bare -1 would reach the engine
// as 255 or, for a 64-bit index, as a huge unsigned number.
template <typename Field>
void storeShownItem(const QComboBox* box, Field& field) {
  if (box->currentIndex() >= 0) field = static_cast<Field>(box->currentIndex());
}
