#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace assetgen {

// Writes the generated files into one directory and keeps the list of what
// was written (the manifest: name, size and SHA-256 of every file).
class Output {
public:
    explicit Output(QString dir) : dir_(std::move(dir)) {}
    bool png(const QString& name, const QImage& image);
    bool wav(const QString& name, const QByteArray& bytes);
    bool writeManifest();
    QString error() const { return error_; }

private:
    bool write(const QString& file, const QByteArray& bytes);
    QString dir_;
    QString error_;
    QStringList manifest_;
};

} // namespace assetgen
