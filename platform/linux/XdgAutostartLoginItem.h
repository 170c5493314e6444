#pragma once

#include "platform/core/LoginItem.h"

namespace zovaz {

// The login item as an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/<appId>.desktop (~/.config when unset).
// The entry counts as enabled unless it is missing, hidden, or switched off
// by the desktop's startup settings (X-GNOME-Autostart-enabled=false).
class XdgAutostartLoginItem final : public LoginItem {
public:
    // `configHome` empty: the user's configuration folder.
    XdgAutostartLoginItem(const QString& appId, const QString& executable, const QString& configHome = {});

    bool isEnabled() const override;
    bool setEnabled(bool enabled, QString* error = nullptr) override;

    QString entryPath() const { return path_; }
    // The desktop entry's text for this executable, or an empty text when the
    // path cannot be written into an Exec line (a control character in it).
    static QByteArray entryText(const QString& executable);
    // The program an entry names, so that it still starts after a build tree
    // is cleaned: the running program with its links resolved when it is an
    // installed one (its assets beside it, in ../share/zovaz/assets); else the
    // installed program of its name (`installed`, found on PATH) when there is
    // one; else the running program.
    static QString entryProgram(const QString& running, const QString& installed);

private:
    QString path_;
    QString executable_;
};

} // namespace zovaz
