#pragma once

#include "app/art/SoundCenter.h"

#include <QList>
#include <QObject>

class QSoundEffect;

namespace zovaz {

// Plays the cat's sounds through Qt Multimedia. Each started sound is kept
// until it has finished, so that a new sound does not cut it off.
class QtSoundOutput final : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit QtSoundOutput(QObject* parent = nullptr);
    bool play(const QString& file, float gain) override;
    bool playPop(float gain) override;

private:
    QList<QSoundEffect*> playing_;
};

} // namespace zovaz
