#pragma once

#include "platform/core/ShellSeams.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zovaz {

// The home window "Voziz" and the room window "Kedinin Odası". Each hosts the
// view its subsystem makes (setHomeView / setRoomView); until then an empty frame
// of the right size. Closing either only hides it; the home window lets its
// view go as well (the pictures it drew, the widgets) and asks the factory for
// a new one when it opens again, unless the view holds more than its state
// (HomeView::holdsMoreThanItsState); the room window keeps its view and lets
// go of the pictures only it draws (setRoomClosed). The animation browser
// "Animasyonlar ve Eşyalar" is declared here too; nothing in the app opens it
// (zovaz-anim-browser shows it on its own).
class ShellWindowsQt final : public QObject, public ShellWindows {
    Q_OBJECT
public:
    using ViewFactory = std::function<QWidget*()>;
    explicit ShellWindowsQt(QObject* parent = nullptr);
    ~ShellWindowsQt() override;

    void setHomeView(ViewFactory factory) { homeView_ = std::move(factory); }
    void setRoomView(ViewFactory factory) { roomView_ = std::move(factory); }
    // Run once a closed home window's view is gone: what else to give back.
    void setHomeReleased(std::function<void()> released) { homeReleased_ = std::move(released); }
    // Run when the room window closes: what only it draws from.
    void setRoomClosed(std::function<void()> closed) { roomClosed_ = std::move(closed); }
    // Where the windows may stand (Qt's global coordinates): the main screen
    // without the desktop's panels and the Dock; none: the main screen's
    // available area.
    void setWorkArea(std::function<std::optional<QRect>()> area) { workArea_ = std::move(area); }
    // How a window is brought to the user (the desktop's activation); none:
    // shown, raised and activated through Qt.
    void setBringForward(std::function<void(QWidget*)> bring) { bringForward_ = std::move(bring); }

    bool showHomeWindow() override;
    void createHomeWindow() override;
    void openRoomWindow() override;
    void openBrowserWindow();

    QWidget* homeWindow() const { return home_; }
    // The home window's view; none while the window is closed and its view let go.
    QWidget* homeContent() const { return homeContent_; }
    QWidget* roomWindow() const { return room_; }
    QWidget* browserWindow() const { return browser_; }

    // 580 wide; the height follows the main screen's visible height.
    static QSize homeSize(std::optional<int> visibleHeight);
    static QSize roomSize(std::optional<int> visibleHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts a view from the factory into the home window when it has none.
    void fillHomeWindow();
    void bringForward(QWidget* w);
    std::optional<QRect> workArea() const;
    std::optional<int> workHeight() const;
    // A window of `size` in the middle of the work area, below its top edge.
    QWidget* frame(const QString& title, const QSize& size, const ViewFactory& view) const;

    QPointer<QWidget> home_;
    QPointer<QWidget> homeContent_;
    QPointer<QWidget> room_;
    QPointer<QWidget> browser_;
    ViewFactory homeView_, roomView_;
    std::function<void()> homeReleased_;
    std::function<void()> roomClosed_;
    std::function<void(QWidget*)> bringForward_;
    std::function<std::optional<QRect>()> workArea_;
};

} // namespace zovaz
