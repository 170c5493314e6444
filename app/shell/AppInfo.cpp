/*
 * Reads a JSON object from a file or a built-in resource and looks up strings in it; failed reads,
 * missing keys and values of another type give empty results.
 */
#include "app/shell/AppInfo.h"

#include <QFile>
#include <QJsonDocument>

namespace zovaz::AppInfo {

QJsonObject load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    return doc.isObject() ? doc.object() : QJsonObject();
}

const QJsonObject& main() {
    // Loaded on the first call, then kept.
    static const QJsonObject info = load(QStringLiteral(":/zovaz/AppInfo.json"));
    return info;
}

QString text(const QJsonObject& info, const char* key) {
    const QJsonValue v = info.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

} // namespace zovaz::AppInfo
