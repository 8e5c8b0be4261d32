#pragma once

#include <QStringList>

namespace testsupport {

// Switches one logging category's debug lines on and records them while it lives; every other
// message goes on to the handler it replaced. One recorder at a time.
class CategoryLogRecorder {
 public:
  explicit CategoryLogRecorder(const char* category);
  ~CategoryLogRecorder();
  CategoryLogRecorder(const CategoryLogRecorder&) = delete;
  CategoryLogRecorder& operator=(const CategoryLogRecorder&) = delete;

  QStringList lines() const;
};

}  // namespace testsupport
