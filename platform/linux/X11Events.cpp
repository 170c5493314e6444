/*
 * Turns X server events into Qt signals: compositor changes, left button presses, pointer motion
 * and windows restacked. The constructor opens the connection and has a socket notifier call
 * readEvents(), which drains the queue and emits the signals. The watch methods ask the server for
 * further kinds of event. Calls that wait for a reply can leave events in xcb's queue where the
 * notifier does not see them, so they are followed by another drain. If the connection fails,
 * conn_ stays null and the methods do nothing.
 */
#include "platform/linux/X11Events.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>

namespace zovaz {

namespace {
// Owns a reply, which xcb allocates with malloc, and frees it at the end of the scope; a null
// reply tests false.
template <typename T>
struct Reply {
    T* p;
    explicit Reply(T* r) : p(r) {}
    ~Reply() { free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};
} // namespace

X11Events::X11Events(const QByteArray& display, QObject* parent) : QObject(parent) {
    int screenIndex = 0;
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenIndex);
    // A failed xcb_connect() still returns a connection object, in an error state, that has to be
    // released.
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return;
    }
    conn_ = c;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // For display ":0.1" screenIndex is 1, so the iterator moves on once from the first screen.
    for (int i = 0; i < screenIndex && it.rem; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;

    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenIndex);
    // The 0 asks the server to create the atom if needed, so the selection can be watched before
    // any compositor has run.
    Reply<xcb_intern_atom_reply_t> a(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
    cmSelection_ = a ? a->atom : 0;

    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (fixes && fixes->present && cmSelection_) {
        // XFixes expects a client to agree on a version before its other requests.
        Reply<xcb_xfixes_query_version_reply_t> v(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        xfixesEvent_ = fixes->first_event;
        // The last two masks catch a compositor that exits or crashes without handing the
        // selection over.
        xcb_xfixes_select_selection_input(c, root_, cmSelection_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    xcb_flush(c);

    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11Events::readEvents);
    checkCompositor();
    readEvents();
}

X11Events::~X11Events() {
    if (conn_)
        xcb_disconnect(conn_);
}

void X11Events::checkCompositor() {
    if (!conn_ || !cmSelection_)
        return;
    Reply<xcb_get_selection_owner_reply_t> r(xcb_get_selection_owner_reply(conn_, xcb_get_selection_owner(conn_, cmSelection_), nullptr));
    // The compositor is on while its selection has an owner; a failed query counts as off.
    const bool on = r && r->owner != XCB_NONE;
    if (on != composited_) {
        composited_ = on;
        Q_EMIT compositedChanged(on);
    }
}

bool X11Events::selectRawEvents() {
    if (!conn_)
        return false;
    // The version handshake is done once; later calls only send a new mask.
    if (!xiReady_) {
        const xcb_query_extension_reply_t* xi = xcb_get_extension_data(conn_, &xcb_input_id);
        if (!xi || !xi->present)
            return false;
        Reply<xcb_input_xi_query_version_reply_t> v(
            xcb_input_xi_query_version_reply(conn_, xcb_input_xi_query_version(conn_, 2, 2), nullptr));
        if (!v || v->major_version < 2)
            return false;
        xinputOpcode_ = xi->major_opcode;
        xiReady_ = true;
    }
    // The request wants the header directly followed by its mask words, here one, as the 1 in the
    // header says.
    struct {
        xcb_input_event_mask_t head;
        // A new selection replaces the client's earlier one for the same devices, so the mask is
        // always built from both flags: adding motion must repeat the buttons.
        uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           uint32_t((buttons_ ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0) | (motion_ ? XCB_INPUT_XI_EVENT_MASK_RAW_MOTION : 0))};
    xcb_void_cookie_t ck = xcb_input_xi_select_events_checked(conn_, root_, 1, &mask.head);
    if (xcb_generic_error_t* err = xcb_request_check(conn_, ck)) {
        free(err);
        return false;
    }
    readEvents();
    return true;
}

bool X11Events::watchButtons() {
    if (buttons_)
        return true;
    // Set beforehand because selectRawEvents() builds its mask from the flag, and taken back if
    // the server refuses.
    buttons_ = true;
    if (!selectRawEvents())
        buttons_ = false;
    return buttons_;
}

bool X11Events::watchMotion() {
    if (motion_)
        return true;
    motion_ = true;
    if (!selectRawEvents())
        motion_ = false;
    return motion_;
}

void X11Events::watchStacking() {
    if (!conn_ || stacking_)
        return;
    stacking_ = true;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn_);
}

void X11Events::readEvents() {
    if (!conn_)
        return;
    for (;;) {
        bool recheck = false;
        bool moved = false;
        QList<quint32> restacked;
        while (xcb_generic_event_t* ev = xcb_poll_for_event(conn_)) {
            // The top bit only marks events sent by another client.
            const uint8_t type = ev->response_type & 0x7f;
            // Errors arrive with type 0 and XCB_XFIXES_SELECTION_NOTIFY is 0, so without the first
            // test an error would pass for a selection change when xfixesEvent_ is 0.
            if (xfixesEvent_ && type == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
                recheck = true;
            } else if (type == XCB_MAP_NOTIFY) {
                auto* m = reinterpret_cast<xcb_map_notify_event_t*>(ev);
                if (m->event == root_ && !restacked.contains(m->window))
                    restacked.push_back(m->window);
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                // Only a change of place in the stacking order: moves and resizes
                // keep the sibling below the window.
                auto* cfg = reinterpret_cast<xcb_configure_notify_event_t*>(ev);
                auto& below = belowSibling_[cfg->window];
                if (cfg->event == root_ && below != cfg->above_sibling && !restacked.contains(cfg->window))
                    restacked.push_back(cfg->window);
                below = cfg->above_sibling;
            } else if (type == XCB_DESTROY_NOTIFY) {
                // Window ids can be reused; a new window must not inherit the old one's sibling.
                belowSibling_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(ev)->window);
            } else if (type == XCB_GE_GENERIC) {
                auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(ev);
                if (ge->extension == xinputOpcode_ && ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                    auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(ev);
                    lastInputTime_ = raw->time;
                    if (raw->detail == 1)
                        Q_EMIT leftButtonPressed();
                } else if (ge->extension == xinputOpcode_ && ge->event_type == XCB_INPUT_RAW_MOTION) {
                    lastInputTime_ = reinterpret_cast<xcb_input_raw_motion_event_t*>(ev)->time;
                    // Motion is gathered into one signal per drain, while each left press is
                    // emitted on its own.
                    moved = true;
                }
            }
            free(ev);
        }
        if (moved)
            Q_EMIT pointerMoved();
        if (!restacked.isEmpty())
            Q_EMIT windowsRestacked(restacked);
        if (xcb_connection_has_error(conn_)) {
            // A broken connection's socket stays readable, so the notifier would fire without end.
            notifier_->setEnabled(false);
            return;
        }
        if (!recheck)
            return;
        // The owner query may read further events into the queue: drain again.
        checkCompositor();
    }
}

bool X11ClickMonitor::start(std::function<void()> leftMouseDown) {
    if (!events_.watchButtons())
        return false;
    // Ownership is asked at each press, not at start; without an ownsPointer_ function every left
    // press reaches the handler.
    QObject::connect(&events_, &X11Events::leftButtonPressed, &events_, [handler = std::move(leftMouseDown), owns = ownsPointer_] {
        if (!owns || !owns())
            handler();
    });
    return true;
}

} // namespace zovaz
