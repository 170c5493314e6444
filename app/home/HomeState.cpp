/*
 * Holds what the home window shows at the moment: tab, name draft, pending purchase, toast, guide
 * and album, and signals the changes for the views to follow. Purchases go through the profile,
 * toasts expire through the scheduler, and whether the tour was seen is kept in the defaults. Free
 * functions beside it work out the window height, the notice about unreadable saved data and the
 * market's columns.
 */
#include "app/home/HomeState.h"

#include "app/localisation/L10n.h"
#include "app/profile/Profile.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zovaz {

int homeWindowHeight(std::optional<int> visibleHeight) {
    if (!visibleHeight)
        return 700;
    // Leaves 70 points of the visible height free, within 520 to 700: 720 gives 650, 900 gives 700
    // and 560 gives 520.
    return std::min(700, std::max(520, *visibleHeight - 70));
}

QString savedSettingsNotice(const Defaults& defaults) {
    const QList<Defaults::Problem> met = defaults.problems();
    QString base;
    // A file set aside takes precedence when both problems were met; with neither, the notice is
    // empty.
    if (met.contains(Defaults::Problem::setAside))
        base = QStringLiteral("Kayıtlı kedin okunamadı, her şey baştan başladı. Eski dosya silinmedi, şurada duruyor: %@");
    else if (met.contains(Defaults::Problem::notRead))
        base = QStringLiteral("Kayıtlı kedin okunamıyor: %@ açılamadı. Dosyaya dokunulmadı; bu oturumda hiçbir şey kaydedilmeyecek.");
    else
        return {};
    // The path wraps after its slashes where it is longer than a line.
    return L10n::fill(L10n::translate(base), {defaults.setAsidePath()});
}

HomeState::HomeState(Profile& profile, Scheduler& scheduler, Defaults& defaults, QObject* parent)
    : QObject(parent), profile_(profile), scheduler_(scheduler), defaults_(defaults), draft_(profile.name()), draftBase_(profile.name()) {
    connect(&profile_, &Profile::changed, this, [this] {
        const QString name = profile_.name();
        if (name == draftBase_)
            return;
        // The draft counts as edited when it differs from the last known profile name. An
        // untouched draft follows a rename from A to B; a typed C stays, and only the base moves
        // to B.
        const bool edited = draft_ != draftBase_;
        draftBase_ = name;
        if (!edited && draft_ != name) {
            draft_ = name;
            Q_EMIT draftChanged();
        }
    });
}

void HomeState::setDraft(const QString& draft) { draft_ = draft; }

void HomeState::setTab(Tab tab) {
    if (tab_ == tab)
        return;
    tab_ = tab;
    Q_EMIT tabChanged();
}

void HomeState::setPending(std::optional<PendingPurchase> purchase) {
    const bool had = pending_.has_value();
    pending_ = std::move(purchase);
    // Replacing one purchase with another also signals, without comparing them; only clearing an
    // already empty state is silent.
    if (had || pending_)
        Q_EMIT pendingChanged();
}

void HomeState::confirmPurchase(const PendingPurchase& purchase) {
    // A repeatable purchase only spends bones; any other is bought under its id.
    const bool paid = purchase.repeatable ? profile_.spendBones(purchase.price) : profile_.buy(purchase.id, purchase.price);
    if (paid) {
        // The effect runs only once the payment has succeeded, and it may be unset.
        if (purchase.apply)
            purchase.apply();
        showToast(QStringLiteral("SATIN ALINDI"));
    } else {
        showToast(QStringLiteral("KILCIK YETMIYOR"));
    }
    // Cleared last, paid or not, because `purchase` may refer to the pending one that this
    // destroys.
    setPending(std::nullopt);
}

void HomeState::cancelPurchase() { setPending(std::nullopt); }

double HomeState::toastDuration(const QString& text) { return std::max(toastSeconds, 1 + double(text.size()) / readingPace); }

void HomeState::showToast(const QString& text) {
    toast_ = text;
    Q_EMIT toastChanged();
    // The check holds the text, not the state: a newer toast is not hidden by it.
    QPointer<HomeState> self(this);
    // The time is reckoned from the translated text, the one being read. The guarded pointer
    // covers a state destroyed before the check runs.
    scheduler_.after(toastDuration(L10n::translate(text)), [self, text] {
        if (self && self->toast_ && *self->toast_ == text) {
            self->toast_.reset();
            Q_EMIT self->toastChanged();
        }
    });
}

void HomeState::setGuide(std::optional<Guide> guide) {
    if (guide_ == guide)
        return;
    guide_ = guide;
    Q_EMIT guideChanged();
}

void HomeState::closeGuide() {
    // Stored before the signal goes out, and for the help list too, so onboardedChanged() won't
    // open the tour again.
    defaults_.setBool(QString::fromLatin1(tutorialSeenKey), true);
    setGuide(std::nullopt);
}

void HomeState::onboardedChanged(bool onboarded) {
    if (onboarded && !defaults_.boolValue(QString::fromLatin1(tutorialSeenKey)))
        setGuide(Guide::tour);
}

void HomeState::setAlbumOpen(bool open) {
    if (albumOpen_ == open)
        return;
    albumOpen_ = open;
    Q_EMIT albumOpenChanged();
}

MarketGridColumns marketGridColumns(double width, double minWidth, double spacing) {
    // n columns need n - 1 gaps, so one gap is added to the width. 536 with a minimum of 120 and
    // gaps of 12 gives 548 / 132, so 4 columns of 125.
    const double n = std::floor((width + spacing) / (minWidth + spacing));
    // A result below 2, infinite or NaN becomes one column, and the cap keeps the conversion to
    // int in range.
    const int cols = n >= 2 && std::isfinite(n) ? int(std::min(n, 1e6)) : 1;
    return {cols, (width - (cols - 1) * spacing) / cols};
}

} // namespace zovaz
