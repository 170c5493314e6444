#pragma once

#include "app/model/SpriteAnim.h"

#include <QList>
#include <QString>

namespace zovaz {

// One page of the guide: a strip of the current skin's sheet, a pixel-font title
// (upper case, no diacritics) and a Turkish base text explaining one part of the app.
struct GuidePage {
    SpriteAnim anim;
    QString title;
    QString body;
};

// The guide's nine pages, in the order the tour shows them.
const QList<GuidePage>& guidePages();

// The tour's position `page`: the page it shows (a larger value shows the last
// page) and whether the forward button ends the tour there.
int guideShownPage(int page);
bool guideIsLastPage(int page);

} // namespace zovaz
