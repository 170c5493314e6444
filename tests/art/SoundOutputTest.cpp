#include "app/art/SoundOutputQt.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// Whether a library whose file name holds `name` is mapped into this process.
bool mapped(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// A tenth of a second of silence: 16-bit mono PCM at 8 kHz.
void writeSilence(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 samples = 800, rate = 8000, bytes = samples * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(0);
}

} // namespace

// The test program links what the app links: Qt Multimedia must not be in it
// until the first sound loads the sound module.
TEST(QtSoundOutput, QtMultimediaComesWithTheFirstSoundOnly) {
    ASSERT_FALSE(QtSoundOutput::moduleFile().isEmpty());
    EXPECT_FALSE(mapped("libQt6Multimedia"));

    QtSoundOutput output;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(output.play(dir.filePath(QStringLiteral("missing.wav")), 0));
    EXPECT_FALSE(output.loaded());
    EXPECT_FALSE(mapped("libQt6Multimedia"));

    const QString silence = dir.filePath(QStringLiteral("silence.wav"));
    writeSilence(silence);
    EXPECT_TRUE(output.play(silence, 0));
    EXPECT_TRUE(output.loaded());
    EXPECT_TRUE(mapped("libQt6Multimedia"));
    EXPECT_TRUE(output.play(silence, 0));
}
