#include "platform/linux/PlankDock.h"

#include "platform/linux/DesktopEntry.h"
#include "platform/linux/LauncherEntryBadges.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>

#include <signal.h>

namespace zovaz {

namespace {

const QString kApplicationSubrole = QStringLiteral("AXApplicationDockItem");
const QString kTrashSubrole = QStringLiteral("AXTrashDockItem");

// Plank's GtkPositionType as its hover anchors report it.
enum PlankPosition { Left = 0, Right = 1, Top = 2, Bottom = 3 };

std::optional<QString> runProgram(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args, QIODevice::ReadOnly);
    if (!p.waitForStarted(timeoutMs))
        return std::nullopt;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(100);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One string of GVariant text ('…' or "…") starting at `i`; moves `i` past it.
std::optional<QString> parseQuoted(const QString& s, qsizetype& i) {
    if (i >= s.size() || (s[i] != QLatin1Char('\'') && s[i] != QLatin1Char('"')))
        return std::nullopt;
    const QChar quote = s[i++];
    QString out;
    while (i < s.size()) {
        const QChar c = s[i++];
        if (c == QLatin1Char('\\') && i < s.size()) {
            out += s[i++];
            continue;
        }
        if (c == quote)
            return out;
        out += c;
    }
    return std::nullopt;
}

QString parseString(const QString& value) {
    qsizetype i = 0;
    return parseQuoted(value.trimmed(), i).value_or(value.trimmed());
}

QStringList parseStringArray(QString value) {
    value = value.trimmed();
    if (value.startsWith(QLatin1String("@as")))
        value = value.mid(3).trimmed();
    QStringList out;
    if (!value.startsWith(QLatin1Char('[')))
        return out;
    qsizetype i = 1;
    while (i < value.size()) {
        const QChar c = value[i];
        if (c == QLatin1Char(']'))
            break;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            auto s = parseQuoted(value, i);
            if (!s)
                break;
            out << *s;
            continue;
        }
        ++i;
    }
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

PlankDock::PlankDock(LauncherEntryBadges* badges, std::function<std::optional<QRect>()> dockWindow)
    : PlankDock(badges, std::move(dockWindow), Options{}) {}

PlankDock::PlankDock(LauncherEntryBadges* badges, std::function<std::optional<QRect>()> dockWindow, Options options,
                     const QDBusConnection& bus)
    : badges_(badges), dockWindow_(std::move(dockWindow)), options_(std::move(options)), bus_(bus) {}

QString PlankDock::objectPath() const { return QStringLiteral("/net/launchpad/plank/") + options_.dockName; }

QString PlankDock::schemaPath() const {
    return QStringLiteral("net.launchpad.plank.dock.settings:/net/launchpad/plank/docks/") + options_.dockName +
           QLatin1Char('/');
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

qint64 PlankDock::plankPid() const {
    if (!bus_.isConnected())
        return 0;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("GetConnectionUnixProcessID"));
    m << QString::fromLatin1(service);
    const QDBusMessage reply = bus_.call(m, QDBus::Block, options_.timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return reply.arguments().first().toLongLong();
}

std::optional<PlankDock::Settings> PlankDock::parseSettings(const QString& listing) {
    Settings s;
    bool any = false;
    for (const QString& raw : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "<schema> <key> <value>"
        const QString line = raw.trimmed();
        const qsizetype a = line.indexOf(QLatin1Char(' '));
        const qsizetype b = a < 0 ? -1 : line.indexOf(QLatin1Char(' '), a + 1);
        if (b < 0)
            continue;
        const QString key = line.mid(a + 1, b - a - 1);
        const QString value = line.mid(b + 1);
        any = true;
        if (key == QLatin1String("position")) {
            s.position = parseString(value);
        } else if (key == QLatin1String("icon-size")) {
            bool ok = false;
            const int v = value.trimmed().toInt(&ok);
            if (ok && v > 0)
                s.iconSize = v;
        } else if (key == QLatin1String("dock-items")) {
            s.dockItems = parseStringArray(value);
        } else if (key == QLatin1String("theme")) {
            s.theme = parseString(value);
        }
    }
    if (!any)
        return std::nullopt;
    return s;
}

std::optional<PlankDock::Settings> PlankDock::readSettings() const {
    const auto out = runProgram(options_.gsettingsProgram, {QStringLiteral("list-recursively"), schemaPath()}, options_.timeoutMs * 2);
    if (!out)
        return std::nullopt;
    return parseSettings(*out);
}

std::optional<QString> PlankDock::orientation() const {
    const auto out = runProgram(options_.gsettingsProgram, {QStringLiteral("get"), schemaPath(), QStringLiteral("position")},
                                options_.timeoutMs * 2);
    if (!out)
        return std::nullopt;
    const QString v = parseString(*out);
    if (v.isEmpty())
        return std::nullopt;
    return v;
}

bool PlankDock::setOrientation(const QString& position) {
    static const QStringList known{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("bottom")};
    if (!known.contains(position))
        return false;
    return runProgram(options_.gsettingsProgram, {QStringLiteral("set"), schemaPath(), QStringLiteral("position"), position},
                      options_.timeoutMs * 4)
        .has_value();
}

QStringList PlankDock::callList(const QString& method) const {
    const QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(service), objectPath(), QString::fromLatin1(itemsInterface), method);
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
    if (!isRunning())
        return {};
    const Settings settings = readSettings().value_or(Settings{});
    QStringList uris = launcherUris(settings);
    for (const QString& uri : callList(QStringLiteral("GetPersistentApplications")) + callList(QStringLiteral("GetTransientApplications")))
        if (!uris.contains(uri))
            uris << uri;

    std::vector<Anchor> anchors;
    for (const QString& uri : uris) {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(service), objectPath(), QString::fromLatin1(itemsInterface),
                                                        QStringLiteral("GetHoverPosition"));
        m << uri;
        const QDBusMessage reply = bus_.call(m, QDBus::Block, options_.timeoutMs);
        const QVariantList args = reply.arguments();
        if (reply.type() != QDBusMessage::ReplyMessage || args.size() < 4 || !args[3].toBool())
            continue; // not on the dock (or no answer): skipped, as an item without a frame
        anchors.push_back({uri, args[0].toInt(), args[1].toInt(), args[2].toInt()});
    }
    if (anchors.empty())
        return {};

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
    const double pad = std::round(settings.iconSize * std::max(0.0, bottomPadding));
    const std::optional<QRect> frame = dockWindow_ ? dockWindow_() : std::nullopt;
    const bool hasWindow = frame.has_value();
    const QRect window = frame.value_or(QRect());

    std::vector<DockItem> items;
    for (const Anchor& a : anchors) {
        DockItem item;
        const double half = size / 2.0;
        switch (a.position) {
        case Left:
            item.minX = hasWindow ? window.x() + pad : a.x - size;
            item.minYTop = a.y - half;
            break;
        case Right:
            item.minX = (hasWindow ? window.x() + window.width() - pad : a.x) - size;
            item.minYTop = a.y - half;
            break;
        case Top:
            item.minX = a.x - half;
            item.minYTop = hasWindow ? window.y() + pad : a.y - size;
            break;
        default:
            item.minX = a.x - half;
            item.minYTop = hasWindow ? window.y() + window.height() - pad - size : a.y;
            break;
        }
        item.maxX = item.minX + size;
        item.height = size;

        const QUrl url(a.uri);
        if (a.uri.startsWith(QLatin1String("docklet://"))) {
            const QString name = a.uri.mid(10);
            item.subrole = name == QLatin1String("trash") ? kTrashSubrole : QStringLiteral("AXDockletDockItem");
            item.title = name == QLatin1String("trash") ? QStringLiteral("Trash") : name;
        } else if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".desktop"))) {
            const QString path = url.toLocalFile();
            item.subrole = kApplicationSubrole;
            item.url = url;
            const auto entry = DesktopEntry::read(path);
            item.title = entry && !entry->name.isEmpty() ? entry->name : QFileInfo(path).completeBaseName();
            if (badges_)
                item.badge = badges_->badgeFor(DesktopEntry::idForPath(path));
        } else {
            const QFileInfo info(url.toLocalFile());
            item.subrole = info.isDir() ? QStringLiteral("AXFolderDockItem") : QStringLiteral("AXDocumentDockItem");
            item.title = info.fileName();
            if (url.isValid())
                item.url = url;
        }
        items.push_back(item);
    }
    std::stable_sort(items.begin(), items.end(), [](const DockItem& a, const DockItem& b) { return a.minX < b.minX; });
    return items;
}

bool PlankDock::restart() {
    // Plank reads its position when it starts, so moving it takes a restart:
    // end the process that owns its bus name, wait until the name is free, start it again.
    const qint64 pid = plankPid();
    if (pid > 0) {
        if (::kill(pid_t(pid), SIGTERM) != 0)
            return false;
        QDeadlineTimer deadline(3000);
        while (isRunning()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(25);
        }
    }
    QProcess p;
    p.setProgram(options_.plankProgram);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

void PlankDock::openSettings() {
    QProcess p;
    p.setProgram(options_.plankProgram);
    p.setArguments({QStringLiteral("--preferences")});
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.startDetached();
}

QString PlankDock::explanation() const {
    return QStringLiteral("Kedi, Plank rıhtımındaki simgeleri okur; bunun için bir izin gerekmez. Plank açık olmalı ve ekranın altında durmalı.");
}

} // namespace zovaz
