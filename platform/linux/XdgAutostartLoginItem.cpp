#include "platform/linux/XdgAutostartLoginItem.h"

#include "platform/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zovaz {

namespace {

QString userConfigHome() {
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return env;
    return QDir::homePath() + QStringLiteral("/.config");
}

// One argument of an Exec line: quoted when it holds a reserved character,
// with `"`, `` ` ``, `$` and `\` escaped inside the quotes.
QString quoteArgument(const QString& arg) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = arg.isEmpty();
    for (QChar c : arg)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes)
        return arg;
    QString out = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

} // namespace

QString XdgAutostartLoginItem::entryProgram(const QString& running, const QString& installed) {
    const auto real = [](const QString& path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? path : canonical;
    };
    const auto isInstalled = [](const QString& program) {
        return QFileInfo(program).isExecutable() &&
               QFileInfo(QFileInfo(program).absolutePath() + QStringLiteral("/../share/zovaz/assets")).isDir();
    };
    const QString program = real(running);
    if (isInstalled(program) || installed.isEmpty())
        return program;
    const QString other = real(installed);
    return isInstalled(other) ? other : program;
}

XdgAutostartLoginItem::XdgAutostartLoginItem(const QString& appId, const QString& executable, const QString& configHome)
    : path_((configHome.isEmpty() ? userConfigHome() : configHome) + QStringLiteral("/autostart/") + appId + QStringLiteral(".desktop")),
      executable_(executable) {}

QByteArray XdgAutostartLoginItem::entryText(const QString& executable) {
    for (QChar c : executable)
        if (c.category() == QChar::Other_Control)
            return {};
    QString exec = quoteArgument(executable);
    // The Exec value is itself a string value: its backslashes are escaped
    // again, and a literal percent sign is doubled.
    exec.replace(u'\\', QStringLiteral("\\\\"));
    exec.replace(u'%', QStringLiteral("%%"));
    // TryExec: a desktop skips the entry once the program is gone (the app
    // uninstalled), rather than failing to start it at every login. A plain
    // string value: only its backslashes are escaped.
    QString tryExec = executable;
    tryExec.replace(u'\\', QStringLiteral("\\\\"));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Zovaz Dock\n"
                                        "TryExec=%1\n"
                                        "Exec=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(tryExec, exec);
    return text.toUtf8();
}

bool XdgAutostartLoginItem::isEnabled() const {
    // Read at start: a FIFO or a device in its place is not waited on.
    const FileRead file = readRegularFile(path_, 1 << 20);
    if (!file.ok())
        return false;
    bool inMainGroup = false;
    for (const QByteArray& raw : file.data.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == u"Hidden" && value == u"true")
            return false;
        if (key == u"X-GNOME-Autostart-enabled" && value == u"false")
            return false;
    }
    return true;
}

bool XdgAutostartLoginItem::setEnabled(bool enabled, QString* error) {
    if (!enabled) {
        QFile f(path_);
        if (!f.exists() || f.remove())
            return true;
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray text = entryText(executable_);
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("the program's path cannot be written into an autostart entry");
        return false;
    }
    if (!writeFileAtomically(path_, text, error))
        return false;
    return true;
}

} // namespace zovaz
