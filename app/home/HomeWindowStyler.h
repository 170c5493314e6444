#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace zovaz {

// Gives a window the home window's look on X11: exactly its title (without the
// application's name that Qt would append), the brown background with a dark scheme
// for system controls, and no maximise button (the caller fixes the size). The window manager keeps its own title bar and close button;
// the view lets its background drag the window.
class HomeWindowStyler final : public QObject {
    Q_OBJECT
public:
    // Styles `window` now and keeps its title exact whenever the window is (re)created.
    static void style(QWidget* window, const QString& title);

    // The title the window server shows for `window` (its _NET_WM_NAME); empty when
    // there is no X11 window.
    static QString serverTitle(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HomeWindowStyler(QString title, QObject* parent);
    void applyTitle(QWidget* window) const;
    QString title_;
};

} // namespace zovaz
