#include "app/art/SoundOutputQt.h"

#include "platform/core/Assets.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace zovaz {

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent) {}

bool QtSoundOutput::play(const QString& file, float gain) {
    if (!QFileInfo::exists(file))
        return false;
    // forget the sounds that have finished
    for (qsizetype i = playing_.size() - 1; i >= 0; --i)
        if (!playing_[i]->isPlaying() && playing_[i]->status() != QSoundEffect::Loading) {
            playing_[i]->deleteLater();
            playing_.removeAt(i);
        }
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(file));
    effect->setVolume(gain);
    if (effect->status() == QSoundEffect::Error) {
        effect->deleteLater();
        return false;
    }
    effect->play();
    playing_ << effect;
    return true;
}

bool QtSoundOutput::playPop(float gain) {
    const QString pop = assetPath(QStringLiteral("Pop"), QStringLiteral("wav"));
    return !pop.isEmpty() && play(pop, gain);
}

} // namespace zovaz
