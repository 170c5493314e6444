/*
 * Draws the birthday row from two inputs, the month and day held in Extras and the open grid in
 * pick_, and builds it anew whenever one of them changes. Clicks do not touch the widgets
 * directly: they write to Extras, call setPick() or both, and a queued rebuild() then shows the
 * result. Picking a month leads on to the day grid, and picking a day closes it. All buttons live
 * under content_, so replacing that one widget replaces the whole row.
 */
#include "app/home/BirthdaySetting.h"

#include "app/localisation/L10n.h"
#include "app/pixelkit/PixelWidgets.h"
#include "app/profile/Extras.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zovaz {

int birthMonthDays(int month) {
    // February has 29 because no year is stored to tell leap years apart. A month outside 1 to 12
    // has 0 days, so month 0 accepts no day.
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 ? days[month - 1] : 0;
}

const QStringList& birthMonthNames() {
    static const QStringList names{QStringLiteral("Ocak"),  QStringLiteral("Şubat"),   QStringLiteral("Mart"),   QStringLiteral("Nisan"),
                                   QStringLiteral("Mayıs"), QStringLiteral("Haziran"), QStringLiteral("Temmuz"), QStringLiteral("Ağustos"),
                                   QStringLiteral("Eylül"), QStringLiteral("Ekim"),    QStringLiteral("Kasım"),  QStringLiteral("Aralık")};
    return names;
}

namespace {

PixelItem label(const QString& text, qreal scale, bool dark) {
    return PixelItem::of(PixelText(text, scale, dark ? PixelPalette::cream() : PixelPalette::ink()));
}

} // namespace

BirthdaySetting::BirthdaySetting(Extras& extras, qreal width, QWidget* parent) : QWidget(parent), ex_(extras), width_(width) {
    setObjectName(QStringLiteral("settings.birthday"));
    setFixedWidth(int(width));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // Queued like the rebuild in setPick(): if the signal arrives while a button's click is still
    // being handled, rebuilding at once would delete that button under its own handler.
    connect(&ex_, &Extras::changed, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
}

// The new value is readable through pick() at once, while the widgets follow when the event loop
// runs next.
void BirthdaySetting::setPick(int pick) {
    pick_ = pick;
    // Not from inside the click of a button that the rebuild deletes.
    QMetaObject::invokeMethod(
        this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void BirthdaySetting::rebuild() {
    // Deleting the old content takes its buttons, grid and connections with it, and the outer
    // layout drops it by itself. On the first call the pointer is null, which delete accepts.
    delete content_;
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* v = new QVBoxLayout(content_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    // A stored month outside 1 to 12 counts as unset. This also keeps the index month - 1 below
    // within the list of names.
    const int month = ex_.birthMonth() >= 1 && ex_.birthMonth() <= 12 ? ex_.birthMonth() : 0;
    // The day is checked against the month: 31 stored with month 4 gives 0, since April has 30
    // days, and the button shows the placeholder. The stored day itself is left as it is.
    const int day = month && ex_.birthDay() >= 1 && ex_.birthDay() <= birthMonthDays(month) ? ex_.birthDay() : 0;

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    const QString monthText = month ? L10n::translate(birthMonthNames()[month - 1]) : L10n::translate(QStringLiteral("AY SEC"));
    auto* monthButton = new PixelButtonWidget(pick_ == 1, 150, 45, label(monthText, 2, pick_ == 1), content_);
    monthButton->setObjectName(QStringLiteral("birthday.month"));
    // A second click on the same button closes its grid; a click while the day grid is open
    // switches to the months.
    connect(monthButton, &QAbstractButton::clicked, this, [this] { setPick(pick_ == 1 ? 0 : 1); });
    const QString dayText = day ? QString::number(day) : L10n::translate(QStringLiteral("GUN"));
    auto* dayButton = new PixelButtonWidget(pick_ == 2, 90, 45, label(dayText, 2, pick_ == 2), content_);
    dayButton->setObjectName(QStringLiteral("birthday.day"));
    connect(dayButton, &QAbstractButton::clicked, this, [this] {
        // Without a month there is no telling how many days to offer, so the click does nothing.
        if (ex_.birthMonth() != 0)
            setPick(pick_ == 2 ? 0 : 2);
    });
    auto* clear = new PixelButtonWidget(false, 44, 45, label(QStringLiteral("X"), 2, false), content_);
    clear->setObjectName(QStringLiteral("birthday.clear"));
    // With no month set the button is dimmed in look alone; it stays enabled and a click still
    // runs the handler below.
    if (!month) {
        auto* dim = new QGraphicsOpacityEffect(clear);
        dim->setOpacity(0.5);
        clear->setGraphicsEffect(dim);
    }
    connect(clear, &QAbstractButton::clicked, this, [this] {
        ex_.setBirthMonth(0);
        ex_.setBirthDay(0);
        setPick(0);
    });
    row->addWidget(monthButton);
    row->addWidget(dayButton);
    row->addWidget(clear);
    row->addStretch(1);
    v->addLayout(row);

    // setPick(2) can be called from outside with no valid month; no panel is built then.
    if (pick_ == 1 || (pick_ == 2 && month)) {
        auto* panel = new SlicedFrameWidget(Frames::highlightedCard(3), content_);
        panel->setObjectName(pick_ == 1 ? QStringLiteral("birthday.months") : QStringLiteral("birthday.days"));
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(8, 8, 8, 8);
        if (pick_ == 1) {
            grid->setSpacing(6);
            for (int i = 0; i < 12; ++i) {
                const bool chosen = month == i + 1;
                auto* b = new PixelButtonWidget(chosen, 150, 45, label(L10n::translate(birthMonthNames()[i]), 1.8, chosen), panel);
                b->setObjectName(QStringLiteral("birthday.month.%1").arg(i + 1));
                connect(b, &QAbstractButton::clicked, this, [this, i] {
                    // The stored day is not changed here. If it does not fit the new month, the
                    // next rebuild shows it as unset.
                    ex_.setBirthMonth(i + 1);
                    setPick(2); // the day grid opens next
                });
                // Four rows of three: i = 7 (Ağustos) goes to row 2, column 1, counted from 0.
                grid->addWidget(b, i / 3, i % 3, Qt::AlignCenter);
            }
        } else {
            grid->setSpacing(5);
            for (int d = 1; d <= birthMonthDays(month); ++d) {
                const bool chosen = day == d;
                auto* b = new PixelButtonWidget(chosen, 58, 36, label(QString::number(d), 1.8, chosen), panel);
                b->setObjectName(QStringLiteral("birthday.day.%1").arg(d));
                connect(b, &QAbstractButton::clicked, this, [this, d] {
                    ex_.setBirthDay(d);
                    setPick(0);
                });
                // Seven days to a row, which are not weekdays: day 15 starts row 2, and day 31
                // stands in row 4, column 2.
                grid->addWidget(b, (d - 1) / 7, (d - 1) % 7, Qt::AlignCenter);
            }
        }
        v->addWidget(panel);
    }
    // A child created after its parent became visible starts hidden, so it is shown explicitly.
    // updateGeometry() then tells the surrounding layout that the height may have changed with the
    // grid.
    content_->show();
    updateGeometry();
}

} // namespace zovaz
