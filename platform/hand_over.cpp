// The hand-over of a second start: the bus name and socket of a show folder, the call a second
// program makes, and what the first one answers.
//
// Sections, in order:
//   Deliveries and paths            the limits, the answered files waiting, paths and file URIs
//   The session bus                 the program's bus name, its receiver and a second start's call
//   The socket                      the message, serving connections, listening, the start lock
//   What the program calls          names, the runtime folder, the start notice, HandOverOrReceive
#include "platform/hand_over.h"

#include "platform/start_notice.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// ---- Deliveries and paths ----

const char* const ApplicationInterface = "org.freedesktop.Application";
const char* const BusNamePrefix = "org.example.velmora.";
const char* const EndingError = "org.example.velmora.Error.Ending";
// A running program may be busy for a moment (a synchronous explosion sound, a save); it answers
// from its event loop. Longer than that means it is stuck, and the second start says so.
constexpr int AnswerMs = 20000;
// Starts at the same moment take turns under the lock; one that holds it longer than this is stuck.
constexpr int LockWaitMs = 5000;
// A program that is ending refuses, and its name or socket is free a moment later: so many tries.
constexpr int Attempts = 3;
constexpr size_t MostNoticeBytes = 4096;

ReceiveHandOver receiver;
bool ending = false;

struct Delivery {
    std::string file;
    StartNotice notice;
};
std::deque<Delivery> deliveries; // answered, not yet given to the receiver

void Deliver(std::string file, StartNotice notice) {
    deliveries.push_back({std::move(file), std::move(notice)});
    // After the caller's answer has gone out: what the file starts may open a message box.
    QTimer::singleShot(0, [] {
        if (deliveries.empty()) return;
        const Delivery d = std::move(deliveries.front());
        deliveries.pop_front();
        PrepareActivation(d.notice);
        if (receiver) receiver(d.file);
        CompleteStartNotice(d.notice);
    });
}

std::string AbsolutePath(const std::string& file) {
    if (file.empty() || file[0] == '/') return file;
    char* here = ::getcwd(nullptr, 0);
    const std::string path = here ? std::string(here) + "/" + file : file;
    std::free(here);
    return path;
}

std::string Errno(int e) {
    return std::strerror(e);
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

class BusReceiver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

  public slots:
    void Activate(const QVariantMap& platform) { Take(std::string(), platform); }
    void Open(const QStringList& uris, const QVariantMap& platform) {
        std::string file;
        for (const QString& uri : uris)
            if (file.empty()) file = PathOfUri(uri);
        Take(file, platform);
    }
    void ActivateAction(const QString&, const QVariantList&, const QVariantMap& platform) {
        Take(std::string(), platform);
    }

  private:
    void Take(const std::string& file, const QVariantMap& platform) {
        if (ending) {
            sendErrorReply(QLatin1String(EndingError),
                           QStringLiteral("Velmora is ending on this show folder"));
            return;
        }
        StartNotice notice;
        notice.startupId = platform.value(QStringLiteral("desktop-startup-id")).toString().toStdString();
        notice.activationToken = platform.value(QStringLiteral("activation-token")).toString().toStdString();
        Deliver(file, notice);
    }
};

QString BusPath(const QString& service) {
    return QLatin1Char('/') + QString(service).replace(QLatin1Char('.'), QLatin1Char('/'));
}

BusReceiver* busObject = nullptr;
QString busService; // the name this program owns on the bus, empty for none

// Taken: the program there has the file. NoOne: none listens. Refused: the one there ended or is
// ending, and is gone a moment later. Stuck: one is there but does not answer as it should.
// Unusable: the channel cannot be used by this start.
enum class Asked { Taken, NoOne, Refused, Stuck, Unusable };

// Owns the folder's name on the bus, or, when another program owns it, hands the file to it.
Asked AskByBus(QDBusConnection bus, const QString& service, const std::string& file,
               const StartNotice& notice, bool& owned, std::string& why) {
    owned = false;
    if (!busObject) {
        busObject = new BusReceiver;
        if (!bus.registerObject(BusPath(service), busObject, QDBusConnection::ExportAllSlots)) {
            why = "cannot offer the show folder's object on the session bus";
            return Asked::Unusable;
        }
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        service, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        why = "the session bus refused the show folder's name: " + reply.error().message().toStdString();
        return Asked::Unusable;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        owned = true;
        busService = service;
        return Asked::NoOne;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, BusPath(service), QLatin1String(ApplicationInterface),
                                       file.empty() ? QStringLiteral("Activate") : QStringLiteral("Open"));
    QVariantMap platform;
    if (!notice.startupId.empty())
        platform.insert(QStringLiteral("desktop-startup-id"), QString::fromStdString(notice.startupId));
    if (!notice.activationToken.empty())
        platform.insert(QStringLiteral("activation-token"), QString::fromStdString(notice.activationToken));
    if (!file.empty()) call << QStringList{FileUri(AbsolutePath(file))};
    call << platform;
    const QDBusMessage answer = bus.call(call, QDBus::Block, AnswerMs);
    if (answer.type() == QDBusMessage::ReplyMessage) return Asked::Taken;
    const QString error = answer.errorName();
    // Ended meanwhile, or ending: the name is free a moment later.
    if (error == QLatin1String(EndingError) ||
        error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        (error == QLatin1String("org.freedesktop.DBus.Error.NoReply") &&
         !bus.interface()->isServiceRegistered(service).value()))
        return Asked::Refused;
    why = answer.errorMessage().toStdString();
    return Asked::Stuck;
}

// ---- The socket ----

// A message is three fields, the path, the startup id and the activation token, each its length in
// four bytes, high byte first, then its bytes. The answer is "y" (taken) or "n" (refused: ending).
QByteArray Message(const std::string& path, const StartNotice& notice) {
    QByteArray m;
    for (const std::string* field : {&path, &notice.startupId, &notice.activationToken}) {
        const uint32_t n = uint32_t(field->size());
        for (int i = 0; i < 4; ++i) m += char((n >> (24 - 8 * i)) & 0xff);
        m += QByteArray::fromStdString(*field);
    }
    return m;
}

enum class Taken { Incomplete, Whole, Bad };

// A whole message at the start of `buffer`.
Taken TakeMessage(const QByteArray& buffer, std::string& path, StartNotice& notice) {
    std::string* fields[] = {&path, &notice.startupId, &notice.activationToken};
    qsizetype at = 0;
    for (int k = 0; k < 3; ++k) {
        if (buffer.size() < at + 4) return Taken::Incomplete;
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n = (n << 8) | uint8_t(buffer[at + i]);
        if (n > (k == 0 ? uint32_t(PATH_MAX) : uint32_t(MostNoticeBytes))) return Taken::Bad;
        at += 4;
        if (buffer.size() < at + qsizetype(n)) return Taken::Incomplete;
        *fields[k] = buffer.mid(at, qsizetype(n)).toStdString();
        at += qsizetype(n);
    }
    return at == buffer.size() ? Taken::Whole : Taken::Bad;
}

// The user on the other end of a connected socket; -1 when it cannot be told.
long PeerUser(int fd) {
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred) return -1;
    return long(cred.uid);
}

bool Address(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Waits for `fd` to be readable for up to `ms`; false on a timeout or an error.
bool AwaitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR) continue;
        return r > 0;
    }
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Hands the file to the program listening on `path`.
Asked AskBySocket(const std::string& path, const std::string& file, const StartNotice& notice,
                  std::string& why) {
    sockaddr_un address;
    if (!Address(path, address)) {
        why = "the socket's path " + path + " is too long";
        return Asked::Unusable;
    }
    Fd s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s.fd < 0) {
        why = "cannot make a socket: " + Errno(errno);
        return Asked::Unusable;
    }
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int e = errno;
        if (e == ENOENT || e == ECONNREFUSED) return Asked::NoOne; // none, or one that did not end normally
        why = "cannot reach " + path + ": " + Errno(e);
        return Asked::Unusable;
    }
    // Whoever answers must be this user: the file's name goes to them.
    const long peer = PeerUser(s.fd);
    if (peer != long(::geteuid())) {
        why = "the socket " + path + " is not this user's" +
              (peer >= 0 ? " (user " + std::to_string(peer) + ")" : "");
        return Asked::Unusable;
    }
    if (!WriteAll(s.fd, Message(AbsolutePath(file), notice))) {
        why = "the program on this show folder did not take the file: " + Errno(errno);
        return Asked::Stuck;
    }
    if (!AwaitReadable(s.fd, AnswerMs)) {
        why =
            "the program on this show folder did not answer within " + std::to_string(AnswerMs / 1000) + " s";
        return Asked::Stuck;
    }
    char answer = 0;
    const ssize_t n = ::recv(s.fd, &answer, 1, 0);
    if (n == 1 && answer == 'y') return Asked::Taken;
    if (n == 0 || (n == 1 && answer == 'n')) return Asked::Refused; // ended, or ending, meanwhile
    why = n < 0 ? "the program on this show folder did not answer: " + Errno(errno)
                : "the program on this show folder gave an answer this start does not know";
    return Asked::Stuck;
}

int listening = -1; // the socket this program listens on
QSocketNotifier* listener = nullptr;
ino_t listeningNode = 0; // and its file, removed when this program ends
std::string listeningPath;

void ServeConnection(int fd) {
    auto buffer = std::make_shared<QByteArray>();
    auto* notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, buffer, fd] {
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n > 0) buffer->append(chunk, qsizetype(n));
        std::string path;
        StartNotice notice;
        Taken taken = TakeMessage(*buffer, path, notice);
        if (taken == Taken::Incomplete && n > 0) return;
        if (taken == Taken::Incomplete) taken = Taken::Bad; // closed before the whole message came
        if (taken == Taken::Whole) {
            const char answer = ending ? 'n' : 'y';
            const bool told = ::send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
            if (told && !ending) Deliver(path, notice);
        }
        notifier->setEnabled(false);
        ::close(fd);
        notifier->deleteLater();
    });
}

void Serve() {
    listener = new QSocketNotifier(qintptr(listening), QSocketNotifier::Read);
    QObject::connect(listener, &QSocketNotifier::activated, listener, [] {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        if (PeerUser(fd) != long(::geteuid())) {
            ::close(fd); // another user's: told nothing
            return;
        }
        ServeConnection(fd);
    });
}

// Listens on `path`, in place of a socket left there by a program that did not end normally.
bool Listen(const std::string& path, std::string& why) {
    sockaddr_un address;
    if (!Address(path, address)) {
        why = "the socket's path " + path + " is too long";
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            why = path + " is not a socket; it is left as it is";
            return false;
        }
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            why = "cannot remove the old socket " + path + ": " + Errno(errno);
            return false;
        }
    }
    Fd s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (s.fd < 0 || ::bind(s.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(s.fd, 64) != 0 || ::lstat(path.c_str(), &st) != 0) {
        why = "cannot listen on " + path + ": " + Errno(errno);
        return false;
    }
    listening = s.fd;
    s.fd = -1;
    listeningNode = st.st_ino;
    listeningPath = path;
    Serve();
    return true;
}

// The lock that makes starts at the same moment take turns; -1 when it cannot be had.
int TakeLock(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = "cannot open " + path + ": " + Errno(errno);
        return -1;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until) {
            why = errno == EWOULDBLOCK ? path + " is held by another start for more than " +
                                             std::to_string(LockWaitMs / 1000) + " s"
                                       : "cannot lock " + path + ": " + Errno(errno);
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fd;
}

void Add(std::string& why, const std::string& more) {
    if (more.empty()) return;
    why += (why.empty() ? "" : "; ") + more;
}

} // namespace

// ---- What the program calls ----

std::string HandOverName(const std::string& folder) {
    char* canonical = ::realpath(folder.c_str(), nullptr);
    const QByteArray path = canonical ? QByteArray(canonical) : QByteArray::fromStdString(folder);
    std::free(canonical);
    return "f" + QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(16).toStdString();
}

std::string HandOverSocketPath(const std::string& runtime, const std::string& folder) {
    return runtime + "/velmora-" + HandOverName(folder);
}

std::string SafeRuntimeFolder(std::string& why) {
    why.clear();
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) return std::string();
    const std::string shown = std::string("XDG_RUNTIME_DIR (") + dir + ")";
    struct stat st {};
    if (dir[0] != '/')
        why = shown + " is not an absolute path";
    else if (::stat(dir, &st) != 0)
        why = shown + " cannot be used: " + Errno(errno);
    else if (!S_ISDIR(st.st_mode))
        why = shown + " is not a folder";
    else if (st.st_uid != ::geteuid())
        why = shown + " is not this user's (it is user " + std::to_string(st.st_uid) + "'s)";
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        why = shown + " can be written by other users";
    return why.empty() ? std::string(dir) : std::string();
}

StartNotice StartNoticeOfThisStart() {
    StartNotice notice;
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) notice.startupId = id;
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) notice.activationToken = token;
    if (notice.startupId.size() > MostNoticeBytes) notice.startupId.clear();
    if (notice.activationToken.size() > MostNoticeBytes) notice.activationToken.clear();
    return notice;
}

HandOverResult HandOverOrReceive(const std::string& folder, const std::string& file, ReceiveHandOver received,
                                 std::string& why, const StartNotice& notice) {
    receiver = std::move(received);
    ending = false;
    why.clear();
    const std::string name = HandOverName(folder);
    QDBusConnection bus = QDBusConnection::sessionBus();
    bool busUp = bus.isConnected();
    const QString service = QLatin1String(BusNamePrefix) + QString::fromStdString(name);

    std::string runtimeWhy;
    const std::string runtime = SafeRuntimeFolder(runtimeWhy);
    bool socketUp = !runtime.empty();
    const std::string socketPath = socketUp ? HandOverSocketPath(runtime, folder) : std::string();
    if (!socketUp && runtimeWhy.empty() && !busUp)
        runtimeWhy = "there is no session bus and XDG_RUNTIME_DIR is not set";
    // Two starts at the same moment: one at a time finds the other or becomes the receiver. A lock
    // held too long still lets this start hand over; it only keeps it from taking the socket.
    Fd lock;
    if (socketUp) lock.fd = TakeLock(socketPath + ".lock", runtimeWhy);
    Add(why, runtimeWhy);

    bool owned = false;
    for (int attempt = 0;; ++attempt) {
        bool refused = false;
        std::string failed;
        const Asked bySocket = socketUp ? AskBySocket(socketPath, file, notice, failed) : Asked::NoOne;
        if (bySocket == Asked::Taken) return HandOverResult::HandedOver;
        if (bySocket == Asked::Stuck) {
            why = failed;
            return HandOverResult::NoAnswer;
        }
        if (bySocket == Asked::Unusable) {
            Add(why, failed);
            socketUp = false;
        }
        refused = bySocket == Asked::Refused;
        if (!refused && busUp && !owned) {
            failed.clear();
            const Asked byBus = AskByBus(bus, service, file, notice, owned, failed);
            if (byBus == Asked::Taken) return HandOverResult::HandedOver;
            if (byBus == Asked::Stuck) {
                why = failed;
                return HandOverResult::NoAnswer;
            }
            if (byBus == Asked::Unusable) {
                Add(why, failed);
                busUp = false;
            }
            refused = byBus == Asked::Refused;
        }
        if (!refused) break;
        if (attempt + 1 == Attempts) {
            why = "the program on this show folder is ending but still holds it";
            return HandOverResult::NoAnswer;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (socketUp && lock.fd >= 0) {
        std::string listenWhy;
        if (!Listen(socketPath, listenWhy)) {
            Add(why, listenWhy);
            socketUp = false;
        }
    } else {
        socketUp = false;
    }
    return socketUp || owned ? HandOverResult::Receiving : HandOverResult::NoChannel;
}

bool HandOverWaiting() {
    for (const Delivery& d : deliveries)
        if (!d.file.empty()) return true;
    return false;
}

void StopReceiving() {
    ending = true;
    if (listening >= 0) {
        delete listener;
        listener = nullptr;
        struct stat st {};
        // Only the socket this program made: another may have taken the path since.
        if (::lstat(listeningPath.c_str(), &st) == 0 && st.st_ino == listeningNode)
            ::unlink(listeningPath.c_str());
        ::close(listening);
        listening = -1;
    }
    if (!busService.isEmpty()) {
        QDBusConnection::sessionBus().interface()->unregisterService(busService);
        busService.clear();
    }
}

#include "hand_over.moc"
