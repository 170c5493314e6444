#include "platform/linux/X11RunningApps.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <set>

#include <unistd.h>

namespace zovaz {

namespace {

template <typename T>
struct Freed {
    T* p;
    explicit Freed(T* ptr) : p(ptr) {}
    ~Freed() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// NUL-separated KEY=value pairs of a process's environment.
QByteArray environmentValue(qint32 pid, const QByteArray& key) {
    QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = key + '=';
    for (const QByteArray& pair : f.readAll().split('\0'))
        if (pair.startsWith(prefix))
            return pair.mid(prefix.size());
    return {};
}

QString programOf(qint32 pid) {
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).fileName();
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QFileInfo(QString::fromLocal8Bit(f.readAll().split('\0').value(0))).fileName();
}

QString scriptOf(qint32 pid) {
    // For interpreters ("python3 /usr/bin/tool"), the script's name.
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> args = f.readAll().split('\0');
    return args.size() > 1 ? QFileInfo(QString::fromLocal8Bit(args[1])).fileName() : QString();
}

} // namespace

X11RunningApps::X11RunningApps(QString ownBundleID, QObject* parent)
    : RunningApps(parent), ownBundleID_(std::move(ownBundleID)) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return;
    }
    connection_ = c;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;
    // Client-list changes (with a window manager) and top-level windows coming
    // and going (without one).
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11RunningApps::onEvents);
    known_ = scan();
}

X11RunningApps::~X11RunningApps() {
    if (connection_)
        xcb_disconnect(connection_);
}

unsigned X11RunningApps::atom(const char* name) {
    const auto it = atoms_.find(name);
    if (it != atoms_.end())
        return it->second;
    Freed<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr));
    const unsigned a = reply ? reply->atom : 0;
    atoms_[name] = a;
    return a;
}

void X11RunningApps::onEvents() {
    bool relevant = false;
    const unsigned clientList = atom("_NET_CLIENT_LIST");
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
        switch (e->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY:
            relevant = relevant || reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == clientList;
            break;
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
            relevant = true;
            break;
        default:
            break;
        }
        std::free(e);
    }
    if (xcb_connection_has_error(connection_)) {
        notifier_->setEnabled(false);
        return;
    }
    if (relevant && !refreshQueued_) {
        refreshQueued_ = true;
        // A window's properties may follow its map; look once things settled.
        QTimer::singleShot(50, this, [this] {
            refreshQueued_ = false;
            refresh();
        });
    }
}

void X11RunningApps::refresh() {
    std::map<qint32, RunningApp> now = scan();
    const std::map<qint32, RunningApp> before = std::exchange(known_, now);
    for (const auto& [pid, app] : before)
        if (!now.contains(pid))
            Q_EMIT terminated(app);
    for (const auto& [pid, app] : now)
        if (!before.contains(pid))
            Q_EMIT launched(app);
}

std::vector<RunningApp> X11RunningApps::runningApps() {
    std::vector<RunningApp> out;
    for (const auto& [pid, app] : scan())
        out.push_back(app);
    return out;
}

const std::vector<DesktopEntry>& X11RunningApps::entries() {
    if (!entriesAge_.isValid() || entriesAge_.elapsed() > 10000) {
        entries_ = DesktopEntry::all();
        entriesAge_.start();
    }
    return entries_;
}

std::optional<DesktopEntry> X11RunningApps::entryFor(qint32 pid, const QByteArray& wmInstance, const QByteArray& wmClass) {
    // 1. The launcher said which entry it started (GLib and BAMF launchers do),
    //    for this very process rather than a parent.
    for (const char* key : {"GIO_LAUNCHED_DESKTOP_FILE", "BAMF_DESKTOP_FILE_HINT"}) {
        const QByteArray file = environmentValue(pid, key);
        if (file.isEmpty())
            continue;
        if (qstrcmp(key, "GIO_LAUNCHED_DESKTOP_FILE") == 0 &&
            environmentValue(pid, "GIO_LAUNCHED_DESKTOP_FILE_PID").toLongLong() != pid)
            continue;
        if (auto e = DesktopEntry::read(QString::fromLocal8Bit(file)))
            return e;
    }
    const QString instance = QString::fromUtf8(wmInstance);
    const QString klass = QString::fromUtf8(wmClass);
    const auto& all = entries();
    // 2. The window class the entry announces.
    for (const DesktopEntry& e : all)
        if (!e.wmClass.isEmpty() && (e.wmClass.compare(klass, Qt::CaseInsensitive) == 0 ||
                                     e.wmClass.compare(instance, Qt::CaseInsensitive) == 0))
            return e;
    // 3. The window class named like the entry ("firefox" for firefox.desktop,
    //    "nautilus" for org.gnome.Nautilus.desktop).
    for (const DesktopEntry& e : all) {
        const QString base = e.id.chopped(8); // without ".desktop"
        const QString last = base.section(QLatin1Char('.'), -1);
        for (const QString& name : {instance, klass})
            if (!name.isEmpty() && (base.compare(name, Qt::CaseInsensitive) == 0 || last.compare(name, Qt::CaseInsensitive) == 0))
                return e;
    }
    // 4. The program the entry runs.
    const QString program = programOf(pid);
    const QString script = scriptOf(pid);
    for (const DesktopEntry& e : all) {
        const QString p = QFileInfo(e.program()).fileName();
        if (!p.isEmpty() && (p == program || p == script))
            return e;
    }
    return std::nullopt;
}

std::map<qint32, RunningApp> X11RunningApps::scan() {
    std::map<qint32, RunningApp> apps;
    if (!connection_ || xcb_connection_has_error(connection_))
        return apps;
    xcb_connection_t* c = connection_;
    const unsigned clientListAtom = atom("_NET_CLIENT_LIST");
    const unsigned pidAtom = atom("_NET_WM_PID");
    const unsigned typeAtom = atom("_NET_WM_WINDOW_TYPE");
    const unsigned stateAtom = atom("_NET_WM_STATE");
    const unsigned normalType = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    const unsigned dialogType = atom("_NET_WM_WINDOW_TYPE_DIALOG");
    const unsigned skipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");

    // The client windows: the window manager's list, else the mapped top-level windows.
    std::vector<xcb_window_t> windows;
    {
        Freed<xcb_get_property_reply_t> list(xcb_get_property_reply(
            c, xcb_get_property(c, 0, root_, clientListAtom, XCB_ATOM_WINDOW, 0, 4096), nullptr));
        if (list && list->format == 32 && list->type == XCB_ATOM_WINDOW) {
            const auto* w = static_cast<xcb_window_t*>(xcb_get_property_value(list.p));
            windows.assign(w, w + xcb_get_property_value_length(list.p) / 4);
        }
    }
    if (windows.empty()) {
        Freed<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root_), nullptr));
        if (!tree)
            return apps;
        const xcb_window_t* children = xcb_query_tree_children(tree.p);
        const int n = xcb_query_tree_children_length(tree.p);
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        for (int i = 0; i < n; ++i)
            cookies.push_back(xcb_get_window_attributes(c, children[i]));
        for (int i = 0; i < n; ++i) {
            Freed<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, cookies[size_t(i)], nullptr));
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
                windows.push_back(children[i]);
        }
    }

    struct Cookies {
        xcb_get_property_cookie_t pid, wmClass, type, state;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t w : windows)
        cookies.push_back({xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                           xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                           xcb_get_property(c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 32),
                           xcb_get_property(c, 0, w, stateAtom, XCB_ATOM_ATOM, 0, 32)});

    struct Seen {
        QByteArray instance, klass;
        bool regular = false;
    };
    std::map<qint32, Seen> byPid;
    for (const Cookies& k : cookies) {
        Freed<xcb_get_property_reply_t> pid(xcb_get_property_reply(c, k.pid, nullptr));
        Freed<xcb_get_property_reply_t> cls(xcb_get_property_reply(c, k.wmClass, nullptr));
        Freed<xcb_get_property_reply_t> type(xcb_get_property_reply(c, k.type, nullptr));
        Freed<xcb_get_property_reply_t> state(xcb_get_property_reply(c, k.state, nullptr));
        if (!pid || pid->format != 32 || xcb_get_property_value_length(pid.p) < 4)
            continue; // no process to follow
        const qint32 p = qint32(*static_cast<uint32_t*>(xcb_get_property_value(pid.p)));
        if (p <= 0)
            continue;
        bool ordinary = true;
        if (type && type->format == 32 && xcb_get_property_value_length(type.p) >= 4) {
            const auto* t = static_cast<xcb_atom_t*>(xcb_get_property_value(type.p));
            ordinary = t[0] == normalType || t[0] == dialogType;
        }
        if (state && state->format == 32) {
            const auto* s = static_cast<xcb_atom_t*>(xcb_get_property_value(state.p));
            for (int i = 0; i < xcb_get_property_value_length(state.p) / 4; ++i)
                if (s[i] == skipTaskbar)
                    ordinary = false;
        }
        Seen& seen = byPid[p];
        seen.regular = seen.regular || ordinary;
        if (cls && seen.instance.isEmpty()) {
            const QByteArray raw(static_cast<const char*>(xcb_get_property_value(cls.p)), xcb_get_property_value_length(cls.p));
            const QList<QByteArray> parts = raw.split('\0');
            seen.instance = parts.value(0);
            seen.klass = parts.value(1);
        }
    }

    const qint32 self = qint32(::getpid());
    for (const auto& [p, seen] : byPid) {
        RunningApp app;
        app.pid = p;
        app.regular = seen.regular;
        if (auto e = entryFor(p, seen.instance, seen.klass)) {
            app.name = e->name;
            app.path = e->path;
            app.bundleID = e->id;
        } else {
            app.name = QString::fromUtf8(seen.klass.isEmpty() ? seen.instance : seen.klass);
        }
        if (p == self)
            app.bundleID = ownBundleID_;
        apps[p] = app;
    }
    return apps;
}

std::optional<QRect> X11RunningApps::dockWindowFrame(const QByteArray& instance) {
    if (!connection_ || xcb_connection_has_error(connection_))
        return std::nullopt;
    xcb_connection_t* c = connection_;
    const unsigned typeAtom = atom("_NET_WM_WINDOW_TYPE");
    const unsigned dockType = atom("_NET_WM_WINDOW_TYPE_DOCK");
    // Top-level windows and, under a reparenting window manager, their children.
    std::vector<xcb_window_t> candidates;
    Freed<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root_), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* top = xcb_query_tree_children(tree.p);
    for (int i = 0; i < xcb_query_tree_children_length(tree.p); ++i) {
        candidates.push_back(top[i]);
        Freed<xcb_query_tree_reply_t> sub(xcb_query_tree_reply(c, xcb_query_tree(c, top[i]), nullptr));
        if (sub) {
            const xcb_window_t* kids = xcb_query_tree_children(sub.p);
            for (int j = 0; j < xcb_query_tree_children_length(sub.p); ++j)
                candidates.push_back(kids[j]);
        }
    }
    std::optional<QRect> best;
    for (xcb_window_t w : candidates) {
        Freed<xcb_get_property_reply_t> cls(xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
        if (!cls)
            continue;
        const QByteArray raw(static_cast<const char*>(xcb_get_property_value(cls.p)), xcb_get_property_value_length(cls.p));
        if (raw.split('\0').value(0) != instance)
            continue;
        Freed<xcb_get_property_reply_t> type(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 32), nullptr));
        bool dock = false;
        if (type && type->format == 32) {
            const auto* t = static_cast<xcb_atom_t*>(xcb_get_property_value(type.p));
            for (int i = 0; i < xcb_get_property_value_length(type.p) / 4; ++i)
                dock = dock || t[i] == dockType;
        }
        if (!dock)
            continue;
        Freed<xcb_get_window_attributes_reply_t> attrs(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        Freed<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
        Freed<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root_, 0, 0), nullptr));
        if (!geo || !at)
            continue;
        const QRect r(at->dst_x, at->dst_y, geo->width, geo->height);
        if (!best || r.width() * r.height() > best->width() * best->height())
            best = r;
    }
    return best;
}

} // namespace zovaz
