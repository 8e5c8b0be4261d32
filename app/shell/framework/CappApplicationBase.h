#pragma once

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QSharedPointer>
#include <QStringList>

namespace Meridel {

// The platform part of the application base: it remembers the files named on the command
// line and hands them to the application as file-open events when asked.
class CappApplicationPrivateIF : public QAbstractNativeEventFilter {
 public:
  ~CappApplicationPrivateIF() override = default;
  bool nativeEventFilter(const QByteArray&, void*, qintptr*) override { return false; }
  virtual void sendFileOpenEvents() = 0;
};

class CappApplicationPrivate_sys : public CappApplicationPrivateIF {
 public:
  // Keeps, in order, the arguments after the program name that name an existing file.
  CappApplicationPrivate_sys(int argc, char** argv);
  // Delivers posted events first, then one QFileOpenEvent per kept path; forgets the paths.
  void sendFileOpenEvents() override;

 private:
  QStringList paths_;
};

// Application base that turns command-line paths into file-open events, the way a desktop
// hands over documents opened from outside.
class CappApplicationBase : public QApplication {
  Q_OBJECT

 public:
  CappApplicationBase(int& argc, char** argv);
  void sendFileOpenEvents();

 private:
  QSharedPointer<CappApplicationPrivateIF> platform_;
};

}  // namespace Meridel
