#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zovaz {

class Defaults;
class Profile;
class Scheduler;

// The window's layout size: 580 wide; the height follows the main screen's visible
// height (none: no screen).
int homeWindowHeight(std::optional<int> visibleHeight);
inline constexpr int homeWindowWidth = 580;

// Whether the cat's Dock can be read, as the welcome asks every second: Plank
// answers on the session bus, is installed but not running, or is not installed.
enum class DockReadiness { ready, notRunning, notInstalled };

// Labels of the window's buttons that the cat names when it tells the user
// where to go (base texts).
inline QString moveDockButtonLabel() { return QStringLiteral("DOCK'U ALTA AL"); }
inline QString catVisibleButtonLabel() { return QStringLiteral("GOSTER GIZLE"); }

// What the start met in the saved settings, for the home window to tell
// (translated): the file could not be read, and where it is now, named in
// full. Empty when it was read (or there was none).
QString savedSettingsNotice(const Defaults& defaults);

// A bones purchase waiting for the user's yes or no.
struct PendingPurchase {
    QString id;                  // owned-item id the purchase adds ("bed.2", "house.3", ...)
    qint64 price = 0;            // in bones
    QString title;               // base text naming the item
    std::function<void()> apply; // the purchase's own effect, run once after paying
    bool repeatable = false;     // bought again and again: pays only, owns nothing
};

// The state of one home window, never stored: the selected tab, the pending
// purchase, the toast, the guide. Widgets come and go (a language change
// rebuilds them all, a closed window lets its view go and makes it again when
// it opens); this object stays.
class HomeState final : public QObject {
    Q_OBJECT
public:
    enum class Tab { home, settings, market, achievements };
    enum class Guide { tour, help };

    // The toast's timer runs on `scheduler`; "profile.tutorialSeen" lives in `defaults`.
    HomeState(Profile& profile, Scheduler& scheduler, Defaults& defaults, QObject* parent = nullptr);

    Tab tab() const { return tab_; }
    void setTab(Tab tab);

    const std::optional<PendingPurchase>& pending() const { return pending_; }
    void setPending(std::optional<PendingPurchase> purchase);
    // Pays through the profile, runs the purchase's effect and reports in the toast;
    // the card closes either way.
    void confirmPurchase(const PendingPurchase& purchase);
    void cancelPurchase();

    const std::optional<QString>& toast() const { return toast_; }
    // Shows `text` at once and hides it toastDuration later unless another text replaced it.
    void showToast(const QString& text);
    // A toast stays toastSeconds, and a long one as long as it takes to read:
    // a second more than readingPace characters a second need.
    static constexpr double toastSeconds = 2.0;
    static constexpr double readingPace = 15;
    static double toastDuration(const QString& text);

    const std::optional<Guide>& guide() const { return guide_; }
    void setGuide(std::optional<Guide> guide);
    // The menu's guide item: the guide in help mode.
    void showHelpGuide() { setGuide(Guide::help); }
    void startTour() { setGuide(Guide::tour); }
    // Closing the guide marks the tour as seen.
    void closeGuide();
    // The profile's onboarded flag changed to `onboarded`: the tour starts once.
    void onboardedChanged(bool onboarded);
    static constexpr char tutorialSeenKey[] = "profile.tutorialSeen";

    bool albumOpen() const { return albumOpen_; }
    void setAlbumOpen(bool open);

    // The settings tab's name draft. It follows the cat's name when that
    // changes elsewhere (the welcome, a save), unless it holds an edit of its own.
    const QString& draft() const { return draft_; }
    void setDraft(const QString& draft);
    bool companionOpen() const { return companionOpen_; }
    void setCompanionOpen(bool open) { companionOpen_ = open; }

    // The notice of unread saved settings, closed by its "TAMAM" for this run.
    bool savedNoticeClosed() const { return savedNoticeClosed_; }
    void closeSavedNotice() { savedNoticeClosed_ = true; }

    // The market tab's own fields.
    int mode = 0;
    int sub = 0;
    int skinFilter = 0;
    int skinSort = 0;
    std::optional<QString> previewSkin;

    // The tab area's scroll, kept when the view goes and given to the next one.
    int tabScroll = 0;

    Profile& profile() const { return profile_; }

Q_SIGNALS:
    void tabChanged();
    void pendingChanged();
    void toastChanged();
    void guideChanged();
    void albumOpenChanged();
    // The draft changed other than through setDraft (it followed the name).
    void draftChanged();

private:
    Profile& profile_;
    Scheduler& scheduler_;
    Defaults& defaults_;
    Tab tab_ = Tab::home;
    std::optional<PendingPurchase> pending_;
    std::optional<QString> toast_;
    std::optional<Guide> guide_;
    bool albumOpen_ = false;
    bool companionOpen_ = false;
    bool savedNoticeClosed_ = false;
    QString draft_;
    QString draftBase_; // the cat's name the draft last followed
};

// The columns of the market's grid for a width: as many as fit `minWidth` cards
// `spacing` apart, at least one; the column width is not rounded.
struct MarketGridColumns {
    int count = 1;
    double width = 0;
};
MarketGridColumns marketGridColumns(double width, double minWidth, double spacing);

} // namespace zovaz
