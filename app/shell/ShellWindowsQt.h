#pragma once

#include "platform/core/ShellSeams.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zovaz {

// The home window "Voziz" and the room window "Kedinin Odası". Each hosts the
// view its subsystem makes (setHomeView / setRoomView); until then an empty frame
// of the right size. Closing either only hides it. The animation browser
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

    bool showHomeWindow() override;
    void createHomeWindow() override;
    void openRoomWindow() override;
    void openBrowserWindow();

    QWidget* homeWindow() const { return home_; }
    QWidget* roomWindow() const { return room_; }
    QWidget* browserWindow() const { return browser_; }

    // 580 wide; the height follows the main screen's visible height.
    static QSize homeSize(std::optional<int> visibleHeight);
    static QSize roomSize(std::optional<int> visibleHeight);

private:
    QPointer<QWidget> home_;
    QPointer<QWidget> room_;
    QPointer<QWidget> browser_;
    ViewFactory homeView_, roomView_;
};

} // namespace zovaz
