#pragma once

// Reading the text sources under resources/.

#include "Cat.h"

#include <QList>
#include <QMap>
#include <QString>

namespace assetgen {

struct RowSpec {
    int row = 0;
    QString pose;
    int frames = 0;
};

// An extra move drawn on a skin's sheet below the everyday rows.
struct MoveSpec {
    int row = 0;
    QString pose; // a pose name, or a scene ("broom", "cauldron", ...)
    int frames = 8;
    int w = 64, h = 64;
    int y = -1;       // -1: row * 64
    QString fx;       // effect drawn around the cat: sparkle, hearts, notes, confetti, glyphs
    QString text;     // glyphs shown one after another (fx = glyphs)
    QString item;     // a thing the cat holds or eats
    char color = 'x'; // the effect's palette letter
};

struct SkinSpec {
    QString id, sheet, kind; // kind: adult, kitten, pixcat
    QMap<QString, QString> keys;
    QList<MoveSpec> moves;
};

struct Sources {
    QList<RowSpec> rows, kittenRows, pixcatRows;
    QList<SkinSpec> skins;
};

// The lines of a text source as words: "#" starts a comment, blank lines are
// left out. False (with a message in `error`) when the file cannot be read.
bool readSourceLines(const QString& path, QList<QStringList>& lines, QString& error);

// Reads layout.txt, skins.txt and moves.txt from `dir`; false (with a message
// in `error`) on a malformed line.
bool readSources(const QString& dir, Sources& out, QString& error);

// The look of a skin (its palette, markings and costume).
Look lookFor(const SkinSpec& skin);

} // namespace assetgen
