#pragma once

// zovaz-sim's part for the cat's hobbies, the leaf pile and seasonal acts:
// the script actions that start them, the count of each, and the rules
// they keep on every tick.

#include "app/cat/CatBrain.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace zovaz::sim {

// hobby <0-4>, leafpile, act snowman|snowball|icecream|sunbathe|flower.
// False for an action that is not one of these (or has a bad argument).
inline bool performLifeAction(CatBrain& cat, const QString& name, const QStringList& args, bool& known) {
    known = true;
    const double t = cat.now();
    if (name == QStringLiteral("hobby")) {
        bool good = false;
        const int kind = args.value(0).toInt(&good);
        if (!good || kind < 0 || kind > 4)
            return false;
        cat.startHobby(t, kind, false);
        return true;
    }
    if (name == QStringLiteral("leafpile")) {
        cat.startLeafPile(t);
        return true;
    }
    if (name == QStringLiteral("act")) {
        static const QStringList kinds{QStringLiteral("snowman"), QStringLiteral("snowball"), QStringLiteral("icecream"),
                                       QStringLiteral("sunbathe"), QStringLiteral("flower")};
        if (!kinds.contains(args.value(0)))
            return false;
        cat.startSeasonalAct(args.value(0), t);
        return true;
    }
    known = false;
    return false;
}

// Counts the hobbies, leaf piles and seasonal acts as they start.
struct LifeCounts {
    int hobbies = 0, leafPiles = 0, acts = 0;
    bool hobbyOn = false, leafOn = false, actOn = false;

    // Called on every change of the cat; `trace` prints each start.
    void noticeChange(const CatBrain& cat, double stamp, bool trace) {
        if (cat.activity.hobby.has_value() != hobbyOn) {
            hobbyOn = cat.activity.hobby.has_value();
            hobbies += hobbyOn;
            if (trace && hobbyOn)
                std::printf("%10.3f activity hobby %d\n", stamp, cat.activity.hobby->kind);
        }
        if (cat.activity.leafy.has_value() != leafOn) {
            leafOn = cat.activity.leafy.has_value();
            leafPiles += leafOn;
            if (trace && leafOn)
                std::printf("%10.3f activity leafpile\n", stamp);
        }
        if (cat.activity.act.has_value() != actOn) {
            actOn = cat.activity.act.has_value();
            acts += actOn;
            if (trace && actOn)
                std::printf("%10.3f activity act %s\n", stamp, qPrintable(cat.activity.act->kind));
        }
    }
    void print() const { std::printf("# life hobby=%d leafpile=%d act=%d\n", hobbies, leafPiles, acts); }
};

// The rules the hobbies and scenes keep; the first broken one, or empty.
inline QString brokenLifeRule(const CatBrain& cat) {
    const auto onDock = [&](double v) { return std::isfinite(v) && v >= cat.dock.minX - 1e-6 && v <= cat.dock.maxX + 1e-6; };
    if (cat.hobbyProp->has_value() && !onDock(cat.hobbyProp()->x))
        return QStringLiteral("the hobby's prop left the Dock: x=%1").arg(cat.hobbyProp()->x);
    for (const HobbyProp& p : cat.groundProps())
        if (!onDock(p.x) || !(p.lift >= 0))
            return QStringLiteral("a ground prop left the Dock: %1 x=%2 lift=%3").arg(p.kind).arg(p.x).arg(p.lift);
    if (cat.activity.leafy) {
        for (double leaf : cat.activity.leafy->leaves)
            if (!onDock(leaf))
                return QStringLiteral("a leaf lies off the Dock: x=%1").arg(leaf);
        if (!onDock(cat.activity.leafy->pileX))
            return QStringLiteral("the leaf pile is off the Dock: x=%1").arg(cat.activity.leafy->pileX);
        if (cat.activity.leafy->got + int(cat.activity.leafy->carrying) + int(cat.activity.leafy->leaves.size()) != 3)
            return QStringLiteral("a leaf was lost or made");
    }
    if (cat.activity.act && (!onDock(cat.activity.act->propX) || !onDock(cat.activity.act->target)))
        return QStringLiteral("a seasonal scene off the Dock: prop x=%1").arg(cat.activity.act->propX);
    if (cat.activity.leafy && cat.activity.act)
        return QStringLiteral("a leaf pile and a seasonal scene at once");
    if (cat.clipAccessories->contains(QStringLiteral("leaf")) && !(cat.activity.leafy && cat.activity.leafy->carrying))
        return QStringLiteral("a leaf in the mouth with none carried");
    if (cat.hobbyHeadphones && !cat.activity.hobby)
        return QStringLiteral("the headphones stay on after the hobby");
    return {};
}

} // namespace zovaz::sim
