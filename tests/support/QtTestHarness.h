#pragma once

// What the widget and window tests share beyond the application object: Qt warnings that
// fail a test, and the grabs written for a person to look at.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace testsupport {

// A Qt warning whose text contains the fragment fails the running test. ensureQtApplication
// registers "QObject::connect", so a connection that did not take is never silent.
void failTestsOnQtWarning(const QString& fragment);

// What a drop target answered a drag at each step: its entry, a move over it and the drop
// (IgnoreAction where it refused).
struct DropAnswers {
  Qt::DropAction entered;
  Qt::DropAction moved;
  Qt::DropAction dropped;
};

// Drags the files over the widget and lets go at the point, as a file manager would, offering
// the actions with the keys held; answers what the target took at each step.
DropAnswers dragAndDropUrls(QWidget& target, QPoint at, const QList<QUrl>& urls,
                            Qt::DropActions offered, Qt::KeyboardModifiers keys);

// The same, answering the action the drop took.
Qt::DropAction dropUrls(QWidget& target, QPoint at, const QList<QUrl>& urls,
                        Qt::DropActions offered = Qt::CopyAction,
                        Qt::KeyboardModifiers keys = Qt::NoModifier);

// The widget painted onto white, without the window background a top-level widget gets.
QImage renderOnWhite(QWidget& widget);

// Writes the grab to the build tree's screenshots/<caseName>.png; false when it cannot.
bool saveScreenshot(const QImage& grab, const QString& caseName);

// The share of the image's pixels of that hue (0-359), strongly saturated: a style's shading
// of a button face still counts.
double shareOfHue(const QImage& image, int hue);

}  // namespace testsupport
