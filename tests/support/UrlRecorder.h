#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace testsupport {

// Stands in for the desktop's handler of one URL scheme while it lives and records what the
// application asked it to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  explicit UrlRecorder(const QString& scheme);
  ~UrlRecorder() override;

  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls.append(url); }

 private:
  QString scheme_;
};

}  // namespace testsupport
