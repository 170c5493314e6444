/*
 * Keeps the widget's place and size in a small JSON file. Loading starts from the defaults and
 * takes over the position and the size separately, so one bad value does not cost the other.
 */
#include "widget/WidgetSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace zovaz::widget {

QString WidgetSettings::standardPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path counts as unset, as the XDG base directory rules ask.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/zovaz-widget/settings.json");
}

WidgetSettings WidgetSettings::load(const QString& path) {
    WidgetSettings s;
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return s;
    // Reads at most 64 KiB; text that does not parse becomes an empty object, which leaves the
    // defaults.
    const QJsonObject o = QJsonDocument::fromJson(f.read(64 * 1024)).object();
    const QJsonValue x = o.value(QLatin1StringView("x")), y = o.value(QLatin1StringView("y"));
    auto coordinate = [](const QJsonValue& v) {
        // A missing or non-numeric value becomes NaN and is refused; the bound keeps the
        // conversion to int in range.
        const double d = v.toDouble(NAN);
        return std::isfinite(d) && std::fabs(d) < 1e6 ? std::optional<int>(int(d)) : std::nullopt;
    };
    if (const auto cx = coordinate(x), cy = coordinate(y); cx && cy)
        s.position = QPoint(*cx, *cy);
    if (const auto family = familyNamed(o.value(QLatin1StringView("family")).toString()))
        s.family = *family;
    return s;
}

bool WidgetSettings::save(const QString& path) const {
    QJsonObject o;
    if (position) {
        o.insert(QLatin1StringView("x"), position->x());
        o.insert(QLatin1StringView("y"), position->y());
    }
    o.insert(QLatin1StringView("family"), familyName(family));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(o).toJson());
    // Earlier write errors surface here, and the old file then stays as it was.
    return f.commit();
}

} // namespace zovaz::widget
