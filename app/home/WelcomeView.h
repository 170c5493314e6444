#pragma once

#include "app/home/HomeState.h"

#include "platform/core/Scheduler.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zovaz {

class CatBrain;
class Clock;
class PageDots;
class Profile;
class SlicedFrameWidget;

// The greeting of "Ben", the cat's name with each word capitalised, and the
// sentence of the welcome's first page (translated).
QString welcomeGreeting(const QString& name);

// The welcome over the whole home window while the user is not onboarded: hello,
// the cat's first look and name, and the Dock step, which says whether the cat's
// Dock (Plank) can be read and what to do when it cannot. Finishing marks the user
// as onboarded, which removes it for good.
class WelcomeView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Profile& profile;
        CatBrain& brain; // its menu figures tell whether the Dock stands at the bottom
        Scheduler& scheduler;
        const Clock& clock;
        // Whether the Dock can be read now; empty: it can.
        std::function<DockReadiness()> dockReadiness;
        // Starts Plank; empty: nothing to start.
        std::function<void()> startDock;
        // Moves the Dock to the bottom and tells whether it got there; empty: no Dock to move.
        std::function<void(std::function<void(bool)>)> moveDockToBottom;
        // What the first page tells of saved settings that could not be read
        // (translated); empty: nothing.
        QString savedNotice = {};
    };

    WelcomeView(Services services, QWidget* parent);
    ~WelcomeView() override;

    int step() const { return step_; }
    void setStep(int step);
    // The last answer of the Dock check (asked at once and every second).
    DockReadiness dockReadiness() const { return readiness_; }
    void recheckDock();
    // The name page's "DEVAM": stores the cleaned name when one is left, then the Dock step.
    void commitName();
    // The last page's final button.
    void finish();
    const QString& draft() const { return draft_; }

    static constexpr double recheckSeconds = 1.0;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void buildPage();
    QWidget* helloPage();
    QWidget* namePage();
    QWidget* dockPage();

    Services s_;
    int step_ = 0;
    QString draft_;
    DockReadiness readiness_ = DockReadiness::ready;
    Scheduler::TimerId tick_ = 0;
    QString dockNote_;          // the Dock card's note after a failed move
    bool dockSideways_ = false; // the Dock step shows the Dock card

    SlicedFrameWidget* card_ = nullptr;
    QPointer<QWidget> page_;
    PageDots* dots_ = nullptr;
};

} // namespace zovaz
