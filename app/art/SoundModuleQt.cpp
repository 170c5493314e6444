// The sound module (libzovaz-sound.so): the app's sounds through Qt Multimedia.

#include "app/art/SoundModule.h"

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QSoundEffect>
#include <QUrl>

namespace {

// Each started sound is kept until it has finished, so that a new sound does
// not cut it off.
class QtSoundPlayer final : public zovaz::SoundPlayer {
public:
    ~QtSoundPlayer() override { qDeleteAll(playing_); }

    bool play(const QString& file, float gain) override {
        if (!QFileInfo::exists(file))
            return false;
        // forget the sounds that have finished
        for (qsizetype i = playing_.size() - 1; i >= 0; --i)
            if (!playing_[i]->isPlaying() && playing_[i]->status() != QSoundEffect::Loading) {
                playing_[i]->deleteLater();
                playing_.removeAt(i);
            }
        auto* effect = new QSoundEffect;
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

private:
    QList<QSoundEffect*> playing_;
};

} // namespace

extern "C" Q_DECL_EXPORT zovaz::SoundPlayer* zovaz_make_sound_player() { return new QtSoundPlayer; }
