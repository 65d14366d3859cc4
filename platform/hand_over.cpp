// The hand-over of a second start: the bus name or socket of a show folder, the call a second
// program makes, and what the first one answers.
#include "platform/hand_over.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const ApplicationInterface = "org.freedesktop.Application";
const char* const BusNamePrefix = "org.example.velmora.";
constexpr int ConnectMs = 2000;
// A running program may be busy for a moment (a synchronous explosion sound, a save); it answers
// from its event loop. Longer than that means it is stuck, and the second start says so.
constexpr int AnswerMs = 20000;

ReceiveHandOver receiver;

void Deliver(const std::string& file) {
    // After the caller's answer has gone out: what the file starts may open a message box.
    QTimer::singleShot(0, [file] {
        if (receiver) receiver(file);
    });
}

std::string AbsolutePath(const std::string& file) {
    if (file.empty() || file[0] == '/') return file;
    char* here = ::getcwd(nullptr, 0);
    const std::string path = here ? std::string(here) + "/" + file : file;
    std::free(here);
    return path;
}

// A file URI of the path's very bytes, so that a name that is no UTF-8 arrives as it is on disk.
QString FileUri(const std::string& path) {
    return QString::fromLatin1("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

std::string PathOfUri(const QString& uri) {
    QByteArray rest = uri.toLatin1();
    if (!rest.startsWith("file://")) return std::string();
    rest = rest.mid(7);
    if (rest.startsWith("localhost/")) rest = rest.mid(9);
    if (!rest.startsWith('/')) return std::string(); // another machine's file
    return QByteArray::fromPercentEncoding(rest).toStdString();
}

// ---- The session bus ----

class BusReceiver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

  public slots:
    void Activate(const QVariantMap&) { Deliver(std::string()); }
    void Open(const QStringList& uris, const QVariantMap&) {
        std::string file;
        for (const QString& uri : uris)
            if (file.empty()) file = PathOfUri(uri);
        Deliver(file);
    }
    void ActivateAction(const QString&, const QVariantList&, const QVariantMap&) { Deliver(std::string()); }
};

QString BusPath(const QString& service) {
    return QLatin1Char('/') + QString(service).replace(QLatin1Char('.'), QLatin1Char('/'));
}

HandOverResult ByBus(QDBusConnection bus, const QString& service, const std::string& file, std::string& why) {
    static BusReceiver* object = nullptr;
    if (!object) {
        object = new BusReceiver;
        if (!bus.registerObject(BusPath(service), object, QDBusConnection::ExportAllSlots)) {
            why = "cannot offer the show folder's object on the session bus";
            return HandOverResult::NoChannel;
        }
    }
    // Twice: a program that ends just as this one calls it leaves its name free for this one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned =
            bus.interface()->registerService(service, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (!owned.isValid()) {
            why = "the session bus refused the show folder's name: " + owned.error().message().toStdString();
            return HandOverResult::NoChannel;
        }
        if (owned.value() == QDBusConnectionInterface::ServiceRegistered) return HandOverResult::Receiving;

        QDBusMessage call = QDBusMessage::createMethodCall(
            service, BusPath(service), QLatin1String(ApplicationInterface),
            file.empty() ? QStringLiteral("Activate") : QStringLiteral("Open"));
        if (file.empty())
            call << QVariantMap();
        else
            call << QStringList{FileUri(AbsolutePath(file))} << QVariantMap();
        const QDBusMessage answer = bus.call(call, QDBus::Block, AnswerMs);
        if (answer.type() == QDBusMessage::ReplyMessage) return HandOverResult::HandedOver;
        const QString error = answer.errorName();
        if (error != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") &&
            error != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            why = answer.errorMessage().toStdString();
            return HandOverResult::NoAnswer;
        }
    }
    why = "the program on this show folder ended while this one started";
    return HandOverResult::NoAnswer;
}

// ---- The local socket ----

// A message is the path's length in four bytes, high byte first, then its bytes; the answer is "y".
QByteArray Message(const std::string& path) {
    QByteArray m(4, '\0');
    const uint32_t n = uint32_t(path.size());
    for (int i = 0; i < 4; ++i) m[i] = char((n >> (24 - 8 * i)) & 0xff);
    return m + QByteArray::fromStdString(path);
}

enum class Taken { Incomplete, Whole, Bad };

// A whole message at the start of `buffer` is taken out into `path`.
Taken TakeMessage(QByteArray& buffer, std::string& path) {
    if (buffer.size() < 4) return Taken::Incomplete;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | uint8_t(buffer[i]);
    if (n > PATH_MAX) return Taken::Bad;
    if (buffer.size() < qsizetype(4 + n)) return Taken::Incomplete;
    path = buffer.mid(4, qsizetype(n)).toStdString();
    buffer.remove(0, qsizetype(4 + n));
    return Taken::Whole;
}

void Serve(QLocalServer* server) {
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
                buffer->append(socket->readAll());
                std::string path;
                const Taken taken = TakeMessage(*buffer, path);
                if (taken == Taken::Incomplete) return;
                if (taken == Taken::Whole) {
                    socket->write("y");
                    socket->flush();
                }
                socket->disconnectFromServer();
                if (taken == Taken::Whole) Deliver(path);
            });
        }
    });
}

HandOverResult BySocket(const QString& runtime, const std::string& name, const std::string& file,
                        std::string& why) {
    const QString socketPath = runtime + QStringLiteral("/velmora-") + QString::fromStdString(name);
    // Two starts at the same moment: one at a time finds the other or takes the socket.
    const QByteArray lockPath = (socketPath + QStringLiteral(".lock")).toLocal8Bit();
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        if (lock >= 0) ::close(lock);
        why = "cannot lock " + lockPath.toStdString();
        return HandOverResult::NoChannel;
    }
    struct Unlock {
        int fd;
        ~Unlock() { ::close(fd); }
    } unlock{lock};

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(ConnectMs)) {
        socket.write(Message(AbsolutePath(file)));
        if (socket.waitForBytesWritten(AnswerMs) && socket.waitForReadyRead(AnswerMs) &&
            socket.read(1) == "y")
            return HandOverResult::HandedOver;
        why = "the program on this show folder did not answer: " + socket.errorString().toStdString();
        return HandOverResult::NoAnswer;
    }
    const QLocalSocket::LocalSocketError error = socket.error();
    if (error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError) {
        why = "cannot reach " + socketPath.toStdString() + ": " + socket.errorString().toStdString();
        return HandOverResult::NoAnswer;
    }
    // Nobody listens: what is there is left by a program that did not end normally.
    QLocalServer::removeServer(socketPath);
    auto* server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        why = "cannot listen on " + socketPath.toStdString() + ": " + server->errorString().toStdString();
        delete server;
        return HandOverResult::NoChannel;
    }
    Serve(server);
    return HandOverResult::Receiving;
}

} // namespace

std::string HandOverName(const std::string& folder) {
    char* canonical = ::realpath(folder.c_str(), nullptr);
    const QByteArray path = canonical ? QByteArray(canonical) : QByteArray::fromStdString(folder);
    std::free(canonical);
    return "f" + QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(16).toStdString();
}

HandOverResult HandOverOrReceive(const std::string& folder, const std::string& file, ReceiveHandOver received,
                                 std::string& why) {
    receiver = std::move(received);
    const std::string name = HandOverName(folder);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        return ByBus(bus, QLatin1String(BusNamePrefix) + QString::fromStdString(name), file, why);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.startsWith(QLatin1Char('/')) || ::stat(runtime.toLocal8Bit().constData(), &st) != 0 ||
        !S_ISDIR(st.st_mode)) {
        return HandOverResult::NoChannel; // a session without either: nothing to say
    }
    return BySocket(runtime, name, file, why);
}

#include "hand_over.moc"
