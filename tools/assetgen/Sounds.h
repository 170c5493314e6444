#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace assetgen {

// Synthesises every sound of the recipe file as 16-bit mono WAV bytes.
bool makeSounds(const QString& recipes, QList<std::pair<QString, QByteArray>>& out, QString& error);

} // namespace assetgen
