#include "Sounds.h"
namespace assetgen {
bool makeSounds(const QString&, QList<std::pair<QString, QByteArray>>&, QString&) { return true; }
}
