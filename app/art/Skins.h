#pragma once

#include "app/cat/CatRecords.h"
#include "app/model/SpriteAnim.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zovaz {

// SpecialMove (app/cat/CatRecords.h): an extra move of a skin, played in the
// cat's `special` state; its strip is always on "zovaz".

struct CatSkin {
    // A yearly date window (it may cross the new year).
    struct Season {
        int sm = 1, sd = 1, em = 12, ed = 31;
        QString label; // short upper-case text naming the months

        bool operator==(const Season&) const = default;
        bool contains(const QDate& date) const;
        // "25 NOV - 6 JAN" in the language with this code ("tr", "en", ...).
        QString displayLabel(const QString& languageCode) const;
        // The same in the language the user reads.
        QString displayLabel() const;
    };

    QString id;
    QString title; // Turkish base text, upper case without diacritics
    QString sheet;
    QList<SpecialMove> specials;
    std::optional<Season> season;

    bool operator==(const CatSkin&) const = default;
    bool isSmall() const { return isSmallSkinSheet(sheet); }
};

// The 30 adult skins followed by the 13 kittens and pixel cats.
const QList<CatSkin>& allSkins();
const QList<CatSkin>& kittenSkins();
// The skins the welcome page offers, in catalogue order.
const QList<CatSkin>& starterSkins();
// Skin id -> the strip that skin plays while eating: its own eating move.
const QHash<QString, SpriteAnim>& specialAnims();

// The skin with this id; the default cat when none has it.
const CatSkin& skinForId(const QString& id);

// The skin the cat wears now: the skin of the shared profile's skin id
// (Profile.currentSkin). A source set here replaces the profile (tools, tests);
// an empty one gives the profile back.
const CatSkin& currentSkin();
void setCurrentSkinIdSource(std::function<QString()> source);

// Tells the profile what it needs of the catalogue (which ids exist, which are
// kittens, which earn triple rewards). The app calls it once at start.
void installSkinCatalogue();

// The strip as it lies on `sheet` (the current skin's sheet when empty): an
// everyday strip of the 64-pixel layout becomes what a 32-pixel sheet plays
// for it; strips the small sheets have nothing for keep their geometry.
SpriteAnim remapAnimForSkin(const SpriteAnim& anim, const QString& sheet);
SpriteAnim remapAnimForSkin(const SpriteAnim& anim);

// A length measured on the cat, made smaller for the small skins.
double skinScale(double size);

} // namespace zovaz
