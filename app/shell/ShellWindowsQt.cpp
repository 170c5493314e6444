#include "app/shell/ShellWindowsQt.h"

#include "app/art/AnimBrowserView.h"
#include "app/home/HomeState.h"
#include "app/home/HomeView.h"
#include "app/home/HomeWindowStyler.h"

#include "platform/core/Clock.h"
#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>

#include <QVBoxLayout>

#include <algorithm>

namespace zovaz {

namespace {

void raiseAndActivate(QWidget* w) {
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

// A top-level window that, once hidden, gives back its backing store (the
// picture of the whole window, in memory shared with the X server): the next
// paint after a show sizes it to the window again. Closing it has Qt give back
// the X window.
class Frame final : public QWidget {
public:
    Frame() : QWidget(nullptr, Qt::Window) {}

protected:
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        // A minimised window stays visible and keeps its own.
        if (!event->spontaneous() && !isVisible())
            if (QBackingStore* store = backingStore())
                store->resize(QSize(1, 1));
    }
};

} // namespace

std::optional<QRect> ShellWindowsQt::workArea() const {
    if (workArea_)
        if (const auto area = workArea_(); area && !area->isEmpty())
            return area;
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return std::nullopt;
}

QWidget* ShellWindowsQt::frame(const QString& title, const QSize& size, const ViewFactory& view) const {
    auto* w = new Frame;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setWindowTitle(title);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    if (view)
        if (QWidget* content = view())
            layout->addWidget(content);
    w->resize(size);
    if (const auto area = workArea()) {
        // Clear of the Dock where the area is tall enough, else from its top.
        const QPoint at = area->center() - QPoint(size.width() / 2, size.height() / 2);
        w->move(at.x(), std::max(area->top(), at.y()));
    }
    return w;
}

ShellWindowsQt::ShellWindowsQt(QObject* parent) : QObject(parent) {}

ShellWindowsQt::~ShellWindowsQt() {
    delete home_;
    delete room_;
    delete browser_;
}

void ShellWindowsQt::bringForward(QWidget* w) {
    if (bringForward_)
        bringForward_(w);
    else
        raiseAndActivate(w);
}

std::optional<int> ShellWindowsQt::workHeight() const {
    if (const auto area = workArea())
        return area->height();
    return std::nullopt;
}

QSize ShellWindowsQt::homeSize(std::optional<int> h) { return {homeWindowWidth, homeWindowHeight(h)}; }

QSize ShellWindowsQt::roomSize(std::optional<int> h) { return {620, h ? std::min(860, *h - 20) : 860}; }

bool ShellWindowsQt::showHomeWindow() {
    if (!home_)
        return false;
    fillHomeWindow();
    bringForward(home_);
    return true;
}

void ShellWindowsQt::createHomeWindow() {
    if (!home_) {
        // The window takes the size its content fixes.
        home_ = frame(QStringLiteral("Voziz"), homeSize(workHeight()), {});
        // The app and its tests find the window by this exact title.
        HomeWindowStyler::style(home_, QStringLiteral("Voziz"));
        home_->setFixedSize(home_->size());
        home_->installEventFilter(this);
    }
    fillHomeWindow();
    bringForward(home_);
}

void ShellWindowsQt::fillHomeWindow() {
    if (!home_ || homeContent_ || !homeView_)
        return;
    homeContent_ = homeView_();
    if (homeContent_)
        home_->layout()->addWidget(homeContent_);
}

bool ShellWindowsQt::eventFilter(QObject* watched, QEvent* event) {
    // A closed home window gives back what its view holds: the view goes once
    // the close is done, and the next open makes a new one.
    if (watched == home_ && event->type() == QEvent::Close && homeContent_) {
        const auto* view = qobject_cast<HomeView*>(homeContent_.data());
        if (!view || !view->holdsMoreThanItsState()) {
            home_->layout()->removeWidget(homeContent_);
            homeContent_->hide();
            if (homeReleased_)
                connect(homeContent_, &QObject::destroyed, this, [this] {
                    if (homeReleased_)
                        homeReleased_();
                });
            homeContent_->deleteLater();
            homeContent_ = nullptr;
        }
    }
    if (watched == room_ && event->type() == QEvent::Close && roomClosed_)
        roomClosed_();
    return QObject::eventFilter(watched, event);
}

void ShellWindowsQt::openRoomWindow() {
    if (!room_) {
        room_ = frame(QStringLiteral("Kedinin Odası"), roomSize(workHeight()), roomView_);
        room_->setMinimumSize(520, 700);
        room_->installEventFilter(this);
    }
    bringForward(room_);
}

} // namespace zovaz

namespace zovaz {

void ShellWindowsQt::openBrowserWindow() {
    if (!browser_) {
        browser_ = frame(QStringLiteral("Animasyonlar ve Eşyalar"), QSize(AnimBrowserView::minimumWidth, AnimBrowserView::minimumHeight),
                         [] { return new AnimBrowserView(SystemClock::shared()); });
        browser_->setMinimumSize(AnimBrowserView::minimumWidth, AnimBrowserView::minimumHeight);
    }
    bringForward(browser_);
}

} // namespace zovaz
