// One copy of the app's claim, for the single instance test: it claims the
// socket named on its command line once told to on its standard input, says
// what it became ("@first" or "@handed"), and the one that became the first
// says "@reopen" for each request it hears until its input closes.
//   zovaz_instance_copy <socket>
// A program of its own, with nothing but QtCore and QtNetwork to load: the
// test starts two hundred copies, and under the sanitizers each start of the
// test program itself cost twice as much.
#include "app/shell/SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    std::string go;
    std::getline(std::cin, go);
    zovaz::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    if (!instance.claim()) {
        say("@handed");
        return 0;
    }
    say("@first");
    QObject::connect(&instance, &zovaz::SingleInstance::reopenRequested, [] { say("@reopen"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    return app.exec();
}
