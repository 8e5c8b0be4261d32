#pragma once

class QWidget;

// Sizing helpers for the hidden widget editor; both accept a null widget and do nothing.

// A copy of the widget's font with the given pixel size.
void setWidgetPixelFont(QWidget* widget, int pixelSize);
// Grows or shrinks the widget around its top-left corner, which moves onto the parent when it
// lies outside (negative coordinates become 0); sizes are rounded down.
void scaleWidgetGeometry(QWidget* widget, int percent);
