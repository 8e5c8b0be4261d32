#pragma once

// The wave viewer's surfaces and their frame hand every mouse move up to their parent, in the
// parent's coordinates, so the dialog sees moves over any of them.

#include <QMouseEvent>
#include <QWidget>

// Does nothing for a widget without a parent. The base handling is not run.
void forwardMouseMove(const QWidget& from, const QMouseEvent& event);
