#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

namespace assetgen {

// The prop and activity sheets: toys, furniture, food, the carrier, the bunny.
QList<std::pair<QString, QImage>> propSheets(const QString& artDir);

} // namespace assetgen
