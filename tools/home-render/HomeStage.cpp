/*
 * Builds a small cat world with its own stores, clock, album and house, and puts a home view over
 * it that can be drawn to an image. The constructor publishes the stores as the shared instances,
 * then builds brain, album, desk and view in order of need, and the destructor takes them down
 * again. The Dock is played by callbacks that read and change the stage's own fields. A Dock move
 * is answered through the manual scheduler, so its answer comes only when a caller advances that
 * scheduler, while picture() waits in real time.
 */
#include "HomeStage.h"

#include "app/art/Skins.h"
#include "app/localisation/L10n.h"

#include <QApplication>
#include <QElapsedTimer>

namespace zovaz {

HomeStage::HomeStage(std::optional<int> visibleHeight) {
    Defaults::setShared(&defaults);
    Profile::setShared(&profile);
    Extras::setShared(&extras);
    installSkinCatalogue();
    // The source captures this stage, which is why the destructor puts an empty one in its place.
    setCurrentSkinIdSource([this] { return profile.currentSkinID(); });
    brain = std::make_unique<CatBrain>(CatServices{
        .clock = clock,
        .scheduler = scheduler,
        .random = random,
        .defaults = &defaults,
        .profile = &profile,
        .extras = &extras,
        .partner = &partner,
        .house = &house,
        .widgetHost = nullptr,
        .stateFiles = {},
        .soundCue = {},
    });
    profile.setOnboarded(true);
    album = std::make_unique<PhotoAlbum>(photoHome.filePath(QStringLiteral("Pictures/Zovozer/Album")), clock);
    desk = std::make_unique<PhotoDesk>(
        PhotoDesk{[this]() -> PhotoAlbum& { return *album; }, [this](const QImage& image) { clipboard << image; }});
    // Stored before makeView(), which reads it.
    visibleHeight_ = visibleHeight;
    view = makeView();
}

std::unique_ptr<HomeView> HomeStage::makeView(HomeState* state, Defaults* settings) {
    return std::make_unique<HomeView>(
        HomeView::Services{.profile = profile,
                           .extras = extras,
                           .brain = *brain,
                           .scheduler = scheduler,
                           .defaults = settings ? *settings : defaults,
                           .usage = usage,
                           .clock = clock,
                           .moveDockToBottom = moveDock(),
                           .openRoomWindow = {},
                           .dockReadiness = readDock(),
                           .startDock = startDock(),
                           .takePhoto = [this](bool sticker) { captureCatPhoto(*brain, sticker, false, std::nullopt, *desk); },
                           .album = album.get()},
        visibleHeight_, nullptr, state);
}

HomeStage::~HomeStage() {
    // The view was given the brain by reference and the album by pointer, so it goes first.
    view.reset();
    brain.reset();
    setCurrentSkinIdSource({});
    L10n::setLanguage(L10n::Lang::tr);
    Extras::setShared(nullptr);
    Profile::setShared(nullptr);
    Defaults::setShared(nullptr);
}

void HomeStage::setLanguage(const QString& raw) {
    profile.setLanguage(raw);
    settle(); // the view rebuilds itself in the new language
}

void HomeStage::settle() {
    // A handled event can post another, such as a layout after a rebuild, so one pass may not be
    // enough.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

std::function<void(std::function<void(bool)>)> HomeStage::moveDock() {
    return [this](std::function<void(bool)> done) {
        ++dockMoveCalls;
        bool ok = true;
        if (!dockMoves.empty()) {
            // Taken when the move is asked for, not when it is answered: with {false, true}, the
            // first call fails and the second succeeds, however their answers overlap.
            ok = dockMoves.front();
            dockMoves.erase(dockMoves.begin());
        }
        // The shell answers about two seconds later.
        scheduler.after(2.0, [done = std::move(done), ok] { done(ok); });
    };
}

std::function<DockReadiness()> HomeStage::readDock() {
    return [this] { return dockReadiness; };
}

std::function<void()> HomeStage::startDock() {
    return [this] {
        ++dockStarts;
        dockReadiness = DockReadiness::ready;
    };
}

QImage HomeStage::picture() {
    if (!view->isVisible())
        view->show();
    settle();
    // Fades (the toast's) run to their end.
    QElapsedTimer t;
    t.start();
    // QElapsedTimer measures real time, so moving the stage's clock would not shorten this wait.
    while (t.elapsed() < 250)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return view->grab().toImage();
}

} // namespace zovaz
