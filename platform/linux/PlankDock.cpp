#include "platform/linux/PlankDock.h"

#include "platform/linux/DesktopEntry.h"
#include "platform/linux/LauncherEntryBadges.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include <gio/gio.h>
#include <signal.h>

namespace zovaz {

namespace {

// Plank's GtkPositionType as its hover anchors report it.
enum PlankPosition { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// One value of `settings`, when the schema has `key` with a value of `type`.
GVariant* settingsValue(GSettings* settings, const char* key, const GVariantType* type) {
    GSettingsSchema* schema = nullptr;
    g_object_get(settings, "settings-schema", &schema, nullptr);
    const bool has = schema && g_settings_schema_has_key(schema, key);
    if (schema)
        g_settings_schema_unref(schema);
    if (!has)
        return nullptr;
    GVariant* v = g_settings_get_value(settings, key);
    if (v && !g_variant_is_of_type(v, type)) {
        g_variant_unref(v);
        return nullptr;
    }
    return v;
}

std::optional<QString> settingsString(GSettings* settings, const char* key) {
    GVariant* v = settingsValue(settings, key, G_VARIANT_TYPE_STRING);
    if (!v)
        return std::nullopt;
    QString out = QString::fromUtf8(g_variant_get_string(v, nullptr));
    g_variant_unref(v);
    return out;
}

// The first "Key=value" of a key file, or `fallback`.
double themeValue(const QString& path, const QString& key, double fallback) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    const QString prefix = key + QLatin1Char('=');
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(prefix)) {
            bool ok = false;
            const double v = line.mid(prefix.size()).toDouble(&ok);
            return ok ? v : fallback;
        }
    }
    return fallback;
}

QString themeFile(const QString& theme) {
    if (theme.isEmpty() || theme.contains(QLatin1Char('/')) || theme.contains(QLatin1String("..")))
        return {};
    QStringList dirs;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    dirs << home;
    QString data = qEnvironmentVariable("XDG_DATA_DIRS");
    if (data.isEmpty())
        data = QStringLiteral("/usr/local/share:/usr/share");
    dirs << data.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& d : dirs) {
        const QString p = d + QStringLiteral("/plank/themes/") + theme + QStringLiteral("/dock.theme");
        if (QFileInfo(p).isFile())
            return p;
    }
    return {};
}

// The Launcher= of a Plank dockitem file; empty when none.
QString launcherOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1String("Launcher=")))
            return line.mid(9).trimmed();
    }
    return {};
}

struct Anchor {
    QString uri;
    int x = 0;
    int y = 0;
    int position = Bottom;
};

} // namespace

PlankDock::PlankDock(LauncherEntryBadges* badges, std::function<std::optional<DockWindow>()> dockWindow)
    : PlankDock(badges, std::move(dockWindow), Options{}) {}

PlankDock::PlankDock(LauncherEntryBadges* badges, std::function<std::optional<DockWindow>()> dockWindow, Options options,
                     const QDBusConnection& bus)
    : badges_(badges), dockWindow_(std::move(dockWindow)), options_(std::move(options)), bus_(bus) {}

QString PlankDock::objectPath() const { return QStringLiteral("/net/launchpad/plank/") + options_.dockName; }

PlankDock::~PlankDock() = default;

void PlankDock::SettingsDeleter::operator()(GSettings* s) const { g_object_unref(s); }

QString PlankDock::settingsPath() const { return QStringLiteral("/net/launchpad/plank/docks/") + options_.dockName + QLatin1Char('/'); }

GSettings* PlankDock::settings() const {
    // Looked up once: the default schema source does not change while we run.
    // Reads are in memory (dconf maps its database and notices when another
    // process changed it); change notifications arrive through the default GLib
    // main context, which Qt's event loop runs.
    if (settingsLookedUp_)
        return settings_.get();
    settingsLookedUp_ = true;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, settingsSchema, TRUE) : nullptr;
    if (!schema)
        return nullptr; // Plank is not installed
    const QByteArray path = settingsPath().toUtf8();
    // A path GSettings would refuse (g_settings_new_full aborts on it): no settings.
    const bool pathOk = path.startsWith('/') && path.endsWith('/') && !path.contains("//");
    if (pathOk && !g_settings_schema_get_path(schema))
        settings_.reset(g_settings_new_full(schema, nullptr, path.constData()));
    g_settings_schema_unref(schema);
    return settings_.get();
}

QString PlankDock::configDir() const {
    if (!options_.configDir.isEmpty())
        return options_.configDir;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/plank");
}

bool PlankDock::isRunning() const {
    if (!bus_.isConnected())
        return false;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    m << QString::fromLatin1(service);
    const QDBusMessage reply = bus_.call(m, QDBus::Block, options_.timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() && reply.arguments().first().toBool();
}

bool PlankDock::isInstalled() const { return !QStandardPaths::findExecutable(options_.plankProgram).isEmpty(); }

qint64 PlankDock::plankPid() const {
    if (!bus_.isConnected())
        return 0;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    m << QString::fromLatin1(service);
    const QDBusMessage reply = bus_.call(m, QDBus::Block, options_.timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return reply.arguments().first().toLongLong();
}

std::optional<PlankDock::Settings> PlankDock::readSettings() const {
    GSettings* gs = settings();
    if (!gs)
        return std::nullopt;
    Settings s;
    if (auto position = settingsString(gs, "position"))
        s.position = *position;
    if (GVariant* v = settingsValue(gs, "icon-size", G_VARIANT_TYPE_INT32)) {
        if (const int size = g_variant_get_int32(v); size > 0)
            s.iconSize = size;
        g_variant_unref(v);
    }
    if (GVariant* v = settingsValue(gs, "dock-items", G_VARIANT_TYPE_STRING_ARRAY)) {
        gsize n = 0;
        const gchar** items = g_variant_get_strv(v, &n);
        for (gsize i = 0; i < n; ++i)
            s.dockItems << QString::fromUtf8(items[i]);
        g_free(items);
        g_variant_unref(v);
    }
    if (auto theme = settingsString(gs, "theme"))
        s.theme = *theme;
    if (GVariant* v = settingsValue(gs, "zoom-enabled", G_VARIANT_TYPE_BOOLEAN)) {
        s.zoomEnabled = g_variant_get_boolean(v);
        g_variant_unref(v);
    }
    if (GVariant* v = settingsValue(gs, "zoom-percent", G_VARIANT_TYPE_INT32)) {
        s.zoomPercent = std::clamp(int(g_variant_get_int32(v)), 100, 200); // Plank's own range
        g_variant_unref(v);
    }
    return s;
}

std::optional<QString> PlankDock::orientation() const {
    GSettings* gs = settings();
    if (!gs)
        return std::nullopt;
    const auto v = settingsString(gs, "position");
    if (!v || v->isEmpty())
        return std::nullopt;
    return v;
}

bool PlankDock::setOrientation(const QString& position) {
    static const QStringList known{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("bottom")};
    if (!known.contains(position))
        return false;
    GSettings* gs = settings();
    if (!gs)
        return false;
    GSettingsSchema* schema = nullptr;
    g_object_get(gs, "settings-schema", &schema, nullptr);
    bool ok = false;
    if (schema && g_settings_schema_has_key(schema, "position")) {
        GSettingsSchemaKey* key = g_settings_schema_get_key(schema, "position");
        GVariant* value = g_variant_ref_sink(g_variant_new_string(position.toUtf8().constData()));
        ok = g_variant_is_of_type(value, g_settings_schema_key_get_value_type(key)) && g_settings_schema_key_range_check(key, value) &&
             g_settings_set_value(gs, "position", value);
        g_variant_unref(value);
        g_settings_schema_key_unref(key);
    }
    if (schema)
        g_settings_schema_unref(schema);
    if (ok)
        g_settings_sync(); // Plank reads it when it starts, maybe right after this
    return ok;
}

QStringList PlankDock::callList(const QString& method) const {
    const QDBusMessage m =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), objectPath(), QString::fromLatin1(itemsInterface), method);
    const QDBusMessage reply = bus_.call(m, QDBus::Block, options_.timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toStringList();
}

QStringList PlankDock::launcherUris(const Settings& settings) const {
    // Plank keeps one dockitem file per item and their order in "dock-items";
    // files not listed there follow in name order.
    const QDir launchers(configDir() + QLatin1Char('/') + options_.dockName + QStringLiteral("/launchers"));
    QStringList files;
    for (const QString& f : settings.dockItems)
        if (!f.contains(QLatin1Char('/')) && !files.contains(f))
            files << f;
    for (const QString& f : launchers.entryList({QStringLiteral("*.dockitem")}, QDir::Files, QDir::Name))
        if (!files.contains(f))
            files << f;
    QStringList uris;
    for (const QString& f : files) {
        const QString uri = launcherOf(launchers.filePath(f));
        if (!uri.isEmpty() && !uris.contains(uri))
            uris << uri;
    }
    return uris;
}

std::vector<DockItem> PlankDock::readItems() {
    hidden_ = false;
    zoom_ = 1.0;
    if (!isRunning())
        return {};
    const Settings settings = readSettings().value_or(Settings{});
    QStringList uris = launcherUris(settings);
    for (const QString& uri : callList(QStringLiteral("GetPersistentApplications")) + callList(QStringLiteral("GetTransientApplications")))
        if (!uris.contains(uri))
            uris << uri;

    // Every item's question goes out at once and the answers are taken in
    // order: one wait for the lot instead of one per item.
    std::vector<QDBusPendingCall> asked;
    asked.reserve(size_t(uris.size()));
    for (const QString& uri : uris) {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(service), objectPath(), QString::fromLatin1(itemsInterface),
                                                        QStringLiteral("GetHoverPosition"));
        m << uri;
        asked.push_back(bus_.asyncCall(m, options_.timeoutMs));
    }
    std::vector<Anchor> anchors;
    for (qsizetype i = 0; i < uris.size(); ++i) {
        QDBusPendingCall& call = asked[size_t(i)];
        call.waitForFinished();
        const QDBusMessage reply = call.reply();
        const QVariantList args = reply.arguments();
        if (reply.type() != QDBusMessage::ReplyMessage || args.size() < 4 || !args[3].toBool())
            continue; // not on the dock (or no answer): skipped, as an item without a frame
        anchors.push_back({uris[i], args[0].toInt(), args[1].toInt(), args[2].toInt()});
    }
    if (anchors.empty())
        return {};

    const std::optional<DockWindow> found = dockWindow_ ? dockWindow_() : std::nullopt;
    // Without its window Plank is still coming up (or going away): no reading.
    if (dockWindow_ && !found)
        return {};
    const bool hasWindow = found.has_value();
    const QRect window = found ? found->frame : QRect();
    // Plank counts in its own units (two pixels each at GDK_SCALE=2); the rest
    // of this reading counts in the X server's pixels.
    const int unit = found ? std::clamp(found->scale, 1, 8) : 1;

    // Icon size: the setting, smaller when Plank had to shrink a crowded dock.
    const QString theme = themeFile(settings.theme);
    const double itemPadding = themeValue(theme, QStringLiteral("ItemPadding"), 2.5) / 10.0;
    const double bottomPadding = themeValue(theme, QStringLiteral("BottomPadding"), 2.5) / 10.0;
    double size = settings.iconSize;
    const bool vertical = anchors.front().position == Left || anchors.front().position == Right;
    std::vector<int> along;
    for (const Anchor& a : anchors)
        along.push_back(vertical ? a.y : a.x);
    std::sort(along.begin(), along.end());
    for (size_t i = 1; i < along.size(); ++i) {
        const int gap = along[i] - along[i - 1];
        if (gap > 0)
            size = std::min(size, gap / (1.0 + std::max(0.0, itemPadding)));
    }
    const double pad = std::round(settings.iconSize * std::max(0.0, bottomPadding)) * unit;
    size *= unit;
    for (Anchor& a : anchors) {
        a.x *= unit;
        a.y *= unit;
    }

    // Plank tells where it would draw its items in a window of the size it
    // asked for, placed where it asked. A tiling window manager (i3) may
    // stretch that window along the screen's edge; Plank then draws into the
    // part it asked for, from the window's start. The items go where they are
    // drawn: the middle of the asked-for part.
    double shift = 0;
    if (hasWindow && found->wanted.isValid()) {
        const int wantedAlong = vertical ? found->wanted.height() : found->wanted.width();
        const int windowAlong = vertical ? window.height() : window.width();
        if (wantedAlong > 0 && windowAlong > wantedAlong + 1) {
            const double drawnMiddle = (vertical ? window.y() : window.x()) + wantedAlong / 2.0;
            shift = drawnMiddle - (along.front() + along.back()) * unit / 2.0;
        }
    }
    // Hidden: what takes the pointer on the screen is a thin strip at the
    // edge, too thin to stand on (a pixel or two, whether Plank slid its window
    // away or draws nothing in it).
    if (hasWindow) {
        const int thickness = vertical ? found->input.width() : found->input.height();
        hidden_ = found->input.isEmpty() || thickness < size / 4;
    }
    // Plank magnifies the items under the pointer only on a composited screen.
    if (hasWindow && found->composited && settings.zoomEnabled)
        zoom_ = settings.zoomPercent / 100.0;
    // Pixels to points, on the screen that shows the Dock (the middle of its
    // window, else of its items): each screen has a density of its own.
    const QPoint middle = hasWindow ? window.center() : QPoint(anchors.front().x, anchors.front().y);
    Options::PixelScreen on;
    if (options_.screenAt)
        on = options_.screenAt(middle);
    const double ratio = std::isfinite(on.ratio) && on.ratio > 0 ? on.ratio : 1.0;
    const auto toPointsX = [&](double px) { return on.origin.x() + (px - on.origin.x()) / ratio; };
    const auto toPointsY = [&](double py) { return on.origin.y() + (py - on.origin.y()) / ratio; };

    std::vector<DockItem> items;
    for (const Anchor& a : anchors) {
        DockItem item;
        const double half = size / 2.0;
        switch (a.position) {
        case Left:
            item.minX = hasWindow ? window.x() + pad : a.x - size;
            item.minYTop = a.y + shift - half;
            break;
        case Right:
            item.minX = (hasWindow ? window.x() + window.width() - pad : a.x) - size;
            item.minYTop = a.y + shift - half;
            break;
        case Top:
            item.minX = a.x + shift - half;
            item.minYTop = hasWindow ? window.y() + pad : a.y - size;
            break;
        default:
            item.minX = a.x + shift - half;
            item.minYTop = hasWindow ? window.y() + window.height() - pad - size : a.y;
            break;
        }
        item.maxX = item.minX + size;
        item.height = size;
        item.minX = toPointsX(item.minX);
        item.maxX = toPointsX(item.maxX);
        item.minYTop = toPointsY(item.minYTop);
        item.height /= ratio;

        const QUrl url(a.uri);
        if (a.uri.startsWith(QLatin1String("docklet://"))) {
            const QString name = a.uri.mid(10);
            item.kind = name == QLatin1String("trash") ? DockItemKind::trash : DockItemKind::docklet;
            item.title = name == QLatin1String("trash") ? QStringLiteral("Trash") : name;
        } else if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".desktop"))) {
            const QString path = url.toLocalFile();
            item.kind = DockItemKind::application;
            item.url = url;
            const auto entry = DesktopEntry::read(path);
            item.title = entry && !entry->name.isEmpty() ? entry->name : QFileInfo(path).completeBaseName();
            if (badges_)
                item.badge = badges_->badgeFor(DesktopEntry::idForPath(path));
        } else {
            const QFileInfo info(url.toLocalFile());
            item.kind = info.isDir() ? DockItemKind::folder : DockItemKind::document;
            item.title = info.fileName();
            if (url.isValid())
                item.url = url;
        }
        items.push_back(item);
    }
    std::stable_sort(items.begin(), items.end(), [](const DockItem& a, const DockItem& b) { return a.minX < b.minX; });
    return items;
}

namespace {

// One restart of Plank, run on the event loop: ask it to quit, wait (on the
// bus's owner changes and a deadline, never by sleeping) until its name is
// free, end it with SIGTERM when it does not go, then start it again. It
// holds what it needs by value and deletes itself when done.
class PlankRestart final : public QObject {
public:
    PlankRestart(QDBusConnection bus, QString program, int timeoutMs, qint64 pid, std::function<void(qint64)> started,
                 std::function<void(bool)> done)
        : bus_(std::move(bus)), program_(std::move(program)), timeoutMs_(timeoutMs), pid_(pid), started_(std::move(started)),
          done_(std::move(done)), watcher_(QString::fromLatin1(PlankDock::service), bus_, QDBusServiceWatcher::WatchForUnregistration) {
        deadline_.setSingleShot(true);
        connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            if (waiting_)
                ended();
        });
        connect(&deadline_, &QTimer::timeout, this, [this] { timedOut(); });
    }

    void start() {
        if (pid_ <= 0)
            return launch();
        // Asked through its application actions first. SIGTERM is the last
        // resort: Plank logs from its signal handler, and when the signal lands
        // while it allocates (as it does right after a settings change) it
        // hangs for good.
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(PlankDock::service), QStringLiteral("/net/launchpad/plank"),
                                                        QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
        m << QStringLiteral("quit") << QVariantList{} << QVariantMap{};
        auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(m, timeoutMs_), this);
        connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            if (w->isError())
                return terminate();
            wait(3000);
        });
    }

private:
    // Waits for the name to be free: at once when it already is.
    void wait(int ms) {
        waiting_ = true;
        deadline_.start(ms);
        auto* call = new QDBusPendingCallWatcher(
            bus_.asyncCall(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
                               << QString::fromLatin1(PlankDock::service),
                           timeoutMs_),
            this);
        connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            if (waiting_ && reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                !reply.arguments().first().toBool())
                ended();
        });
    }
    void ended() {
        waiting_ = false;
        deadline_.stop();
        launch();
    }
    void timedOut() {
        waiting_ = false;
        if (terminated_)
            return finish(false);
        terminate();
    }
    void terminate() {
        terminated_ = true;
        if (::kill(pid_t(pid_), SIGTERM) != 0)
            return finish(false);
        wait(3000);
    }
    void launch() {
        QProcess p;
        p.setProgram(program_);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        const bool ok = p.startDetached(&pid);
        if (ok && started_)
            started_(pid);
        finish(ok);
    }
    void finish(bool ok) {
        if (auto done = std::exchange(done_, nullptr))
            done(ok);
        deleteLater();
    }

    QDBusConnection bus_;
    QString program_;
    int timeoutMs_;
    qint64 pid_;
    std::function<void(qint64)> started_;
    std::function<void(bool)> done_;
    QDBusServiceWatcher watcher_;
    QTimer deadline_;
    bool waiting_ = false;
    bool terminated_ = false;
};

} // namespace

void PlankDock::restart(std::function<void(bool)> done) {
    // Plank reads its position when it starts, so moving it takes a restart:
    // end the process that owns its bus name, wait until the name is free,
    // start it again. Nothing here blocks: the app goes on while Plank goes.
    auto* r = new PlankRestart(bus_, options_.plankProgram, options_.timeoutMs, plankPid(), options_.started, std::move(done));
    r->start();
}

void PlankDock::openSettings() {
    QProcess p;
    p.setProgram(options_.plankProgram);
    p.setArguments({QStringLiteral("--preferences")});
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (p.startDetached(&pid) && options_.started)
        options_.started(pid);
}

void PlankDock::watchPresence(std::function<void()> changed) {
    presenceChanged_ = std::move(changed);
    presence_ = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(service), bus_, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(presence_.get(), &QDBusServiceWatcher::serviceOwnerChanged, presence_.get(),
                     [this](const QString&, const QString&, const QString&) { windowChanged(); });
}

void PlankDock::windowChanged() const {
    if (presenceChanged_)
        presenceChanged_();
}

QString PlankDock::explanation() const {
    return QStringLiteral(
        "Kedi, Plank rıhtımındaki simgeleri okur; bunun için bir izin gerekmez. Plank açık olmalı ve ekranın altında durmalı.");
}

} // namespace zovaz
