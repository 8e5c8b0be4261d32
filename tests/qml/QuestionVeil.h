#pragma once

#include <QImage>
#include <QRect>
#include <vector>

namespace qmltest {

// Pixels of `shown` that are not those of `before` under the popup's half-black veil, outside
// the places `left` names: the question's box.
int changedBehind(const QImage& shown, const QImage& before, const std::vector<QRect>& left);

}  // namespace qmltest
