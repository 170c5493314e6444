#pragma once

#include "app/home/HomeState.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zovaz {

class Clock;
class PageDots;
class PixelButtonWidget;
class PixelTextWidget;
class Profile;
class SlicedFrameWidget;
class SpriteBox;
class SystemTextWidget;

// The guide over the whole home window: a dimmed layer and a card in the middle,
// either the tour (one page at a time, back and forward) or the help list (every
// page, scrolling). Which mode, and what closing does, belong to the window.
class GuideView final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onClose;   // every way out of the guide
        std::function<void()> startTour; // the help list's tour button
    };
    // `windowHeight`: the home window's height, which bounds the help list.
    GuideView(HomeState::Guide mode, Actions actions, const Profile& profile, const Clock& clock, int windowHeight, QWidget* parent);

    HomeState::Guide mode() const { return mode_; }
    int page() const { return page_; }
    // The tour's buttons: one page back (nothing on the first), one forward
    // (the last page closes the guide).
    void back();
    void next();
    // The card, in the view's coordinates.
    QRect panelRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void buildTour();
    void buildHelp();
    void showPage();

    HomeState::Guide mode_;
    Actions actions_;
    const Profile& profile_;
    const Clock& clock_;
    int windowHeight_;
    int page_ = 0;

    SlicedFrameWidget* panel_ = nullptr;
    // The tour's widgets that follow the page.
    SpriteBox* sprite_ = nullptr;
    PixelTextWidget* title_ = nullptr;
    SystemTextWidget* body_ = nullptr;
    PageDots* dots_ = nullptr;
    PixelButtonWidget* back_ = nullptr;
    PixelButtonWidget* next_ = nullptr;
};

} // namespace zovaz
