/*
 * Checks how a list of preferred languages is worked out from the locale environment variables,
 * and what the shared source returns while one is installed and after it is cleared. The first
 * test answers variable lookups from a map rather than the process environment, so its results
 * don't depend on the machine.
 */
#include "app/localisation/PreferredLanguages.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace zovaz;

TEST(EnvironmentLanguages, ReadsTheVariablesTheWayDesktopProgramsDo) {
    struct Case {
        QMap<QString, QString> env;
        QStringList expected;
    } cases[] = {
        {{}, {}},
        {{{"LANG", "fr_FR.UTF-8"}}, {"fr-FR"}},
        {{{"LANG", "de_DE.UTF-8@euro"}}, {"de-DE"}},
        {{{"LANG", "C"}}, {}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANG", "POSIX"}}, {}},
        // LC_ALL over LC_MESSAGES over LANG
        {{{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, {"es-ES"}},
        {{{"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, {"fr-FR"}},
        {{{"LC_ALL", ""}, {"LANG", "hi_IN"}}, {"hi-IN"}},
        // LANGUAGE first, in its order, then the locale
        {{{"LANGUAGE", "tr:en_GB"}, {"LANG", "de_DE.UTF-8"}}, {"tr", "en-GB", "de-DE"}},
        {{{"LANGUAGE", "fr::en"}, {"LANG", "fr_FR.UTF-8"}}, {"fr", "en", "fr-FR"}},
        {{{"LANGUAGE", "zh_CN:C:en"}, {"LANG", "zh_CN.UTF-8"}}, {"zh-CN", "en"}},
        // with the C locale (or none) messages are untranslated: LANGUAGE is ignored
        {{{"LANGUAGE", "fr"}, {"LANG", "C"}}, {}},
        {{{"LANGUAGE", "fr"}}, {}},
        {{{"LANGUAGE", "fr"}, {"LC_ALL", "POSIX"}, {"LANG", "en_US"}}, {}},
    };
    for (const Case& c : cases) {
        const QMap<QString, QString> env = c.env;
        // A variable missing from the map comes back as a null QString, while LC_ALL set to ""
        // comes back empty but not null; the hi_IN row needs that empty value passed over as well.
        EnvironmentLanguages source([env](const char* name) { return env.value(QString::fromLatin1(name)); });
        EXPECT_EQ(source.preferredLanguages(), c.expected)
            << QStringList(env.keys()).join(',').toStdString() << " = " << QStringList(env.values()).join(',').toStdString();
    }
}

TEST(PreferredLanguagesShared, FallsBackToTheEnvironmentWhenNothingIsInstalled) {
    FixedLanguages fixed({QStringLiteral("hi")});
    PreferredLanguages::setShared(&fixed);
    EXPECT_EQ(PreferredLanguages::shared().preferredLanguages(), QStringList{QStringLiteral("hi")});
    // The installed object lives on this test's stack, so the pointer has to be cleared before the
    // test returns.
    PreferredLanguages::setShared(nullptr);
    EXPECT_NE(dynamic_cast<EnvironmentLanguages*>(&PreferredLanguages::shared()), nullptr);
}
