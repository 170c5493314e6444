#pragma once

#include <QImage>
#include <QString>

namespace zovaz {

// Generated images by name. A loaded image is cached for the life of the
// process; a failure is not cached, so it is tried again on the next call.
// Main thread only.

// The named image (a null image when there is none).
QImage cgImageNamed(const QString& name);
// The shared name -> image cache; the room code stores images of its own here.
void storeNamedImage(const QString& name, const QImage& image);

} // namespace zovaz
