#include "platform/core/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>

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

// The usage is written with the application object's arguments: a plain one,
// which needs no display, while the program has not made its own.
class PlainApplication {
public:
    PlainApplication() {
        if (!QCoreApplication::instance())
            app_.emplace(argc_, argv_);
    }

private:
    int argc_ = 1;
    char none_[1] = {};
    char* argv_[2] = {gProgram ? gProgram : none_, nullptr};
    std::optional<QCoreApplication> app_;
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

std::optional<int> answerCommandLine(QCommandLineParser& parser, int argc, char** argv, QtOptions qt, int positionals) {
    gProgram = argv[0];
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
            return usageError(parser, QStringLiteral("unexpected argument '%1'").arg(extra.constFirst()));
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
