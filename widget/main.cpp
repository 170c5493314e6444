// zovaz-widget: the cat's four needs on the desktop, read from the state file
// the app writes.
#include "widget/StatTimeline.h"
#include "widget/WidgetWindow.h"

#include "platform/core/CommandLine.h"
#include "platform/linux/X11Display.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QDir>
#include <QTextStream>

using namespace zovaz::widget;

int main(int argc, char** argv) {
    QCommandLineParser options;
    const QString language = commandLineLanguage(preferredLanguages());
    zovaz::setCommandLineTranslation([language](const QString& base) { return widgetText(base, language); });
    options.setApplicationDescription(widgetText(QString::fromUtf8(ZovozerStatsWidget::description), language));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        widgetText(QStringLiteral("small ya da medium (sonraki açılışta da geçerli)"), language),
                                        QStringLiteral("size"));
    options.addOption(sizeOption);
    // Answered before anything opens the display.
    if (const auto answered = zovaz::answerCommandLine(options, argc, argv, zovaz::QtOptions::gui))
        return *answered;
    const auto family = options.isSet(sizeOption) ? familyNamed(options.value(sizeOption)) : std::nullopt;
    if (options.isSet(sizeOption) && !family) {
        QTextStream(stderr) << "--size takes small or medium\n";
        return 2;
    }

    // The window is kept below the others and on every desktop, which X11 (or
    // XWayland) allows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (const auto display = zovaz::unreachableX11Display(argc, argv)) {
        QTextStream(stderr) << "zovaz-widget: "
                            << widgetText(QStringLiteral("X ekranı açılamadı (%1); bir Wayland oturumu XWayland ister."), language)
                                   .arg(QStringLiteral("DISPLAY=") + QString::fromLocal8Bit(*display))
                            << "\n";
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zovaz-widget"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(ZovozerStatsWidget::displayName));

    // One widget per session.
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() &&
        bus.interface()->registerService(QStringLiteral("org.zovaz.Widget"), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement) != QDBusConnectionInterface::ServiceRegistered) {
        QTextStream(stderr) << "zovaz-widget is already running\n";
        return 0;
    }

    const QString settingsPath = WidgetSettings::standardPath();
    if (family) {
        WidgetSettings settings = WidgetSettings::load(settingsPath);
        settings.family = *family;
        settings.save(settingsPath);
    }

    // The app writes its second copy of the state file only into a folder the
    // widget has made.
    QDir().mkpath(widgetDataFolder());

    auto clock = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000; };
    WidgetWindow window(clock, Provider(clock), settingsPath);
    window.show();
    return app.exec();
}
