/*
 * Wraps LanguagePickerView in a widget: each paint, size query and click builds a fresh view from
 * the profile's language, open_ and a width, so no geometry is stored. A press records the button
 * under it, and a release acts only on that same button. Choosing writes to the profile, whose
 * changed signal refreshes the widget.
 */
#include "app/pixelkit/LanguagePicker.h"

#include "app/profile/Profile.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zovaz {

LanguagePicker::LanguagePicker(Profile& profile, bool open, QWidget* parent) : QWidget(parent), profile_(profile), open_(open) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&profile_, &Profile::changed, this, [this] {
        updateGeometry();
        update();
    });
}

void LanguagePicker::setOpen(bool open) {
    if (open_ == open)
        return;
    open_ = open;
    updateGeometry();
    update();
}

void LanguagePicker::choose(L10n::Lang lang) {
    profile_.setLanguage(L10n::rawValue(lang));
    setOpen(false);
    // setOpen() returns early when the grid is already closed, so the repaint is asked for here as
    // well.
    update();
}

LanguagePickerView LanguagePicker::view() const { return {profile_.language(), open_, qreal(std::max(width(), 1))}; }

QSize LanguagePicker::sizeHint() const {
    LanguagePickerView v{profile_.language(), open_, LanguagePickerView::naturalWidth()};
    const QSizeF s = v.size();
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QSize LanguagePicker::minimumSizeHint() const { return sizeHint(); }

int LanguagePicker::heightForWidth(int width) const {
    return int(std::ceil(LanguagePickerView{profile_.language(), open_, qreal(width)}.size().height()));
}

void LanguagePicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    view().paint(p, QPointF(0, 0), pressed_);
}

void LanguagePicker::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    pressed_ = view().hitAt(e->position());
    update();
}

void LanguagePicker::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    const auto down = *pressed_;
    pressed_.reset();
    update();
    const auto up = view().hitAt(e->position());
    // A release elsewhere cancels the click. The option is compared only for the grid, since a
    // header hit carries the language current at that moment.
    if (!up || up->header != down.header || (!up->header && up->option != down.option))
        return;
    if (up->header)
        setOpen(!open_);
    else
        choose(up->option);
}

} // namespace zovaz
