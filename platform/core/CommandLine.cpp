#include "platform/core/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <functional>

namespace zovaz {

namespace {

// The options QGuiApplication and QApplication take out of the arguments
// themselves, with one dash or two, and whether a value follows.
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption qtGuiOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowtitle", true},
    {"title", true},
    {"qwindowicon", true},
    {"icon", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"style", true},
    {"stylesheet", true},
    {"reverse", false},
    {"sync", false},
    {"nograb", false},
    {"dograb", false},
    {"widgetcount", false},
    {"testability", false},
};

// How many arguments from argv[i] on are one of Qt's own options that the
// program does not take itself: 0, 1 or 2.
int qtOptionLength(int i, int argc, char** argv, const std::function<bool(const QString&)>& ownOption) {
    const char* arg = argv[i];
    if (arg[0] != '-')
        return 0;
    arg += arg[1] == '-' ? 2 : 1;
    for (const QtOption& option : qtGuiOptions) {
        const size_t n = std::strlen(option.name);
        if (std::strncmp(arg, option.name, n) != 0 || (arg[n] != '\0' && arg[n] != '='))
            continue;
        if (ownOption(QString::fromLatin1(option.name)))
            return 0;
        if (arg[n] == '\0')
            return option.takesValue && i + 1 < argc ? 2 : 1;
        return option.takesValue ? 1 : 0;
    }
    return 0;
}

// The program's argv[0], kept by answerCommandLine for the usage.
char* gProgram = nullptr;

CommandLineTranslation& commandLineTranslation() {
    static CommandLineTranslation translate;
    return translate;
}

// Qt's own texts of the command line, each with its base text.
struct QtText {
    const char* qt;
    const char* base;
};
constexpr QtText qtTexts[] = {
    {"Usage: %1", "Kullanım: %1"},
    {"Options:", "Seçenekler:"},
    {"Arguments:", "Argümanlar:"},
    {"Displays help on commandline options.", "Komut satırı seçeneklerinin yardımını gösterir."},
    {"Displays help including Qt specific options.", "Qt'nin kendi seçenekleri de dahil yardımı gösterir."},
    {"Displays version information.", "Sürüm bilgisini gösterir."},
    {"Unknown option '%1'.", "Bilinmeyen seçenek: '%1'."},
    {"Unknown options: %1.", "Bilinmeyen seçenekler: %1."},
    {"Missing value after '%1'.", "'%1' seçeneğinin değeri eksik."},
    {"Unexpected value after '%1'.", "'%1' seçeneği değer almaz."},
};
// The error answerCommandLine writes itself.
constexpr QtText strayArgument = {"unexpected argument '%1'", "beklenmeyen argüman: '%1'"};

// The text in the program's language; Qt's English without a translation.
QString translated(const QtText& text) {
    const CommandLineTranslation& translate = commandLineTranslation();
    const QString out = translate ? translate(QString::fromUtf8(text.base)) : QString();
    return out.isEmpty() ? QString::fromUtf8(text.qt) : out;
}

// Answers Qt's parser in the program's language.
class QtTextsTranslator final : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        if (!context || !sourceText || std::strcmp(context, "QCommandLineParser") != 0)
            return {};
        for (const QtText& t : qtTexts)
            if (std::strcmp(sourceText, t.qt) == 0)
                return translated(t);
        return {};
    }
    bool isEmpty() const override { return false; }
};

// The usage is written with the application object's arguments: a plain one,
// which needs no display, while the program has not made its own.
// With a translation set, Qt's texts are translated while it lives.
class PlainApplication {
public:
    PlainApplication() {
        if (!QCoreApplication::instance())
            app_.emplace(argc_, argv_);
        if (commandLineTranslation())
            QCoreApplication::installTranslator(&translator_);
    }
    ~PlainApplication() { QCoreApplication::removeTranslator(&translator_); }
    PlainApplication(const PlainApplication&) = delete;
    PlainApplication& operator=(const PlainApplication&) = delete;

private:
    int argc_ = 1;
    char none_[1] = {};
    char* argv_[2] = {gProgram ? gProgram : none_, nullptr};
    std::optional<QCoreApplication> app_;
    QtTextsTranslator translator_;
};

QString programName() {
    const QStringList args = QCoreApplication::arguments();
    return args.isEmpty() ? QCoreApplication::applicationName() : QFileInfo(args.constFirst()).fileName();
}

void print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

QString programVersion() { return QStringLiteral(ZOVAZ_VERSION); }

void setCommandLineTranslation(CommandLineTranslation translate) { commandLineTranslation() = std::move(translate); }

QStringList commandLineBaseTexts() {
    QStringList out;
    for (const QtText& t : qtTexts)
        out << QString::fromUtf8(t.base);
    out << QString::fromUtf8(strayArgument.base);
    return out;
}

std::optional<int> answerCommandLine(QCommandLineParser& parser, int argc, char** argv, QtOptions qt, int positionals) {
    gProgram = argv[0];
    // Qt words its own options' descriptions and its errors as they are made:
    // for them to be translated, an application object lives while the
    // arguments are read (none is made without a translation set).
    std::optional<PlainApplication> wording;
    if (commandLineTranslation())
        wording.emplace();
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // An option of the program's own is never taken for one of Qt's.
    const auto ownOption = [&parser, argv](const QString& name) {
        parser.parse({QString::fromLocal8Bit(argv[0]), QStringLiteral("--") + name});
        return !parser.unknownOptionNames().contains(name);
    };
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && qt == QtOptions::gui)
            if (const int n = qtOptionLength(i, argc, argv, ownOption)) {
                i += n - 1;
                continue;
            }
        args << QString::fromLocal8Bit(argv[i]);
    }
    const bool parsed = parser.parse(args);
    const bool answers = parsed && (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")) || parser.isSet(version));
    if (!parsed)
        return usageError(parser, parser.errorText());
    if (!answers) {
        // A stray word is a mistake (a misspelt option, a forgotten "--db"), not something to ignore.
        if (const QStringList extra = parser.positionalArguments().mid(positionals); !extra.isEmpty())
            return usageError(parser, translated(strayArgument).arg(extra.constFirst()));
        return std::nullopt;
    }

    const PlainApplication own;
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(args); // prints the usage with Qt's own options and ends the program with 0
    if (parser.isSet(help))
        print(stdout, parser.helpText());
    else
        print(stdout, QStringLiteral("%1 %2\n").arg(programName(), programVersion()));
    return 0;
}

int usageError(const QCommandLineParser& parser, const QString& message) {
    const PlainApplication own;
    print(stderr, QStringLiteral("%1: %2\n\n%3").arg(programName(), message, parser.helpText()));
    return 2;
}

} // namespace zovaz
