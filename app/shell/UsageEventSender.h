#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class BoundedHttpExchange;

// Sends each usage event as one JSON document by an HTTP PUT under the installation's id,
// fire and forget: nothing is stored, retried or reported back. The one instance lives on
// the thread that first asks for it (the UI thread); events from other threads hop there.
class UsageEventSender : public QObject {
  Q_OBJECT

 public:
  // A request still running after this long is aborted; time in which other work holds the
  // thread does not count.
  static constexpr int kReplyTimeoutMs = 5000;
  // The waiting form gives up after this long, so a silent server cannot hold the exit.
  static constexpr int kWaitTimeoutMs = 1000;
  // The database answers a few bytes; a reply that goes on past this is cut off, its
  // connection closed on the spot, whatever its framing.
  static constexpr qint64 kReplyBodyLimit = 4096;

  static std::shared_ptr<UsageEventSender> instance();

  void setSendingAllowed(bool allowed) { sendingAllowed_ = allowed; }
  bool sendingAllowed() const { return sendingAllowed_; }
  // UI thread only, like the start of logging that sets it.
  void setUserId(const QString& id) { userId_ = id; }
  QString userId() const { return userId_; }
  // The database's address; empty sends nothing. The build sets it, tests point it at a
  // local server.
  void setBaseAddress(const QString& address);
  QString baseAddress() const { return baseAddress_; }

  // Any thread; the network work runs on the instance's thread. At the application's quit the
  // events still running are let go, their connections closed, and later ones are dropped:
  // no event loop runs after it to carry them.
  void sendEvent(const QString& name, const QStringList& keys, const QStringList& values);
  // On the calling thread, which waits for the reply at most kWaitTimeoutMs.
  void sendEventAndWait(const QString& name, const QStringList& keys, const QStringList& values);

  // The PUT of one event's document, not started yet.
  std::unique_ptr<BoundedHttpExchange> makeRequest(const QString& name,
                                                   const QByteArray& body) const;
  static QByteArray makeBody(const QStringList& keys, const QStringList& values);
  static void logReply(const BoundedHttpExchange& exchange);

 private:
  UsageEventSender();
  bool mustDrop(const QStringList& keys, const QStringList& values) const;
  void watchForQuit();
  void stopAtQuit();

  std::atomic<bool> sendingAllowed_{false};
  // The events sendEvent started that are still running; each deletes itself at its end. Not
  // owned: the sender outlives the application, and a socket destroyed after it would reach
  // what is gone. One still running when a process ends without a quit is left to it.
  std::vector<BoundedHttpExchange*> running_;
  QMetaObject::Connection quitWatch_;
  QString userId_;
  QString baseAddress_;
};
