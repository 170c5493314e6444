#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>

#include <limits>
#include <optional>

namespace zovaz {

// The project's version, as the build gives it to every program.
QString programVersion();

// Whether a program makes a QGuiApplication or a QApplication, which read
// options of their own (-platform, -display, -session, ...).
enum class QtOptions { none, gui };

// What every program answers on its command line: --help prints the usage and
// --version the program's name and version, both on the standard output and
// with exit status 0; an unknown option, an option without its value, or more
// positional arguments than the program takes (`positionals`, at most) prints
// the error and the usage on the standard error, with exit status 2.
//
// Called before the program makes its application object, so that these
// answers need no display. Adds --help and --version to `parser` (which holds
// the program's own options and positional arguments) and parses argv; with
// QtOptions::gui, Qt's own options are left for the application object. Returns
// the exit status when the program has answered, or nothing when it goes on
// with the values in `parser`.
// `positionals` for a program that takes any number of positional arguments.
inline constexpr int anyNumber = std::numeric_limits<int>::max();

std::optional<int> answerCommandLine(QCommandLineParser& parser, int argc, char** argv, QtOptions qt = QtOptions::none,
                                     int positionals = 0);

// Qt writes part of what the usage and the errors say (its own options'
// descriptions, the headings, an unknown option). A program with texts in
// several languages has these said in its own: `translate` gets the Turkish
// base text of each (commandLineBaseTexts) and gives it in the language the
// program answers in. Set before answerCommandLine; without it they stay as Qt
// writes them, in English.
using CommandLineTranslation = std::function<QString(const QString& baseText)>;
void setCommandLineTranslation(CommandLineTranslation translate);
// The Turkish base texts of Qt's lines, which a program's tables translate;
// "%1" stands where Qt puts an option's name.
QStringList commandLineBaseTexts();

// For a mistake the program finds in its arguments after parsing them (a
// missing positional argument, a bad value): prints "<program>: <message>" and
// the usage on the standard error, and returns 2, the exit status to end with.
// Needs the program's application object.
int usageError(const QCommandLineParser& parser, const QString& message);

} // namespace zovaz
