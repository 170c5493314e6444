// Saves a picture of the whole X screen: zovaz-screenshot <file.png>
#include "platform/core/CommandLine.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char** argv) {
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Saves a picture of the whole X screen."));
    options.addPositionalArgument(QStringLiteral("file.png"), QStringLiteral("The picture to write."));
    // A command line that is already answered ends the program here, before a connection to a
    // screen is needed.
    if (const auto answered = zovaz::answerCommandLine(options, argc, argv, zovaz::QtOptions::gui, 1))
        return *answered;
    if (options.positionalArguments().isEmpty())
        return zovaz::usageError(options, QStringLiteral("give the picture to write"));
    // Qt picks its platform plugin when the application object is built, so this must come first.
    // A value set by the user stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    // Window 0 stands for the whole screen. The format is PNG whatever the file's ending, and a
    // failed grab or write exits with 1.
    return screen->grabWindow(0).save(options.positionalArguments().constFirst(), "PNG") ? 0 : 1;
}
