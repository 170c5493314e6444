#include "app/shell/DockScanner.h"

#include "app/cat/CatBrain.h"
#include "app/home/HomeState.h"
#include "app/localisation/L10n.h"
#include "app/room/HouseState.h"
#include "app/shell/MenuModel.h"
#include "platform/core/Scheduler.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {
const QString& kApplication = DockItemKind::application;
const QString& kTrash = DockItemKind::trash;

// An optional sign followed by digits.
std::optional<double> wholeNumber(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    if (!re.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok);
    if (ok)
        return double(v);
    return s.toDouble(); // beyond 64 bits: close enough to compare
}
} // namespace

DockScanner::DockScanner(Dock& dock, CatBrain& brain, Scheduler& scheduler, DockHost host, QObject* parent)
    : QObject(parent), dock_(dock), brain_(brain), scheduler_(scheduler), host_(std::move(host)) {
    QPointer<DockScanner> self(this);
    dock_.watchPresence([self] {
        if (!self)
            return;
        self->readDock(true);
        Q_EMIT self->scanned();
    });
}

QString DockScanner::noDockText() { return QStringLiteral("Dock bulunamadı: Plank'ı başlatırsan üstüne çıkarım."); }

QString DockScanner::sideDockText() {
    // Names the menu's item by its own label, so the two always read alike.
    return L10n::compose(QStringLiteral("Dock altta değil: menüden '%@'ı seç."), {QString::fromUtf8(moveDockToBottomItem)});
}

QString DockScanner::sideDockTextWithoutTray() {
    // Names the home window's button by its own label.
    return L10n::compose(
        QStringLiteral(
            "Dock altta değil: Zovaz Dock'u uygulama menüsünden yeniden başlat, açılan penceredeki Dock kartında '%@' düğmesine bas."),
        {moveDockButtonLabel()});
}

bool DockScanner::isBottom(const std::optional<QString>& orientation) { return !orientation || *orientation == QLatin1String("bottom"); }

std::optional<double> DockScanner::scaleForIconWidth(double w) {
    if (!(w > 10))
        return std::nullopt;
    return std::clamp(w / 58.0, 0.3, 2.0);
}

bool DockScanner::isNewBadge(const QString& badge, const QString& old) {
    if (badge.isEmpty())
        return false;
    if (old.isEmpty())
        return true;
    const auto b = wholeNumber(badge);
    const auto o = wholeNumber(old);
    return b && o && *b > *o;
}

std::optional<ScreenInfo> DockScanner::catScreen() const { return host_.catScreen ? host_.catScreen() : std::nullopt; }

std::optional<double> DockScanner::dockTop() const {
    if (dockCache_.empty())
        return std::nullopt;
    double top = dockCache_.front().minYTop;
    for (const DockItem& it : dockCache_)
        top = std::min(top, it.minYTop);
    return top;
}

void DockScanner::setTracked(bool tracked) { brain_.setDockTracked(tracked); }

void DockScanner::rescanDock() {
    readDock(false);
    Q_EMIT scanned();
}

void DockScanner::dockMissing(const ScreenInfo& screen) {
    // No Dock line any more: the screen's bottom edge, all of it.
    dockCache_.clear();
    setTracked(false);
    walkScreenBottom(screen);
    if (toldNoDock_)
        return;
    // A Dock that comes back soon was never missing: not while this app
    // restarts it, nor within the grace (after a restart of ours, from its end).
    if (!missing_) {
        missing_ = true;
        startMissingGrace();
    }
    if (restarting_ > 0 || !missingGraceOver_)
        return;
    // Said where the cat is seen; inside its house or hidden it waits for a
    // later reading.
    if (brain_.house().catInside() || (host_.userHidden && host_.userHidden()))
        return;
    if (host_.inform)
        host_.inform(noDockText());
    toldNoDock_ = true;
}

void DockScanner::dockFound() {
    missing_ = false;
    missingGraceOver_ = false;
    if (!toldNoDock_)
        return;
    toldNoDock_ = false;
    if (host_.withdraw)
        host_.withdraw(noDockText());
}

void DockScanner::restartBegins() { ++restarting_; }

void DockScanner::restartEnded() {
    restarting_ = std::max(0, restarting_ - 1);
    // A Dock still starting at the check gets the grace from there.
    if (restarting_ == 0 && missing_)
        startMissingGrace();
}

void DockScanner::startMissingGrace() {
    missingGraceOver_ = false;
    const quint64 episode = ++missingEpisode_;
    QPointer<DockScanner> self(this);
    scheduler_.after(missingGraceSeconds, [self, episode] {
        if (!self || !self->missing_ || self->missingEpisode_ != episode)
            return;
        self->missingGraceOver_ = true;
        self->rescanDock();
    });
}

void DockScanner::dockAway(const ScreenInfo& screen) {
    // Hidden until the pointer calls it back: the cat walks along the screen's
    // bottom edge, as without a Dock (but the Dock is there: nothing to say),
    // and comes back up when the Dock shows again.
    dockCache_.clear();
    walkScreenBottom(screen);
}

void DockScanner::dockAtSide(const ScreenInfo& screen) {
    // The cat lives on a Dock at the bottom. The first time the Dock is found
    // elsewhere it says so from the screen's bottom edge, and the panels go
    // once it has said it.
    dockCache_.clear();
    if (!toldSide_) {
        toldSide_ = true;
        const bool hidden = host_.userHidden && host_.userHidden();
        const bool shown = host_.catPanelExists && host_.catPanelExists() && host_.catPanelVisible && host_.catPanelVisible();
        if (!hidden && shown && host_.answer) {
            walkScreenBottom(screen);
            host_.answer(host_.withoutTray && host_.withoutTray() ? sideDockTextWithoutTray() : sideDockText());
            sideNoticeShowing_ = true;
            QPointer<DockScanner> self(this);
            scheduler_.after(sideNoticeSeconds, [self] {
                if (!self)
                    return;
                self->sideNoticeShowing_ = false;
                self->rescanDock();
            });
        }
    }
    if (sideNoticeShowing_)
        return;
    if (host_.catPanelExists && host_.catPanelExists() && host_.catPanelVisible && host_.catPanelVisible() && host_.unmapPanels)
        host_.unmapPanels();
}

void DockScanner::walkScreenBottom(const ScreenInfo& screen) {
    lastReading_.reset();
    CatBrain::DockReading reading;
    reading.scale = brain_.scale;
    const double s = std::max(reading.scale, 0.1);
    reading.minX = 70;
    reading.maxX = std::max(reading.minX + 100, screen.frame.width() / s - 70);
    brain_.applyDockReading(std::move(reading));
}

void DockScanner::readDock(bool told) {
    // 1. The cat's screen.
    const std::optional<ScreenInfo> screen = catScreen();
    if (!screen)
        return;
    const QRectF F = screen->frame;
    const double fMinX = F.x();
    const double fMaxX = F.x() + F.width();
    const auto panelExists = [&] { return host_.catPanelExists && host_.catPanelExists(); };
    const auto panelVisible = [&] { return host_.catPanelVisible && host_.catPanelVisible(); };

    // 2.-3. Orientation.
    const bool horizontal = isBottom(dock_.orientation());
    brain_.setDockHorizontal(horizontal);
    if (!horizontal) {
        setTracked(false);
        dockAtSide(*screen);
        return;
    }
    toldSide_ = false;
    // 4. Back at the bottom: show the cat again unless the user hid it.
    const bool hidden = host_.userHidden && host_.userHidden();
    if (!hidden && panelExists() && !panelVisible() && host_.mapPanelsRaised)
        host_.mapPanelsRaised();

    // 5. Permission.
    if (!dock_.mayRead(false)) {
        setTracked(false);
        return;
    }
    // 6. The pointer near the Dock: the Dock may be magnified; keep the last
    // reading, unless the Dock itself said it changed.
    if (!told && !dockCache_.empty() && host_.pointer) {
        const std::optional<QPointF> p = host_.pointer();
        if (p && p->y() < screen->visibleFrame.y() + 110) {
            // What the last reading gave stays, also when a screen change
            // has reset the walking range meanwhile (as the Dock showing
            // itself does, when the pointer has just called it back).
            if (lastReading_)
                brain_.applyDockReading(*lastReading_);
            return;
        }
    }
    // 7. The items.
    std::vector<DockItem> items = dock_.readItems();
    if (items.empty()) {
        if (!dock_.isRunning())
            dockMissing(*screen);
        else
            setTracked(false);
        return;
    }
    dockFound();
    std::stable_sort(items.begin(), items.end(), [](const DockItem& a, const DockItem& b) { return a.minX < b.minX; });
    if (dock_.hidden()) {
        dockAway(*screen);
        return;
    }
    // 8. Validity.
    const DockItem& first = items.front();
    const DockItem& last = items.back();
    // The Dock on another screen than the cat's: the cat walks along its own
    // screen's bottom edge, never over the other screen's Dock offsets.
    if (last.maxX <= fMinX || first.minX >= fMaxX) {
        dockCache_ = items;
        walkScreenBottom(*screen);
        return;
    }
    const bool valid = (dock_.answersWhole() || last.maxX - first.minX > 200) && first.minX >= fMinX - 2 && last.maxX <= fMaxX + 2;
    if (!valid) {
        setTracked(false);
        return;
    }
    // 9.
    setTracked(true);
    // 10. The application items.
    std::vector<const DockItem*> apps;
    for (const DockItem& it : items)
        if (it.kind == kApplication)
            apps.push_back(&it);
    // 11. The cat's size.
    CatBrain::DockReading reading;
    reading.scale = brain_.scale;
    if (brain_.autoScale) {
        if (!apps.empty()) {
            double w = apps.front()->maxX - apps.front()->minX;
            for (const DockItem* a : apps)
                w = std::min(w, a->maxX - a->minX);
            if (const auto s = scaleForIconWidth(w); s && std::abs(*s - brain_.scale) > 0.04)
                reading.scale = *s;
        }
    } else {
        reading.scale = 1.0;
    }
    // 12. The walking range.
    const double s = reading.scale;
    reading.minX = (first.minX - fMinX) / s + 50;
    reading.maxX = std::max(reading.minX + 100, (last.maxX - fMinX) / s - 50);
    // 13. The trash.
    std::optional<double> trash;
    for (const DockItem& it : items)
        if (it.kind == kTrash) {
            trash = ((it.minX + it.maxX) * 0.5 - fMinX) / s;
            break;
        }
    reading.trashX = trash;
    // 14. The icons the cat can use.
    const double H = (host_.firstScreenHeight ? host_.firstScreenHeight() : std::nullopt).value_or(F.height());
    std::vector<DockIcon> icons;
    for (const DockItem* a : apps) {
        if (a->url.isEmpty())
            continue;
        const double x = ((a->minX + a->maxX) * 0.5 - fMinX) / s;
        const QRectF rect(a->minX - fMinX, H - (a->minYTop + a->height) - F.y(), a->maxX - a->minX, a->height);
        icons.push_back(DockIcon::make(a->title, a->url, x, rect));
    }
    reading.icons = std::move(icons);
    // The zoom: every item grows under the pointer, the trash and docklets too.
    if (const double zoom = dock_.zoom(); zoom > 1) {
        reading.zoom.factor = zoom;
        reading.zoom.iconSize = (first.maxX - first.minX) / s;
        for (const DockItem& it : items)
            reading.zoom.centres.push_back(((it.minX + it.maxX) * 0.5 - fMinX) / s);
    }
    lastReading_ = reading;
    brain_.applyDockReading(std::move(reading));
    // 15. Badges.
    checkDockBadges(items, fMinX, s);
    // 16.
    dockCache_ = items;
}

void DockScanner::checkDockBadges(const std::vector<DockItem>& items, double screenMinX, double scale) {
    QHash<QString, QString> current;
    for (const DockItem& it : items)
        if (it.kind == kApplication)
            current.insert(it.title, it.badge);
    if (badgesPrimed_) {
        for (const DockItem& it : items) {
            if (it.kind != kApplication || it.badge.isEmpty())
                continue;
            if (isNewBadge(it.badge, lastBadges_.value(it.title))) {
                brain_.reactToBadge(((it.minX + it.maxX) * 0.5 - screenMinX) / std::max(scale, 0.1));
                break;
            }
        }
    }
    lastBadges_ = std::move(current);
    badgesPrimed_ = true;
}

void DockScanner::moveDockToBottom(std::function<void(bool)> completion) {
    dock_.setOrientation(QStringLiteral("bottom"));
    // The dock comes back on its own time: it is looked at again two seconds
    // after it was started, whether that worked or not. Until then its
    // absence is no news.
    QPointer<DockScanner> self(this);
    restartBegins();
    dock_.restart([self, completion = std::move(completion)](bool) mutable {
        if (self)
            self->scheduler_.after(2.0, [self, completion = std::move(completion)] {
                if (!self)
                    return;
                self->restartEnded();
                self->recheckDockOrientation(completion);
            });
    });
}

void DockScanner::recheckDockOrientation(std::function<void(bool)> completion) {
    const std::optional<QString> orientation = dock_.orientation();
    rescanDock();
    const bool bottom = isBottom(orientation);
    if (!bottom)
        dock_.openSettings();
    if (completion)
        completion(bottom);
}

void DockScanner::detectDock() {
    if (!dock_.isRunning() && dock_.isInstalled()) {
        // Installed but not running: started, as the welcome's button does,
        // and read once it is up (at the latest two seconds later). Only a
        // start that fails needs words.
        QPointer<DockScanner> self(this);
        restartBegins();
        dock_.restart([self](bool ok) {
            if (!self)
                return;
            if (!ok) {
                self->restartEnded();
                if (self->host_.answer)
                    self->host_.answer(self->dock_.explanation());
                return;
            }
            self->scheduler_.after(2.0, [self] {
                if (!self)
                    return;
                self->restartEnded();
                self->rescanDock();
            });
        });
        return;
    }
    dock_.mayRead(true);
    if (host_.answer)
        host_.answer(dock_.explanation());
}

} // namespace zovaz
