#pragma once

#include "platform/core/ClipboardWatch.h"

#include <QObject>

namespace zovaz {

// The desktop clipboard through QClipboard: its change signal (on X11 the
// XFixes selection notices) counts every change of the clipboard that another
// application made; changes this application makes itself are not counted.
// Needs a QGuiApplication.
class QtClipboardWatch final : public QObject, public ClipboardWatch {
    Q_OBJECT
public:
    explicit QtClipboardWatch(QObject* parent = nullptr);
    qint64 changeCount() override { return count_; }
    QStringList types() override;

private:
    qint64 count_ = 0;
};

} // namespace zovaz
