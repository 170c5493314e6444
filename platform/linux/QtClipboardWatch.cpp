/*
 * Counts other applications' clipboard changes from a signal connected at construction, while
 * types() asks the clipboard afresh.
 */
#include "platform/linux/QtClipboardWatch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace zovaz {

QtClipboardWatch::QtClipboardWatch(QObject* parent) : QObject(parent) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::changed, this, [this, clipboard](QClipboard::Mode mode) {
        // The signal also comes for the mouse selection, which is no clipboard change.
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            ++count_;
    });
}

QStringList QtClipboardWatch::types() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data ? data->formats() : QStringList();
}

} // namespace zovaz
