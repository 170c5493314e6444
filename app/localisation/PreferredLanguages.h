#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zovaz {

// Where the user's ordered list of preferred language identifiers comes from
// (for example "fr-FR", "en"). The language lookup asks it only while resolving
// the automatic language choice.
class PreferredLanguages {
public:
    virtual ~PreferredLanguages() = default;
    virtual QStringList preferredLanguages() const = 0;

    // The process-wide source: the environment until something else is installed.
    static PreferredLanguages& shared();
    // Installs `source` (not owned); nullptr goes back to the environment.
    static void setShared(PreferredLanguages* source);
};

// The languages of the process environment, read the way desktop programs read
// them: the colon-separated list in LANGUAGE first, then the locale in force for
// messages, the first set of LC_ALL, LC_MESSAGES and LANG. "C" and "POSIX" name
// no language; when the locale in force is one of them, LANGUAGE is ignored too.
// Locale names lose their codeset and modifier ("fr_FR.UTF-8@euro" gives "fr-FR").
class EnvironmentLanguages final : public PreferredLanguages {
public:
    using Lookup = std::function<QString(const char* name)>;
    // Reads the real environment.
    EnvironmentLanguages();
    // Reads variables through `lookup` (an unset variable gives an empty text).
    explicit EnvironmentLanguages(Lookup lookup);

    QStringList preferredLanguages() const override;

private:
    Lookup lookup_;
};

// A fixed list, for tests and tools.
class FixedLanguages final : public PreferredLanguages {
public:
    explicit FixedLanguages(QStringList languages = {}) : languages_(std::move(languages)) {}
    void set(QStringList languages) { languages_ = std::move(languages); }
    QStringList preferredLanguages() const override { return languages_; }

private:
    QStringList languages_;
};

} // namespace zovaz
