#include "app/localisation/PreferredLanguages.h"

namespace zovaz {

namespace {

PreferredLanguages* installed = nullptr;

// "fr_FR.UTF-8@euro" -> "fr-FR"; empty for "C", "POSIX" and their variants.
QString identifierOf(const QString& locale) {
    QString id = locale.trimmed();
    const qsizetype at = id.indexOf(QLatin1Char('@'));
    if (at >= 0)
        id.truncate(at);
    const qsizetype dot = id.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        id.truncate(dot);
    if (id == QLatin1String("C") || id == QLatin1String("POSIX"))
        return {};
    id.replace(QLatin1Char('_'), QLatin1Char('-'));
    return id;
}

} // namespace

PreferredLanguages& PreferredLanguages::shared() {
    static EnvironmentLanguages environment;
    return installed ? *installed : environment;
}

void PreferredLanguages::setShared(PreferredLanguages* source) { installed = source; }

EnvironmentLanguages::EnvironmentLanguages() : lookup_([](const char* name) { return qEnvironmentVariable(name); }) {}

EnvironmentLanguages::EnvironmentLanguages(Lookup lookup) : lookup_(std::move(lookup)) {}

QStringList EnvironmentLanguages::preferredLanguages() const {
    // The locale in force for messages: the first of these that is set.
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = lookup_(name);
        if (!locale.isEmpty())
            break;
    }
    const QString localeId = identifierOf(locale);
    // An unset locale or the C locale means untranslated messages, whatever
    // LANGUAGE says.
    if (localeId.isEmpty())
        return {};

    QStringList result;
    const QStringList listed = lookup_("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& entry : listed) {
        const QString id = identifierOf(entry);
        if (!id.isEmpty() && !result.contains(id))
            result.append(id);
    }
    if (!result.contains(localeId))
        result.append(localeId);
    return result;
}

} // namespace zovaz
