#pragma once

#include <QString>

namespace zovaz {

class Defaults;

// Reading the values the profile and the cat keep in the user defaults, each
// as the kind their save writes. The file may have been edited by hand or
// written by another version: a value stored as another kind (a text, a
// fraction where a whole number belongs, an entry that cannot be decoded) is
// copied aside first (setAsideStoredEntry), since the next save writes the key
// over, and is read as the nearest sound value where there is one (a whole
// number from a real or a numeric text, a real from a numeric text), else the
// fallback.
namespace stored {

QString text(Defaults& d, const QString& key, const QString& fallback);
bool flag(Defaults& d, const QString& key, bool fallback);
qint64 integer(Defaults& d, const QString& key, qint64 fallback);
int smallInteger(Defaults& d, const QString& key, int fallback);
double real(Defaults& d, const QString& key, double fallback);

} // namespace stored

// Copies whatever is stored under `key`, decodable or not, to
// "profile.setAside.<key's last word>" (with ".2", ".3", ... when taken) and
// returns that key; empty when nothing is stored under `key`.
QString setAsideStoredEntry(Defaults& d, const QString& key);

} // namespace zovaz
