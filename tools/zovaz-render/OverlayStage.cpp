/*
 * Keeps a cat brain and its overlay view on a simulated world with a hand-moved clock, and paints
 * one moment of them into an image. After construction the model is filled in one of two ways:
 * apply writes a fixture's values straight into it, or run lets the scheduler drive the cat.
 * fitPanelToBubble may then raise the window, and picture paints at the clock's current time. The
 * stage's defaults and profile are installed through static setters for as long as it lives, so
 * use one stage at a time.
 */
#include "OverlayStage.h"

#include "app/art/CatArtBinding.h"
#include "app/art/PartnerSkins.h"
#include "app/art/PartnerView.h"
#include "app/art/Skins.h"
#include "app/cat/CatState.h"
#include "app/market/AccessoryCatalogue.h"
#include "app/model/PanelRules.h"
#include "app/shell/DockScanner.h"
#include "app/shell/MenuController.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <cmath>

namespace zovaz {

// The order matters: the clock, defaults, profile and skins are set up before the brain is made,
// and the brain before the view, which takes a reference to it.
OverlayStage::OverlayStage(quint64 seed) : world(seed) {
    clock.set(start);
    extras->setCuckooOn(true); // as in the app (the simulated world switches it off)
    world.writesStateFiles = false;
    world.recordsCues = false;
    Defaults::setShared(&defaults);
    Profile::setShared(profile);
    installSkinCatalogue();
    // The widget host is cleared in this local set before the brain is built from it.
    CatServices services = world.services();
    services.widgetHost = nullptr;
    cat = std::make_unique<CatBrain>(services);
    cat->art = catArtFromSkins();
    cat->introPending = false; // no entry jump: the cat is on the Dock from the start
    cat->setScreenWidth(640);
    cat->setWindowHeight(240);
    cat->setWalkingRange(60, 580);
    overlay = std::make_unique<CatOverlayView>(*cat, *profile, 128);
    // Looks the size up on each call, so it follows the overlay: a drawn size of 128 gives 2. It
    // captures `this` and needs a living overlay, hence its place after the view is made.
    cat->art.pixelSize = [this] { return overlay->drawnCatSize() / 64; };
}

// The view refers to the cat, so it goes first. Left to the members' own destruction, both would
// outlive the two shared pointers cleared below; this way they are gone while the profile and
// defaults are still installed.
OverlayStage::~OverlayStage() {
    overlay.reset();
    cat.reset();
    Profile::setShared(nullptr);
    Defaults::setShared(nullptr);
}

// `error` is written without a test for null, so callers must pass a string.
std::optional<QJsonObject> OverlayStage::readFixture(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    // Covers broken JSON, which gives a null document, as well as sound JSON with something other
    // than an object at the top.
    if (!doc.isObject()) {
        *error = QStringLiteral("%1: not a JSON object (%2)").arg(path, pe.errorString());
        return std::nullopt;
    }
    return doc.object();
}

namespace {

// Tries each state's own name in turn, so no second list of names is kept here. It relies on the
// states being numbered from 0 to catStateCount - 1.
std::optional<CatState> stateNamed(const QString& name) {
    for (std::size_t i = 0; i < catStateCount; ++i)
        if (catStateName(CatState(i)) == name)
            return CatState(i);
    return std::nullopt;
}

// The fallback also replaces a value of another type: "x": "12" is a string and does not count as
// 12.
double num(const QJsonObject& o, const char* key, double fallback) { return o.value(QLatin1String(key)).toDouble(fallback); }

} // namespace

// Applies the fixture key by key, from the cat to its surroundings. Nothing is rolled back: when a
// bad name returns false, what came before it stays changed. Ages are turned into start times by
// taking them from one `now`, read once so that all things share the same instant.
bool OverlayStage::apply(const QJsonObject& f, QString* error) {
    CatBrain& c = *cat;
    const double now = clock.now();
    c.setScreenWidth(num(f, "screenWidth", c.dock.screenWidth));
    c.setWindowHeight(num(f, "windowHeight", c.windowHeight));
    c.scale = num(f, "scale", c.scale);
    if (f.contains(QStringLiteral("skin")))
        profile->setSkinID(f.value(QStringLiteral("skin")).toString());
    if (f.contains(QStringLiteral("name")))
        profile->setName(f.value(QStringLiteral("name")).toString());
    if (f.contains(QStringLiteral("bedStyle")))
        profile->setBedStyle(f.value(QStringLiteral("bedStyle")).toInt());

    // the cat
    const QJsonObject catObj = f.value(QStringLiteral("cat")).toObject();
    c.x = num(catObj, "x", c.x);
    c.facingRight = catObj.value(QStringLiteral("facingRight")).toBool(c.facingRight);
    c.isHovering = catObj.value(QStringLiteral("hovering")).toBool(false);
    // Only switches holding on: a second fixture without the key does not put the cat down, while
    // a missing "hovering" does go back to false.
    if (catObj.value(QStringLiteral("held")).toBool(false)) {
        c.isHeld = true;
        c.heldY = num(catObj, "heldY", 40);
    }
    if (catObj.contains(QStringLiteral("accessory")))
        extras->setAccessory(catObj.value(QStringLiteral("accessory")).toString());
    if (catObj.contains(QStringLiteral("state"))) {
        const QString name = catObj.value(QStringLiteral("state")).toString();
        const auto state = stateNamed(name);
        if (!state) {
            *error = QStringLiteral("unknown state %1").arg(name);
            return false;
        }
        c.setState(*state, 0);
    }

    // things on the Dock
    std::vector<Furniture> pieces;
    // Numbers the ids in the fixture's order: F0, F1 and so on.
    int n = 0;
    for (const QJsonValue& v : f.value(QStringLiteral("furniture")).toArray()) {
        const QJsonObject o = v.toObject();
        const auto kind = furnitureKindFromText(o.value(QStringLiteral("kind")).toString());
        if (!kind) {
            *error = QStringLiteral("unknown furniture kind");
            return false;
        }
        pieces.push_back(
            {QStringLiteral("F%1").arg(n++), *kind, num(o, "x", 100), o.value(QStringLiteral("variant")).toInt(0), num(o, "fill", 0)});
    }
    // An empty list counts as a missing one and leaves the model's furniture alone. Fishes, pours
    // and effects below do the same.
    if (!pieces.empty())
        c.furniture = pieces;
    if (f.contains(QStringLiteral("ball"))) {
        const QJsonObject o = f.value(QStringLiteral("ball")).toObject();
        Ball b;
        b.x = num(o, "x", 200);
        b.y = num(o, "y", 0);
        b.yarn = o.value(QStringLiteral("yarn")).toBool(false);
        // A fadeAge of 0.5 puts the start of the fade half a second back; without the key the ball
        // keeps its default.
        if (o.contains(QStringLiteral("fadeAge")))
            b.fadeStart = now - num(o, "fadeAge", 0);
        c.ball = b;
    }
    if (f.contains(QStringLiteral("mouse"))) {
        const QJsonObject o = f.value(QStringLiteral("mouse")).toObject();
        Mouse m;
        m.x = num(o, "x", 200);
        m.dir = num(o, "dir", 1);
        m.born = now - num(o, "age", 1);
        // An hour ahead, so none of these times comes up before the picture unless the fixture's
        // `age` is that long.
        m.burstUntil = m.nextBurst = m.turnUntil = now + 3600;
        c.mouse = m;
    }
    std::vector<Fish> fishes;
    for (const QJsonValue& v : f.value(QStringLiteral("fishes")).toArray()) {
        const QJsonObject o = v.toObject();
        Fish fish;
        fish.id = QStringLiteral("fish%1").arg(fishes.size());
        fish.variant = o.value(QStringLiteral("variant")).toInt(0);
        fish.fromX = num(o, "fromX", 100);
        fish.toX = num(o, "toX", 300);
        fish.duration = num(o, "duration", 1.2);
        // By default 0.6 of 1.2 seconds have passed, half the fish's time; the default `age` of
        // 0.3 added at the end makes it 0.9, three quarters.
        fish.born = now - num(o, "age", 0.6);
        fishes.push_back(fish);
    }
    if (!fishes.empty())
        c.fishes = fishes;
    std::vector<Pour> pours;
    for (const QJsonValue& v : f.value(QStringLiteral("pours")).toArray()) {
        const QJsonObject o = v.toObject();
        Pour p;
        p.id = QStringLiteral("pour%1").arg(pours.size());
        p.x = num(o, "x", 200);
        p.born = now - num(o, "age", 1);
        p.applied = true; // pictures only: the food stays out of the bowls
        pours.push_back(p);
    }
    if (!pours.empty())
        c.pours = pours;
    std::vector<Effect> effects;
    for (const QJsonValue& v : f.value(QStringLiteral("effects")).toArray()) {
        const QJsonObject o = v.toObject();
        Effect e;
        e.id = QStringLiteral("fx%1").arg(effects.size());
        e.emoji = o.value(QStringLiteral("text")).toString();
        // Falls back to the cat's own place, so the cat's block has to be read before this one.
        e.x = num(o, "x", c.x);
        e.startY = num(o, "startY", -110);
        e.rise = num(o, "rise", 40);
        e.life = num(o, "life", 2);
        e.size = num(o, "size", 28);
        e.born = now - num(o, "age", 0.5);
        effects.push_back(e);
    }
    if (!effects.empty())
        c.effects = effects;

    // toys, modes, decorations
    const QString toy = f.value(QStringLiteral("toy")).toString();
    // Any other toy name is ignored without an error. A missing or short toyPoint falls back to
    // 200 and 60, as reading past the end of a QJsonArray gives an undefined value.
    if (toy == QLatin1String("wand") || toy == QLatin1String("laser")) {
        c.toy = toy == QLatin1String("wand") ? ToyMode::wand : ToyMode::laser;
        const QJsonArray at = f.value(QStringLiteral("toyPoint")).toArray();
        c.toyPoint = QPointF(at.at(0).toDouble(200), at.at(1).toDouble(60));
    }
    if (f.contains(QStringLiteral("bubble"))) {
        c.bubble = f.value(QStringLiteral("bubble")).toString();
        c.play.bubbleUntil = now + 3600;
    }
    // Read after "bubble", so a notice replaces its text when a fixture has both. The words come
    // from the classes that own them instead of being repeated in the fixture.
    if (f.contains(QStringLiteral("notice"))) {
        const QString name = f.value(QStringLiteral("notice")).toString();
        const QHash<QString, QString> notices{
            {QStringLiteral("noDock"), DockScanner::noDockText()},
            {QStringLiteral("sideDock"), DockScanner::sideDockText()},
            {QStringLiteral("sideDockWithoutTray"), DockScanner::sideDockTextWithoutTray()},
            {QStringLiteral("hiddenCat"), MenuController::hiddenCatText()},
        };
        if (!notices.contains(name)) {
            *error = QStringLiteral("unknown notice %1").arg(name);
            return false;
        }
        c.bubble = notices.value(name);
        c.play.bubbleUntil = now + 3600;
    }
    c.snowing = f.value(QStringLiteral("snowing")).toBool(false);
    if (f.value(QStringLiteral("snowing")).toBool(false))
        c.play.snowUntil = now + 3600;
    if (f.contains(QStringLiteral("focusLeft"))) {
        c.focusMode = true;
        // Counted from `now`, before the clock moves on: 600 with the default `age` leaves 599.7
        // seconds in the picture.
        c.focusEndsAt = now + num(f, "focusLeft", 600);
    }
    if (f.contains(QStringLiteral("carrier"))) {
        const QJsonObject o = f.value(QStringLiteral("carrier")).toObject();
        c.carrierMode = true;
        c.carrierY = num(o, "y", 0);
        c.carrierVariant = o.value(QStringLiteral("variant")).toInt(0);
    }
    c.editMode = f.value(QStringLiteral("editMode")).toBool(false);
    c.dockEditMode = f.value(QStringLiteral("dockEditMode")).toBool(false);
    // the Dock decorations: the walking range, the ids on the Dock, their stored places
    if (f.contains(QStringLiteral("walk"))) {
        const QJsonArray range = f.value(QStringLiteral("walk")).toArray();
        c.setWalkingRange(range.at(0).toDouble(), range.at(1).toDouble());
    }
    // The call is a toggle, so an id already on the Dock, or listed twice, would be taken off
    // again without this test.
    for (const QJsonValue& v : f.value(QStringLiteral("dockDecor")).toArray())
        if (!profile->dockDecor().contains(v.toString()))
            profile->toggleDockDecor(v.toString());
    const QJsonObject places = f.value(QStringLiteral("dockDecorX")).toObject();
    for (auto it = places.begin(); it != places.end(); ++it)
        profile->setDockDecorFraction(it.key(), it.value().toDouble());
    if (f.contains(QStringLiteral("partner"))) {
        const QJsonObject o = f.value(QStringLiteral("partner")).toObject();
        PartnerCat& pc = *c.partnerCat;
        pc.active = true;
        pc.x = num(o, "x", 400);
        pc.facingRight = o.value(QStringLiteral("facingRight")).toBool(false);
        pc.name = o.value(QStringLiteral("name")).toString();
        pc.sheet = partnerSheet(o.value(QStringLiteral("skin")).toString());
        const QString acc = o.value(QStringLiteral("acc")).toString();
        // An unknown accessory just leaves the partner bare, unlike an unknown mode, which fails
        // the fixture.
        pc.accessories = findAccessory(acc) ? QStringList{acc} : QStringList{};
        const QString mode = o.value(QStringLiteral("mode")).toString(QStringLiteral("sit"));
        bool known = false;
        // Only the modes listed here are accepted from a fixture; a new one has to be added to
        // this list.
        for (PartnerCat::Mode m : {PartnerCat::Mode::sit, PartnerCat::Mode::walk, PartnerCat::Mode::sleep, PartnerCat::Mode::dance,
                                   PartnerCat::Mode::eat, PartnerCat::Mode::meow})
            if (partnerModeName(m) == mode) {
                pc.mode = m;
                known = true;
            }
        if (!known) {
            *error = QStringLiteral("unknown partner mode %1").arg(mode);
            return false;
        }
    }

    // the strip starts now; the picture is taken `age` seconds later
    overlay->layers(now);
    // Moves the clock alone. The scheduler stands still, so the cat's timers do not change what
    // the fixture has set.
    clock.advance(num(f, "age", 0.3));
    return true;
}

// The timers are started first so that they are in place when the scheduler moves.
void OverlayStage::run(double seconds) {
    cat->startTimers();
    scheduler.advance(seconds);
}

// Call it once the bubble and scale are final and before picture. It only ever raises the window:
// at a height of 240, a need of 300 makes it 300 and a need of 200 changes nothing.
void OverlayStage::fitPanelToBubble() {
    CatPose pose;
    pose.scale = cat->scale;
    pose.bubbleRoom = overlay->bubbleRoom().value_or(0);
    if (const double h = bubblePanelHeight(pose); h > cat->windowHeight)
        cat->setWindowHeight(h);
}

// Rounded up, so a height of 240.2 gets 241 rows and no edge is cut off.
QSize OverlayStage::panelSize() const { return {int(std::ceil(cat->dock.screenWidth)), int(std::ceil(cat->windowHeight))}; }

// With the backdrop the image is 40 pixels taller than the panel, 280 for 240, but the overlay is
// still painted at the panel's size, so the cat keeps its place above the band.
QImage OverlayStage::picture(bool backdrop) {
    const QSize panel = panelSize();
    const int dock = backdrop ? 40 : 0;
    QImage img(panel.width(), panel.height() + dock, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled in both cases.
    img.fill(backdrop ? QColor(58, 64, 78) : QColor(Qt::transparent));
    QPainter p(&img);
    if (backdrop)
        p.fillRect(QRect(0, panel.height(), panel.width(), dock), QColor(120, 126, 138));
    overlay->paint(p, QSizeF(panel), QRegion(), clock.now());
    // The painter has to let go of the image before it is returned.
    p.end();
    return img;
}

} // namespace zovaz
