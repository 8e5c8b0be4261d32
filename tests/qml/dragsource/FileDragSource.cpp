// A second process that drags one file onto another program's window over the X display's
// drag protocol, as a file manager does, so that the target's answers cross the protocol as a
// user's drop would. Its pointer is its own: it steers its drag through the given points
// itself, one after the answer to the last, and lets go at the last one.
//
//   file_drag_source FILE OFFERED DEFAULT X,Y [X,Y ...]
//
// OFFERED lists the actions offered ("copy,move", "move", "link"), DEFAULT the one the drag
// proposes. Every answer the target sends reads "status accepted copy" or "status refused";
// the drag's outcome reads "result copy" ("move", "link", "ignore"). A move is honoured as a
// file manager honours it: the file is removed, which a target must never ask for while it is
// still to read the file.

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QDrag>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPoint>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The time a target may take to answer one step before the drag gives up.
constexpr int kStepDeadlineMs = 20000;
// A step not yet taken up by the drag (it still waits for the last answer) is sent again.
constexpr int kResendMs = 50;

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Reads the target's answers off the display before the drag handles them.
class StatusReader : public QAbstractNativeEventFilter {
 public:
  explicit StatusReader(xcb_connection_t* connection)
      : status_(atomNamed(connection, "XdndStatus")),
        finished_(atomNamed(connection, "XdndFinished")),
        copy_(atomNamed(connection, "XdndActionCopy")),
        move_(atomNamed(connection, "XdndActionMove")),
        link_(atomNamed(connection, "XdndActionLink")) {}

  int answers() const { return answers_; }
  bool finished() const { return finishedSeen_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type == finished_) finishedSeen_ = true;
    if (client->type != status_) return false;
    ++answers_;
    if ((client->data.data32[1] & 1) == 0) {
      out() << "status refused\n";
    } else {
      out() << "status accepted " << actionName(client->data.data32[4]) << "\n";
    }
    out().flush();
    return false;
  }

 private:
  QString actionName(xcb_atom_t action) const {
    if (action == copy_) return QStringLiteral("copy");
    if (action == move_) return QStringLiteral("move");
    if (action == link_) return QStringLiteral("link");
    return QStringLiteral("other");
  }

  xcb_atom_t status_;
  xcb_atom_t finished_;
  xcb_atom_t copy_;
  xcb_atom_t move_;
  xcb_atom_t link_;
  int answers_ = 0;
  bool finishedSeen_ = false;
};

Qt::DropAction actionNamed(const QString& name) {
  if (name == "copy") return Qt::CopyAction;
  if (name == "move") return Qt::MoveAction;
  if (name == "link") return Qt::LinkAction;
  return Qt::IgnoreAction;
}

QString nameOf(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction:
      return QStringLiteral("copy");
    case Qt::MoveAction:
      return QStringLiteral("move");
    case Qt::LinkAction:
      return QStringLiteral("link");
    default:
      return QStringLiteral("ignore");
  }
}

// Walks the drag through the points: a pointer move to each, the next once the target answered
// it, then the button let go at the last.
class Steering : public QObject {
 public:
  Steering(QList<QPoint> points, const StatusReader& reader)
      : points_(std::move(points)), reader_(reader) {
    connect(&resend_, &QTimer::timeout, this, [this] { step(); });
  }

  void start() {
    answersBefore_ = reader_.answers();
    resend_.start(kResendMs);
    deadline_.start();
    step();
  }

 private:
  void step() {
    if (reader_.answers() > answersBefore_) {
      ++next_;
      answersBefore_ = reader_.answers();
      deadline_.restart();
    }
    if (next_ >= points_.size() || deadline_.hasExpired(kStepDeadlineMs)) {
      if (next_ < points_.size()) out() << "timeout\n";
      resend_.stop();
      send(QEvent::MouseButtonRelease, points_.isEmpty() ? QPoint() : points_.back(), {});
      return;
    }
    send(QEvent::MouseMove, points_[next_], Qt::LeftButton);
  }
  // The drag reads the pointer from the events any object of the process gets.
  void send(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(at), Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&anchor_, &event);
  }

  QList<QPoint> points_;
  const StatusReader& reader_;
  QWindow anchor_;
  QTimer resend_;
  QElapsedTimer deadline_;
  qsizetype next_ = 0;
  int answersBefore_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 5) {
    std::fprintf(stderr, "usage: file_drag_source FILE OFFERED DEFAULT X,Y [X,Y ...]\n");
    return 2;
  }
  auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) {
    std::fprintf(stderr, "file_drag_source needs an X display\n");
    return 2;
  }
  const QString file = arguments[1];
  Qt::DropActions offered;
  for (const QString& name : arguments[2].split(',')) offered |= actionNamed(name);
  const Qt::DropAction proposed = actionNamed(arguments[3]);
  QList<QPoint> points;
  for (qsizetype i = 4; i < arguments.size(); ++i) {
    const QStringList xy = arguments[i].split(',');
    if (xy.size() != 2) return 2;
    points.append(QPoint(xy[0].toInt(), xy[1].toInt()));
  }

  StatusReader reader(x11->connection());
  application.installNativeEventFilter(&reader);
  Steering steering(points, reader);
  QObject owner;
  auto* drag = new QDrag(&owner);
  auto* mime = new QMimeData;
  mime->setUrls({QUrl::fromLocalFile(file)});
  drag->setMimeData(mime);
  QPixmap icon(24, 24);
  icon.fill(Qt::darkCyan);
  drag->setPixmap(icon);
  QTimer::singleShot(0, &steering, [&] { steering.start(); });
  const Qt::DropAction result = drag->exec(offered, proposed);
  out() << "result " << nameOf(result) << "\n";
  // The target reads the file's name from this process once the drop has ended, and says when
  // it is done.
  QElapsedTimer waited;
  waited.start();
  while (result != Qt::IgnoreAction && !reader.finished() && !waited.hasExpired(kStepDeadlineMs)) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kResendMs);
  }
  if (result == Qt::MoveAction) QFile::remove(file);
  out().flush();
  return 0;
}
