#pragma once

#include <QSharedPointer>

#include <utility>

#include "app/device/internal/RetiredList.h"

// The audio thread holds the built-in synthesizer's processor and audio callback for a block,
// and when their device goes meanwhile its reference is the last one. It may not free them
// (a wave image and a model of megabytes), so they are shared through owners made here:
// whichever thread lets go of such a part last only queues it, and freeRetired, called by
// control threads, frees the queue.
class SoftSynthRetirement {
 public:
  // An owner of part's object that keeps part: its last release queues part. Weak references
  // taken from it lose the object at once, as with any shared pointer.
  template <typename T>
  static QSharedPointer<T> share(QSharedPointer<T> part) {
    T* object = part.data();
    if (object == nullptr) return {};
    Retired* kept = new Kept<T>(std::move(part));
    return QSharedPointer<T>(object, [kept](T*) { retired_.push(kept); });
  }

  // Frees every part queued so far; never on the audio thread.
  static void freeRetired() { retired_.freeAll(); }

 private:
  struct Retired {
    virtual ~Retired() = default;
    Retired* nextRetired = nullptr;
  };
  template <typename T>
  struct Kept : Retired {
    explicit Kept(QSharedPointer<T> kept) : part(std::move(kept)) {}
    QSharedPointer<T> part;
  };

  // Constant-initialised and with nothing to destroy, so a device released by another
  // object's destructor at exit still finds it.
  static RetiredList<Retired> retired_;
};
