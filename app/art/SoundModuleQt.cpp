// The sound module (libzovaz-sound.so): the app's sounds through Qt Multimedia.

#include "app/art/SoundModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <utility>

namespace {

// Each started sound is kept until it has finished, so that a new sound does
// not cut it off.
class QtSoundPlayer final : public zovaz::SoundPlayer {
public:
    ~QtSoundPlayer() override {
        waitForLoads();
        qDeleteAll(playing_);
    }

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
    // Qt Multimedia reads a sound's file on a thread of its own (through a
    // network access manager it makes there on the first sound). A read still
    // going on as the application object is taken down races with it (a crash
    // in QCoreApplication::libraryPaths()). So the player, which goes before
    // the application object, waits for its sounds to be read. Only the sounds' own queued calls are
    // delivered meanwhile, nothing of the rest of the app (which is being
    // taken down); a read takes milliseconds, the bound is a safety net.
    void waitForLoads() {
        const QDeadlineTimer deadline(5000);
        for (QSoundEffect* effect : std::as_const(playing_))
            while (effect->status() == QSoundEffect::Loading && !deadline.hasExpired()) {
                QCoreApplication::sendPostedEvents(effect, QEvent::MetaCall);
                for (QObject* part : effect->findChildren<QObject*>())
                    QCoreApplication::sendPostedEvents(part, QEvent::MetaCall);
                QThread::msleep(1);
            }
    }

    QList<QSoundEffect*> playing_;
};

} // namespace

extern "C" Q_DECL_EXPORT zovaz::SoundPlayer* zovaz_make_sound_player() { return new QtSoundPlayer; }
