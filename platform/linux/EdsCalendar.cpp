/*
 * Passes calendar queries to a reader that runs on its own thread and brings the answers back to
 * this object's thread. Each query parks its callback under a ticket, and only the ticket and the
 * events found travel between the threads. The first query loads the module and starts the thread;
 * if that fails, this and all later queries are answered with no events.
 */
#include "platform/linux/EdsCalendar.h"

#include "platform/core/Assets.h"
#include "platform/linux/EdsCalendarReader.h"

#include <QDBusConnectionInterface>
#include <QLibrary>

#include <memory>

namespace zovaz {

// Lives on the calendar thread and deletes the reader there, where it made its
// connections to the service.
class EdsCalendar::Worker final : public QObject {
public:
    explicit Worker(EdsCalendarReader* reader) : reader(reader) {}
    std::unique_ptr<EdsCalendarReader> reader;
};

EdsCalendar::EdsCalendar(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

EdsCalendar::~EdsCalendar() {
    if (!worker_)
        return;
    // A running read has to return before the thread can act on quit(), so it is cancelled first.
    // Waiting then makes sure that the reader is gone before the members are; callbacks still
    // parked are dropped uncalled.
    reader_->cancel();
    thread_.quit();
    thread_.wait();
}

bool EdsCalendar::isRegistryName(const QString& name) { return name.startsWith(QStringLiteral("org.gnome.evolution.dataserver.Sources")); }

QString EdsCalendar::moduleFile() { return zovaz::moduleFile(QStringLiteral("libzovaz-eds-calendar.so")); }

bool EdsCalendar::available() const {
    const QDBusConnectionInterface* bus = bus_.isConnected() ? bus_.interface() : nullptr;
    if (!bus || moduleFile().isEmpty())
        return false;
    const auto any = [](const QStringList& names) { return std::any_of(names.begin(), names.end(), &EdsCalendar::isRegistryName); };
    return any(bus->registeredServiceNames().value()) || any(bus->activatableServiceNames().value());
}

bool EdsCalendar::startReader() {
    if (worker_)
        return true;
    if (loadFailed_)
        return false;
    // The module stays loaded for the app's life (a reader's code must outlive it).
    QLibrary module(moduleFile());
    // Has to be set before resolve(), which is what loads the library.
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto make = reinterpret_cast<EdsCalendarReaderMaker>(module.resolve(edsCalendarReaderEntry));
    EdsCalendarReader* reader = make ? make() : nullptr;
    if (!reader) {
        qWarning("calendar: cannot load the calendar module: %s", qUtf8Printable(module.errorString()));
        loadFailed_ = true;
        return false;
    }
    reader_ = reader;
    worker_ = new Worker(reader);
    thread_.setObjectName(QStringLiteral("calendar"));
    worker_->moveToThread(&thread_);
    // A finishing thread still carries out deferred deletions, so the worker and its reader are
    // destroyed there.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
    return true;
}

void EdsCalendar::events(double from, double to, std::function<void(std::vector<CalendarEvent>)> done) {
    const quint64 ticket = ++next_;
    waiting_.insert(ticket, std::move(done));
    const auto answer = [this, ticket](std::vector<CalendarEvent> found) {
        // Queued even when the reader cannot start, so the callback never runs inside events()
        // itself.
        QMetaObject::invokeMethod(
            this,
            [this, ticket, found = std::move(found)]() mutable {
                // Taking the callback out of the table lets it run once at most; an empty one is
                // skipped.
                if (auto f = waiting_.take(ticket))
                    f(std::move(found));
            },
            Qt::QueuedConnection);
    };
    if (!startReader()) {
        answer({});
        return;
    }
    EdsCalendarReader* reader = reader_;
    QMetaObject::invokeMethod(
        worker_, [reader, answer, from, to] { answer(reader->read(from, to)); }, Qt::QueuedConnection);
}

} // namespace zovaz
