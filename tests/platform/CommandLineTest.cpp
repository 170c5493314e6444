#include "platform/core/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zovaz;

namespace {

// A program with an option of its own that shares a name with one of Qt's
// (-name), one with a value and one positional argument at most.
struct Answer {
    std::optional<int> status;
    QString size, name;
    QStringList positional;
};

Answer run(std::vector<const char*> args, QtOptions qt) {
    QCommandLineParser parser;
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Size."), QStringLiteral("size"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Name."), QStringLiteral("name"));
    parser.addOptions({size, name});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder."));
    args.insert(args.begin(), "program");
    std::vector<char*> argv;
    for (const char* a : args)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    Answer out;
    out.status = answerCommandLine(parser, int(args.size()), argv.data(), qt, 1);
    if (!out.status) {
        out.size = parser.value(size);
        out.name = parser.value(name);
        out.positional = parser.positionalArguments();
    }
    return out;
}

} // namespace

TEST(CommandLine, AnswersWhatEveryProgramAnswersAndLeavesQtItsOwnOptions) {
    struct Case {
        std::vector<const char*> args;
        QtOptions qt;
        std::optional<int> status;
        QString size, name;
        QStringList positional;
    };
    const Case cases[] = {
        {{"--size", "small", "out"}, QtOptions::gui, std::nullopt, "small", "", {"out"}},
        {{"--help"}, QtOptions::none, 0, "", "", {}},
        {{"-h", "out"}, QtOptions::none, 0, "", "", {}},
        {{"--version"}, QtOptions::gui, 0, "", "", {}},
        {{"-v"}, QtOptions::none, 0, "", "", {}},
        {{"--bogus", "out"}, QtOptions::gui, 2, "", "", {}},
        {{"--size"}, QtOptions::none, 2, "", "", {}}, // a value missing
        // A word past the positional arguments the program takes is a mistake,
        {{"out", "extra"}, QtOptions::none, 2, "", "", {}},
        {{"--size", "small", "out", "extra"}, QtOptions::gui, 2, "", "", {}},
        {{"-platform", "xcb", "out", "extra"}, QtOptions::gui, 2, "", "", {}},
        // unless the program only answers.
        {{"--version", "out", "extra"}, QtOptions::none, 0, "", "", {}},
        // Qt's own options, with one dash or two, with or without "=", go to the application object.
        {{"-platform", "xcb", "--display", ":3", "-reverse", "--style=fusion", "out"}, QtOptions::gui, std::nullopt, "", "", {"out"}},
        {{"-session", "1234_5", "--size", "medium"}, QtOptions::gui, std::nullopt, "medium", "", {}},
        // ... but not to a program that makes no QGuiApplication,
        {{"-platform", "xcb"}, QtOptions::none, 2, "", "", {}},
        // and an option of the program's own is its own, even when Qt has one of that name.
        {{"--name", "Tekir", "out"}, QtOptions::gui, std::nullopt, "", "Tekir", {"out"}},
        // (with one dash it reads as the short options n, a, m and e, as Qt's parser reads it)
        {{"-name", "Tekir"}, QtOptions::gui, 2, "", "", {}},
    };
    for (const Case& c : cases) {
        const Answer a = run(c.args, c.qt);
        QStringList line;
        for (const char* arg : c.args)
            line << QString::fromLatin1(arg);
        const std::string where = line.join(u' ').toStdString();
        EXPECT_EQ(a.status, c.status) << where;
        EXPECT_EQ(a.size, c.size) << where;
        EXPECT_EQ(a.name, c.name) << where;
        EXPECT_EQ(a.positional, c.positional) << where;
    }
}
