/*
 * Styles a window through Qt and then writes its title straight to the X server, past Qt's own
 * version of it. The static entry point sets flags and palette, then leaves behind an event filter
 * owned by the window, which writes the title again after the events that may have replaced it.
 * Without an X11 connection the title steps do nothing, while the flags and palette still apply.
 */
#include "app/home/HomeWindowStyler.h"

#include "app/pixelkit/PixelPalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>

namespace zovaz {

namespace {

// Null without an application or on another platform such as Wayland. The connection belongs to Qt
// and must not be closed here.
xcb_connection_t* x11Connection() {
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

// Waits for the server's answer. The 0 asks it to create the atom if it does not exist yet; a
// failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

} // namespace

HomeWindowStyler::HomeWindowStyler(QString title, QObject* parent) : QObject(parent), title_(std::move(title)) {}

void HomeWindowStyler::style(QWidget* window, const QString& title) {
    window->setWindowTitle(title);
    // CustomizeWindowHint drops the default set of buttons, so maximise is absent by not being
    // listed. Changing flags hides a visible window, which then has to be shown again.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // A dark scheme for whatever system controls the window holds (a text field).
    QPalette pal = window->palette();
    const QColor light = PixelPalette::cream();
    const QColor field(0x2b, 0x21, 0x1d);
    pal.setColor(QPalette::Window, windowBackground());
    pal.setColor(QPalette::WindowText, light);
    pal.setColor(QPalette::Base, field);
    pal.setColor(QPalette::AlternateBase, windowBackground());
    pal.setColor(QPalette::Text, light);
    pal.setColor(QPalette::Button, windowBackground());
    pal.setColor(QPalette::ButtonText, light);
    pal.setColor(QPalette::Highlight, PixelPalette::brown());
    pal.setColor(QPalette::HighlightedText, light);
    QColor placeholder = light;
    placeholder.setAlphaF(0.5);
    pal.setColor(QPalette::PlaceholderText, placeholder);
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    auto* styler = new HomeWindowStyler(title, window);
    window->installEventFilter(styler);
    // A window that already exists natively may send no further id change, so its title is written
    // at once.
    if (window->testAttribute(Qt::WA_WState_Created))
        styler->applyTitle(window);
}

bool HomeWindowStyler::eventFilter(QObject* watched, QEvent* event) {
    // Qt writes the title (with the application's name) when it creates the window
    // and whenever the title changes; the exact one goes on top each time.
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange)
        if (auto* w = qobject_cast<QWidget*>(watched))
            applyTitle(w);
    // False lets the window handle the event as usual.
    return false;
}

void HomeWindowStyler::applyTitle(QWidget* window) const {
    xcb_connection_t* c = x11Connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return;
    // winId() would create a native window where there is none, which the check above prevents.
    const auto id = xcb_window_t(window->winId());
    const QByteArray utf8 = title_.toUtf8();
    const QByteArray latin1 = title_.toLatin1();
    // The length counts bytes, not characters: "Üç" is 4 in UTF-8 and 2 in Latin-1. The older
    // WM_NAME below cannot hold characters outside Latin-1.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8, std::uint32_t(utf8.size()),
                        utf8.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, std::uint32_t(latin1.size()),
                        latin1.constData());
    // xcb only queues the changes; without the flush they could wait until something else is sent.
    xcb_flush(c);
}

QString HomeWindowStyler::serverTitle(QWidget* window) {
    xcb_connection_t* c = x11Connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return {};
    // The length limit is in units of four bytes, so up to 4096 bytes of title are read.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0, 1024), nullptr);
    QString title;
    if (r) {
        title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
    }
    return title;
}

} // namespace zovaz
