#include "Output.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

namespace assetgen {

bool Output::png(const QString& name, const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Qt's scale runs from 0 to 100 (zlib's levels 0 to 9, so 9 meant none):
    // the middle makes files about a fiftieth of the raw pixels, in less time
    // than the strongest, which saves a tenth more.
    writer.setCompression(50);
    if (!writer.write(image)) {
        error_ = QStringLiteral("%1.png: %2").arg(name, writer.errorString());
        return false;
    }
    return write(name + QStringLiteral(".png"), bytes);
}

bool Output::wav(const QString& name, const QByteArray& bytes) { return write(name + QStringLiteral(".wav"), bytes); }

bool Output::write(const QString& file, const QByteArray& bytes) {
    const QString path = dir_ + u'/' + file;
    // leave an unchanged file alone, so that its time stamp does not move
    QFile old(path);
    if (!(old.open(QIODevice::ReadOnly) && old.readAll() == bytes)) {
        old.close();
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            error_ = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    manifest_ << QStringLiteral("%1 %2 %3")
                     .arg(file)
                     .arg(bytes.size())
                     .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    return true;
}

bool Output::writeManifest() {
    manifest_.sort();
    const QByteArray text = (manifest_.join(u'\n') + u'\n').toUtf8();
    QSaveFile out(dir_ + QStringLiteral("/manifest.txt"));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        error_ = QStringLiteral("cannot write the manifest");
        return false;
    }
    return true;
}

} // namespace assetgen
