/*
 * Builds the widget trees of the market page, the achievements page and the skin preview sheet
 * from the current state, profile and catalogues. Buttons that change what is displayed write
 * HomeState and then call rebuild(); buttons that use, buy or switch something go through
 * MarketActions or straight to the profile or the brain. A Builder lives for one build call only,
 * so its click handlers carry copies of the context or the actions, or references to the objects
 * behind them. The preview sheet keeps its own selection and asks for a rebuild only when it is
 * closed.
 */
#include "app/home/MarketTab.h"

#include "app/art/AccessoryArt.h"
#include "app/art/DecorSprites.h"
#include "app/art/Skins.h"
#include "app/art/SpriteViews.h"
#include "app/cat/CatBrain.h"
#include "app/home/HomeCards.h"
#include "app/home/HomeState.h"
#include "app/home/MarketGridLayout.h"
#include "app/home/MarketRules.h"
#include "app/life/Achievements.h"
#include "app/localisation/L10n.h"
#include "app/market/AccessoryCatalogue.h"
#include "app/pixelkit/NamedImages.h"
#include "app/pixelkit/PixelWidgets.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/DecorCatalogue.h"
#include "platform/core/Clock.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

const QColor& stateGreen() {
    static const QColor c = QColor::fromRgbF(0.25f, 0.55f, 0.30f);
    return c;
}

// Both plates are 14 by 14 patches of one sheet and differ only in their top edge, 257 or 273. The
// achievement rows choose between these two values directly.
SlicedBackground plate(int y) { return SlicedBackground{QRectF(1, y, 14, 14), EdgeInsets{5, 5, 5, 5}, 3}; }
SlicedBackground cardPlate() { return plate(257); }
SlicedBackground barPlate() { return plate(273); }

QImage boneImage() { return uiSheetImage(QStringLiteral("bone"), QRectF(470, 195, 20, 11)); }

// A fixed box that paints one picture; animated pictures repaint while shown.
class PictureBox : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRectF&, double now)>;
    // The painter function is stored and runs at each repaint, so it must own what it uses or
    // point to things that outlive the box. The clock is kept by reference and has to outlive it
    // too.
    PictureBox(QSize size, bool clip, Paint paint, const Clock& clock, bool animated, QWidget* parent = nullptr)
        : QWidget(parent), clip_(clip), paint_(std::move(paint)), clock_(clock) {
        setFixedSize(size);
        if (animated) {
            auto* timer = new QTimer(this);
            // Integer division gives 83 ms, about twelve repaints a second. The timer is a child
            // of the box and is deleted with it.
            timer->setInterval(1000 / 12);
            // update() has several overloads; the empty qOverload picks the one without arguments,
            // which repaints the whole widget.
            connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
            timer->start();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // With clipping on, the picture is held to the box; a preview sprite may be larger than
        // the box that shows it.
        if (clip_)
            p.setClipRect(rect());
        paint_(p, QRectF(rect()), clock_.now());
    }

private:
    bool clip_;
    Paint paint_;
    const Clock& clock_;
};

// Text in the system font, wrapped at the widget's width.
class TextBlockWidget : public QWidget {
public:
    TextBlockWidget(SystemTextBlock block, int width, QWidget* parent = nullptr) : QWidget(parent), block_(std::move(block)) {
        // The height follows from the wrapped text at this width, so the width must be final when
        // the widget is made. The member is measured because the parameter has already been moved
        // from.
        setFixedSize(width, int(std::ceil(block_.heightForWidth(width))));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        block_.paint(p, QRectF(rect()));
    }

private:
    SystemTextBlock block_;
};

PixelItem systemTextItem(const QString& text, const QFont& font, const QColor& color) {
    // The item is exactly as wide as the text's advance and as tall as the font, so it can be
    // placed in a row beside images. The painter holds copies of text, font and colour, and
    // restores the state it changes.
    const QFontMetricsF fm(font);
    const QSizeF size(fm.horizontalAdvance(text), fm.height());
    return PixelItem{size, [text, font, color, size](QPainter& p, QPointF at) {
                         p.save();
                         p.setFont(font);
                         p.setPen(color);
                         p.drawText(QRectF(at, size), Qt::AlignCenter, text);
                         p.restore();
                     }};
}

// A label made smaller when its translation would run over its button's edges.
PixelItem fittedLabel(const QString& text, qreal scale, const QColor& color, qreal buttonWidth) {
    const PixelText t(text, scale, color);
    // 16 units of the button are kept free for its edges. On a 104 wide button the room is 88: a
    // label 110 wide at scale 1.4 is redrawn at 1.4 * 88 / 110 = 1.12. The scale never goes below
    // 1, so a very long label can still be wider than the room.
    const qreal room = buttonWidth - 16;
    const qreal w = t.size().width();
    return PixelItem::of(w <= room ? t : PixelText(text, std::max<qreal>(1, scale * room / w), color));
}

PixelTextWidget* pixelText(const QString& text, qreal scale, const QColor& color) {
    // The widget has no parent yet; it gets one when the caller adds it to a layout that belongs
    // to a widget.
    return new PixelTextWidget(PixelText(text, scale, color));
}

void fade(QWidget* w, qreal opacity) {
    // The widget takes ownership of the effect. Fading changes only the look: a faded button still
    // takes clicks.
    auto* e = new QGraphicsOpacityEffect(w);
    e->setOpacity(opacity);
    w->setGraphicsEffect(e);
}

QVBoxLayout* vstack(QWidget* owner, int spacing, int margin = 0) {
    // Passing the owner to the constructor installs the layout on it, so a widget may go through
    // here only once.
    auto* v = new QVBoxLayout(owner);
    v->setContentsMargins(margin, margin, margin, margin);
    v->setSpacing(spacing);
    return v;
}

// Builds one page from a MarketContext. The methods create widgets without a parent and hand them
// to the layout of their caller, down from tab() or achievements(); the root widget returned
// belongs to whoever asked for it.
class Builder {
public:
    explicit Builder(const MarketContext& ctx) : c_(ctx), market_(ctx.state, ctx.profile, ctx.extras) {}

    QWidget* tab() {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("markettab"));
        auto* v = vstack(w, 12);
        v->addWidget(header());
        v->addWidget(page());
        // Only the pages paid for with bones get the note on how bones are earned. It is a wrapped
        // text block of the full page width.
        if (c_.state.mode == 0) {
            QColor cream = PixelPalette::cream();
            cream.setAlphaF(0.75);
            auto* note =
                new TextBlockWidget(SystemTextBlock{L10n::translate(QStringLiteral("Fare yakalayarak kazandığın kılçıkla alınır.")),
                                                    homeSystemFont(11, QFont::Medium), cream, Qt::AlignHCenter},
                                    c_.width);
            note->setObjectName(QStringLiteral("market.footnote"));
            v->addWidget(note);
        }
        return w;
    }

    QWidget* achievements() {
        auto* card = new SlicedFrameWidget(cardPlate());
        card->setObjectName(QStringLiteral("achievementstab"));
        card->setFixedWidth(c_.width);
        auto* v = vstack(card, 10, 18);
        auto* head = new QHBoxLayout;
        head->addWidget(pixelText(QStringLiteral("BASARIMLAR"), 2, PixelPalette::ink()));
        head->addStretch(1);
        const auto& catalog = achievementCatalog();
        auto* count = new PixelTextWidget(
            PixelText::verbatim(QStringLiteral("%1/%2").arg(c_.profile.claimed().size()).arg(catalog.size()), 2, PixelPalette::brown()));
        count->setObjectName(QStringLiteral("achievements.count"));
        head->addWidget(count);
        v->addLayout(head);
        // The card has a margin of 18 on both sides, 36 together: a page 480 wide gives rows 444
        // wide.
        const int rowWidth = c_.width - 36;
        for (const Achievement& a : catalog) {
            const bool done = c_.profile.claimed().contains(a.id);
            // Progress is capped at the goal, so a counter of 14 with goal 10 shows 10/10 and a
            // full bar. A counter that was never set counts as 0.
            const qint64 progress = std::min(a.goal, c_.profile.counters().value(a.counter, 0));
            // A claimed achievement stands on the other plate, with a different icon at full
            // strength and a darker title.
            auto* row = new SlicedFrameWidget(plate(done ? 273 : 257));
            row->setObjectName(QStringLiteral("achievement.") + a.id);
            row->setFixedWidth(rowWidth);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(10, 10, 10, 10);
            h->setSpacing(12);
            auto* icon = new PixelImageWidget(PixelImage{uiIcon(done ? 1 : 2), 2.2});
            fade(icon, done ? 1.0 : 0.45);
            h->addWidget(icon, 0, Qt::AlignVCenter);
            auto* col = new QVBoxLayout;
            col->setSpacing(5);
            // Wrapped text needs its width before the layout runs, so it is worked out here: the
            // row less its two margins of 10, the spacing of 12 and the icon. A row of 444 with an
            // icon 40 wide leaves 372. Changing the margins or the spacing above means changing
            // this sum.
            const int textWidth = rowWidth - 20 - 12 - icon->sizeHint().width();
            col->addWidget(pixelText(a.title, 2, done ? PixelPalette::ink() : PixelPalette::brown()));
            QColor ink85 = PixelPalette::ink();
            ink85.setAlphaF(0.85);
            col->addWidget(new TextBlockWidget(
                SystemTextBlock{L10n::translate(a.desc), homeSystemFont(12, QFont::Medium), ink85, Qt::AlignLeft}, textWidth));
            auto* barRow = new QHBoxLayout;
            barRow->setSpacing(8);
            auto* bar = new PixelBarWidget(QColor::fromRgbF(0.43f, 0.70f, 0.73f), 2);
            // The bar takes a percentage: 3 of 12 gives 25. A goal of 0 would divide by zero and
            // gives an empty bar instead.
            bar->setValue(a.goal > 0 ? double(progress) / double(a.goal) * 100 : 0);
            bar->setFixedHeight(14);
            barRow->addWidget(bar, 1);
            const QString numbers = QStringLiteral("%1/%2").arg(progress).arg(a.goal);
            // The box is sized from the measured text. toSize() rounds to the nearest pixel and
            // may cut off a fraction, which the extra pixel of width makes up for.
            auto* numberBox = new PictureBox(
                systemTextItem(numbers, homeSystemFont(11, QFont::Black, true), PixelPalette::brown()).size.toSize() + QSize(1, 0), false,
                [numbers](QPainter& p, const QRectF& r, double) {
                    systemTextItem(numbers, homeSystemFont(11, QFont::Black, true), PixelPalette::brown()).paint(p, r.topLeft());
                },
                c_.clock, false);
            numberBox->setObjectName(QStringLiteral("achievement.progress"));
            // The numbers are painted and not held in a label, so assistive tools can read them
            // only through this name.
            numberBox->setAccessibleName(numbers);
            barRow->addWidget(numberBox);
            col->addLayout(barRow);
            QString reward = QStringLiteral("+%1 %2").arg(a.bones).arg(L10n::translate(QStringLiteral("KILCIK")));
            // The unlock part is added only when there is something to unlock. Its text is
            // translated first and then filled into the translated phrase, so each language can
            // place it where it belongs.
            if (!a.unlockText.isEmpty())
                reward +=
                    QStringLiteral(" \u2022 ") + L10n::fill(L10n::translate(QStringLiteral("%@ açılır")), {L10n::translate(a.unlockText)});
            auto* rewardLine = new TextBlockWidget(
                SystemTextBlock{reward, homeSystemFont(11, QFont::DemiBold), PixelPalette::brown(), Qt::AlignLeft}, textWidth);
            rewardLine->setAccessibleName(reward);
            col->addWidget(rewardLine);
            h->addLayout(col, 1);
            v->addWidget(row);
        }
        return card;
    }

private:
    // ---- the header
    QWidget* header() {
        // The upper row chooses the mode and the lower row the page within it. Both are drawn from
        // HomeState, so the highlighted buttons agree with the page built below.
        auto* box = new SlicedFrameWidget(barPlate());
        box->setFixedWidth(c_.width);
        auto* v = vstack(box, 8, 10);
        auto* modes = new QHBoxLayout;
        modes->setSpacing(8);
        modes->addStretch(1);
        for (int i = 0; i < 2; ++i) {
            // Mode 0 selects the first button and anything else the second, the same split that
            // page() makes.
            const bool sel = (c_.state.mode != 0) == (i == 1);
            const QColor text = sel ? PixelPalette::cream() : PixelPalette::ink();
            PixelItem label;
            if (i == 0) {
                // The balance is read while the label is built, so the number changes only when
                // the header is built again.
                label = PixelItem::row({PixelImage{boneImage(), 1.4, QStringLiteral("\U0001F41F")}.item(),
                                        PixelItem::of(PixelText(QStringLiteral("KILCIK"), 2, text)),
                                        systemTextItem(QString::number(c_.profile.bones()), homeSystemFont(13, QFont::Black, true),
                                                       sel ? PixelPalette::cream() : PixelPalette::brown())},
                                       8);
            } else {
                label = PixelItem::row({PixelImage{uiIcon(3), 1.4}.item(), PixelItem::of(PixelText(QStringLiteral("OZEL"), 2, text))}, 8);
            }
            auto* b = new PixelButtonWidget(sel, 244, 38, label);
            b->setObjectName(QStringLiteral("market.mode.%1").arg(i));
            // The handler copies the context because the Builder is gone by the time of a click.
            // The copy still refers to the same HomeState, so the assignment reaches the real
            // state.
            QObject::connect(b, &QAbstractButton::clicked, b, [ctx = c_, i] {
                ctx.state.mode = i;
                // The page index starts over because the two modes have different pages: index 3
                // exists among the four bone pages but not among the three special ones.
                ctx.state.sub = 0;
                ctx.rebuild();
            });
            modes->addWidget(b);
        }
        modes->addStretch(1);
        v->addLayout(modes);

        // The position of a title is the value stored in sub, and page() branches on the same
        // numbers. Moving a title here means moving its branch there.
        static const char* const bonesTabs[] = {"TEMEL", "SUS", "ODA", "TAKI"};
        static const char* const specialTabs[] = {"KEDI", "DOCK", "TAVSAN"};
        const bool bones = c_.state.mode == 0;
        const int n = bones ? 4 : 3;
        auto* subs = new QHBoxLayout;
        subs->setSpacing(6);
        subs->addStretch(1);
        QStringList titles;
        for (int i = 0; i < n; ++i)
            titles << QString::fromLatin1(bones ? bonesTabs[i] : specialTabs[i]);
        const qreal width = bones ? 118 : 160;
        // The label room is the button width less 16: 102 for the bone pages and 144 for the
        // special ones.
        const qreal scale = sharedLabelScale(titles, 1.8, width - 16); // one size for the row
        for (int i = 0; i < n; ++i) {
            const bool sel = c_.state.sub == i;
            auto* b = new PixelButtonWidget(sel, width, 32,
                                            PixelItem::of(PixelText(titles[i], scale, sel ? PixelPalette::cream() : PixelPalette::ink())));
            b->setObjectName(QStringLiteral("market.sub.%1").arg(i));
            QObject::connect(b, &QAbstractButton::clicked, b, [ctx = c_, i] {
                // The new page must be stored before rebuild() is called, since the build reads it
                // from the state.
                ctx.state.sub = i;
                ctx.rebuild();
            });
            subs->addWidget(b);
        }
        subs->addStretch(1);
        v->addLayout(subs);
        return box;
    }

    // ---- the page switch
    QWidget* page() {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("market.page"));
        // Mode and sub choose one page, and the last branch of each mode also takes values out of
        // range, so there is a layout to align in every case.
        const int sub = c_.state.sub;
        QVBoxLayout* v = nullptr;
        if (c_.state.mode == 0) {
            if (sub == 0) {
                v = vstack(w, 18);
                section(v, QStringLiteral("KEDI YUVASI RENGI"), StyleField::house);
                section(v, QStringLiteral("BANYO KUVETI"), StyleField::tub);
                section(v, QStringLiteral("TASIMA KAFESI RENGI"), StyleField::carrier);
                section(v, QStringLiteral("YATAK RENGI (DOCK'TAKI YATAK)"), StyleField::bed);
            } else if (sub == 1) {
                v = vstack(w, 18);
                // The categories come in the order of allDecorCats(), each with its own title and
                // rows.
                for (DecorCat cat : allDecorCats())
                    decorShop(v, cat);
            } else if (sub == 2) {
                v = vstack(w, 10);
                section(v, QStringLiteral("ODA RENGI"), StyleField::room);
            } else {
                v = vstack(w, 14);
                accessories(v);
            }
        } else if (sub == 0) {
            v = vstack(w, 14);
            skinsTab(v);
        } else if (sub == 1) {
            v = vstack(w, 18);
            dockDecorTab(v);
        } else {
            v = vstack(w, 18);
            bunnyTab(v);
        }
        v->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return w;
    }

    // ---- shared building blocks
    SlicedFrameWidget* card(int width, QVBoxLayout** out) {
        // Returns the frame and hands its layout back through the second argument, so callers add
        // their picture, title and button to it from top to bottom.
        auto* f = new SlicedFrameWidget(cardPlate());
        f->setFixedWidth(width);
        auto* v = vstack(f, 8, 10);
        v->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        *out = v;
        return f;
    }

    // The values 140 and 12 must be those that grid() passes to its layout, or the cards would not
    // fit their columns. Rounding down matches the layout, which never gives an item more than the
    // whole pixels of a column.
    int gridCellWidth() const { return int(std::floor(marketGridColumns(c_.width, 140, 12).width)); }
    // Three cards in a row have two gaps of 12, together 24: a page 480 wide gives 152 for each
    // card. rows() relies on the same gap.
    int rowCellWidth() const { return (c_.width - 24) / 3; }

    QWidget* grid(const QList<QWidget*>& cards) {
        auto* g = new QWidget;
        g->setFixedWidth(c_.width);
        // The cards become children of this widget when they are added, and their order in the
        // list is their reading order in the grid.
        auto* layout = new MarketGridLayout(140, 12, g);
        for (QWidget* cardWidget : cards)
            layout->addWidget(cardWidget);
        return g;
    }

    void titledGrid(QVBoxLayout* page, const QString& title, const QList<QWidget*>& cards) {
        auto* box = new QWidget;
        auto* v = vstack(box, 10);
        v->addWidget(pixelText(title, 2, PixelPalette::cream()));
        // Without cards the title still stands alone; callers that want no empty section have to
        // test for it first.
        if (!cards.isEmpty())
            v->addWidget(grid(cards));
        page->addWidget(box);
    }

    // Rows of three, the short last row keeping the width of a full one; the
    // cards of a row as tall as its tallest.
    QWidget* rows(const QList<QWidget*>& cards) {
        auto* box = new QWidget;
        box->setFixedWidth(c_.width);
        auto* v = vstack(box, 12);
        // The list is cut into threes: seven cards give rows of 3, 3 and 1. The stretch at the end
        // takes the space left over, so a short row does not spread its cards apart.
        for (int start = 0; start < cards.size(); start += 3) {
            auto* h = new QHBoxLayout;
            h->setSpacing(12);
            h->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            for (int i = start; i < std::min<int>(start + 3, cards.size()); ++i)
                h->addWidget(cards[i]);
            h->addStretch(1);
            v->addLayout(h);
        }
        return box;
    }

    PixelButtonWidget* useButton(std::function<void()> use) {
        auto* b = new PixelButtonWidget(QStringLiteral("KULLAN"), 110, 45);
        // The button itself is the context of the connection, so the handler is dropped together
        // with the button.
        QObject::connect(b, &QAbstractButton::clicked, b, std::move(use));
        return b;
    }

    PixelButtonWidget* priceButton(qint64 price, std::function<void()> ask) {
        auto* b = new PixelButtonWidget(false, 110, 45, bonePriceLabel(price));
        // A price out of reach only fades the button. The click still reaches the handler, where
        // the balance is tested again and the toast explains what is lacking.
        if (!affordable(c_.profile, price))
            fade(b, 0.5);
        QObject::connect(b, &QAbstractButton::clicked, b, std::move(ask));
        return b;
    }

    QWidget* stateRow(ItemState state, qint64 price, std::function<void()> use, std::function<void()> ask) {
        // Only the branch that matches the state uses its handler; the other one is dropped, and
        // an item in use takes neither. The price matters only for an item that is for sale.
        switch (state) {
        case ItemState::inUse: return pixelText(QStringLiteral("SECILI"), 2, stateGreen());
        case ItemState::usable: return useButton(std::move(use));
        case ItemState::forSale: return priceButton(price, std::move(ask));
        }
        return nullptr;
    }

    // ---- the style cards (basics, rooms, cages)
    QWidget* stylePreview(StyleField field, int index) {
        // Each picture captures the index by value and builds its view anew at each repaint, so
        // nothing in it refers to the Builder. Only the tub moves; the other boxes are built
        // without a timer.
        const Clock& clock = c_.clock;
        switch (field) {
        case StyleField::house:
            return new PictureBox(
                QSize(100, 80), false,
                [index](QPainter& p, const QRectF& r, double) {
                    PropView view{PropArt{QStringLiteral("cat_homes"), 2, 2, 1.6, QStringLiteral("\U0001F3E0")}, index};
                    scaledAbout(p, r, 0.78, [&] { view.paint(p, r); });
                },
                clock, false);
        case StyleField::tub:
            return new PictureBox(
                QSize(100, 72), true,
                [index](QPainter& p, const QRectF& r, double now) {
                    // Each tub has its own row in the sheet: index 2 uses row 2, and the last
                    // value is 64 * 2 = 128, that row times the cell height.
                    const SpriteView view{SpriteAnim{QStringLiteral("cat_bath"), index, 7, 6, 64, 64, 64 * index}, 80, {}, {}};
                    const QSizeF box = view.boxSize();
                    // The sprite's box is centred on the picture by stepping back half its size
                    // from the centre.
                    view.paint(p, QRectF(r.center() - QPointF(box.width() / 2, box.height() / 2), box), now);
                },
                clock, true);
        case StyleField::carrier:
            return new PictureBox(
                QSize(100, 72), true,
                [index](QPainter& p, const QRectF& r, double) {
                    PropView view{PropArt{QStringLiteral("cat_carrier"), 4, 2, 2, QStringLiteral("\U0001F9F3")}, index};
                    scaledAbout(p, r, 0.6, [&] { view.paint(p, r); });
                },
                clock, false);
        case StyleField::bed:
            return new PictureBox(
                QSize(100, 72), true,
                [index](QPainter& p, const QRectF& r, double) {
                    // The beds share one piece of art, at index 0; what tells them apart is the
                    // hue, 45 degrees for index 1.
                    PropView view{PropArt{QStringLiteral("cat_bed"), 1, 1, 2, QStringLiteral("\U0001F6CF\uFE0F"), 33}, 0, bedHueFor(index)};
                    scaledAbout(p, r, 0.55, [&] { view.paint(p, r); });
                },
                clock, false);
        case StyleField::room:
            return new PictureBox(
                QSize(100, 72), true,
                [index](QPainter& p, const QRectF& r, double) {
                    // The room as the room window draws it, reduced to the card.
                    RoomImage{index, 72, true}.paint(p, r.center() - QPointF(36, 36));
                },
                clock, false);
        case StyleField::bunny:
            return new PictureBox(
                QSize(100, 72), true,
                [index](QPainter& p, const QRectF& r, double) {
                    PropView view{PropArt{QStringLiteral("cat_bunnyhome"), 4, 2, 0.9, QStringLiteral("\U0001F3E0")}, index};
                    scaledAbout(p, r, 0.55, [&] { view.paint(p, r); });
                },
                clock, false);
        }
        return nullptr;
    }

    static void scaledAbout(QPainter& p, const QRectF& r, qreal s, const std::function<void()>& paint) {
        // Scales the drawing around the centre of r: the origin moves to the centre, the scale is
        // applied, and the origin moves back. In a box of 100 by 72 at 0.55 the centre stays at
        // 50, 36 and the top-left corner lands at 22.5, 16.2. The painter's transform is restored,
        // so later drawing is not scaled.
        p.save();
        p.translate(r.center());
        p.scale(s, s);
        p.translate(-r.center());
        paint();
        p.restore();
    }

    QWidget* styleCard(StyleField field, int index) {
        QVBoxLayout* v = nullptr;
        auto* f = card(gridCellWidth(), &v);
        const QString id = styleItemId(field, index);
        f->setObjectName(QStringLiteral("market.") + id);
        v->addWidget(stylePreview(field, index), 0, Qt::AlignHCenter);
        // Rabbit cages have no names, as styleTitle() returns an empty text for them, so the line
        // is left out instead of standing empty.
        if (field != StyleField::bunny)
            v->addWidget(pixelText(styleTitle(field, index), field == StyleField::house ? 2 : 1.5, PixelPalette::ink()), 0,
                         Qt::AlignHCenter);
        // Local names are captured by the handlers below, because capturing the Builder would
        // leave them pointing at a destroyed object. The actions are copied, and the profile
        // reference leads to the profile itself.
        Profile& profile = c_.profile;
        const MarketActions market = market_;
        QWidget* row = stateRow(
            styleState(profile, field, index), styleFamily(field).price, [&profile, field, index] { useStyle(profile, field, index); },
            [market, field, index] { market.buyStyle(field, index); });
        // The name is the same whether the row is a text, a use button or a price button, so the
        // row can be found by item in each state.
        row->setObjectName(QStringLiteral("market.state.") + id);
        v->addWidget(row, 0, Qt::AlignHCenter);
        return f;
    }

    void section(QVBoxLayout* page, const QString& title, StyleField field) {
        QList<QWidget*> cards;
        // Indices run from 0 to the family's count less one, the same numbers the profile stores
        // as the chosen style.
        for (int i = 0; i < styleFamily(field).count; ++i)
            cards << styleCard(field, i);
        titledGrid(page, title, cards);
    }

    // ---- decorations
    static QString decorTitle(DecorCat cat) {
        switch (cat) {
        case DecorCat::bed: return QStringLiteral("YATAKLAR");
        case DecorCat::climb: return QStringLiteral("TIRMANMA");
        case DecorCat::furniture: return QStringLiteral("MOBILYA");
        case DecorCat::plant: return QStringLiteral("BITKILER");
        case DecorCat::bowl: return QStringLiteral("KAPLAR");
        case DecorCat::toy: return QStringLiteral("OYUNCAK VE DIGER");
        case DecorCat::wall: return QStringLiteral("DUVAR");
        }
        return QString();
    }

    // The decoration's sprite from the atlas once it exists; until then the chair.
    static void paintDecor(QPainter& p, const QRectF& frame, const Decor& d, qreal scale) {
        const QImage atlas = namedSheet(QStringLiteral("cat_decor"));
        // The aligned rectangle is the smallest one in whole pixels that contains the entry's
        // rectangle, so fractional edges are not cut off.
        const QImage sprite = atlas.isNull() ? QImage() : cutSheet(atlas, d.rect.toAlignedRect());
        if (sprite.isNull()) {
            QFont f = p.font();
            f.setPixelSize(28);
            p.setFont(f);
            p.drawText(QRectF(frame.center() - QPointF(20, 20), QSizeF(40, 40)), Qt::AlignCenter, QStringLiteral("\U0001FA91"));
            return;
        }
        // The target size comes from the entry's own rectangle with one scale for both directions,
        // which keeps the proportions. The picture is centred in the frame.
        const QSizeF size(d.rect.width() * scale, d.rect.height() * scale);
        p.drawImage(QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size), sprite);
    }

    void decorShop(QVBoxLayout* page, DecorCat cat) {
        QList<QWidget*> cards;
        // Catalogue order is kept within a category. The title and its box are added even when
        // nothing matches, unlike on the Dock page.
        for (const Decor& d : decorCatalog())
            if (d.cat == cat)
                cards << decorCard(d);
        auto* box = new QWidget;
        auto* v = vstack(box, 10);
        v->addWidget(pixelText(decorTitle(cat), 2, PixelPalette::cream()));
        v->addWidget(rows(cards));
        page->addWidget(box);
    }

    QWidget* decorCard(const Decor& d) {
        QVBoxLayout* v = nullptr;
        auto* f = card(rowCellWidth(), &v);
        f->setObjectName(QStringLiteral("market.decor.") + d.id);
        const qint64 count = c_.profile.decorOwnedCount(d);
        const qreal w = d.rect.width(), h = d.rect.height();
        // The largest scale that fits 60 high and 96 wide, up to 1.4. A sprite 32 wide and 48 tall
        // allows 3 and 1.25, so it gets 1.25. The floor of 1 on both sides avoids a division by
        // zero for an empty rectangle.
        const qreal s = std::min({60 / std::max<qreal>(1, h), 96 / std::max<qreal>(1, w), 1.4});
        v->addWidget(new PictureBox(
                         QSize(100, 64), false, [d, s](QPainter& p, const QRectF& r, double) { paintDecor(p, r, d, s); }, c_.clock, false),
                     0, Qt::AlignHCenter);
        v->addWidget(pixelText(d.title, 1.5, PixelPalette::ink()), 0, Qt::AlignHCenter);
        // The number owned is shown from the first copy on. The price button below stays, because
        // a decoration can be bought more than once.
        if (count >= 1) {
            auto* owned = new PixelTextWidget(PixelText::verbatim(
                L10n::translate(QStringLiteral("SAHIPSIN")) + QStringLiteral(" X") + QString::number(count), 2, stateGreen()));
            owned->setObjectName(QStringLiteral("market.owned.") + d.id);
            v->addWidget(owned, 0, Qt::AlignHCenter);
        }
        const MarketActions market = market_;
        Profile& profile = c_.profile;
        // The count is read at the click and not when the card is built, so the new total is
        // worked out from the profile as it stands then. The decoration is copied into the
        // handler.
        auto* b = priceButton(d.price, [market, d, &profile] { market.askBuyDecor(d, decorItemId(d), profile.decorOwnedCount(d)); });
        b->setObjectName(QStringLiteral("market.state.decor.") + d.id);
        v->addWidget(b, 0, Qt::AlignHCenter);
        return f;
    }

    // ---- accessories
    void accessories(QVBoxLayout* page) {
        const bool wearing = !c_.extras.accessory().isEmpty();
        // The button stays in place when nothing is worn and only its text changes; a click then
        // stores the empty id again.
        auto* off = new PixelButtonWidget(wearing ? QStringLiteral("TAKIYI CIKAR") : QStringLiteral("TAKI YOK"), 330, 45);
        off->setObjectName(QStringLiteral("market.acc.off"));
        const MarketActions market = market_;
        QObject::connect(off, &QAbstractButton::clicked, off, [market] { market.removeAccessory(); });
        page->addWidget(off, 0, Qt::AlignHCenter);

        QList<QWidget*> cards;
        for (const AccessoryDef& def : accessoryCatalog())
            cards << accessoryCard(def);
        auto* box = new QWidget;
        auto* v = vstack(box, 10);
        v->addWidget(pixelText(QStringLiteral("TAKI VE AKSESUAR"), 2, PixelPalette::cream()));
        v->addWidget(rows(cards));
        page->addWidget(box);
    }

    QWidget* accessoryCard(const AccessoryDef& def) {
        QVBoxLayout* v = nullptr;
        auto* f = card(rowCellWidth(), &v);
        f->setObjectName(QStringLiteral("market.acc.") + def.id);
        // The picture keeps only this pointer to the definition, so what findAccessory() returns
        // has to stay valid as long as the card exists.
        const AccessoryDef* found = findAccessory(def.id);
        v->addWidget(new PictureBox(
                         QSize(100, 72), true,
                         [found](QPainter& p, const QRectF& r, double) {
                             const PixelGrid grid{found, 6};
                             const QSizeF s = grid.size();
                             grid.paint(p, r.center() - QPointF(s.width() / 2, s.height() / 2));
                         },
                         c_.clock, false),
                     0, Qt::AlignHCenter);
        v->addWidget(pixelText(def.title, 1.5, PixelPalette::ink()), 0, Qt::AlignHCenter);
        const MarketActions market = market_;
        // Wearing takes effect at once, while buying first opens the confirmation. Both handlers
        // hold copies of the definition and the actions.
        QWidget* row = stateRow(
            accessoryState(c_.profile, c_.extras, def), def.price, [market, def] { market.wearAccessory(def); },
            [market, def] { market.buyAccessory(def); });
        row->setObjectName(QStringLiteral("market.state.acc.") + def.id);
        v->addWidget(row, 0, Qt::AlignHCenter);
        return f;
    }

    // ---- skins
    void skinsTab(QVBoxLayout* page) {
        auto* bar = new SlicedFrameWidget(barPlate());
        bar->setFixedWidth(c_.width);
        auto* v = vstack(bar, 6, 10);
        // The position is the value stored in skinFilter, and the switch below uses the same
        // numbers: 0 for everything, then adults, kittens, legendary and seasonal.
        static const char* const filters[] = {"HEPSI", "NORMAL", "YAVRU", "EFSANE", "SEZON"};
        auto* row = new QHBoxLayout;
        row->setSpacing(5);
        row->addStretch(1);
        QStringList filterTitles;
        for (const char* f : filters)
            filterTitles << QString::fromLatin1(f);
        // The five labels share one scale that has to fit the room of 82 - 16 = 66, so the longest
        // title sets the size for the row.
        const qreal filterScale = sharedLabelScale(filterTitles, 1.4, 82 - 16);
        for (int i = 0; i < 5; ++i) {
            const bool sel = c_.state.skinFilter == i;
            auto* b = new PixelButtonWidget(
                sel, 82, 32, PixelItem::of(PixelText(filterTitles[i], filterScale, sel ? PixelPalette::cream() : PixelPalette::ink())));
            b->setObjectName(QStringLiteral("market.filter.%1").arg(i));
            QObject::connect(b, &QAbstractButton::clicked, b, [ctx = c_, i] {
                ctx.state.skinFilter = i;
                ctx.rebuild();
            });
            row->addWidget(b);
        }
        row->addStretch(1);
        v->addLayout(row);
        auto* sorts = new QHBoxLayout;
        sorts->setSpacing(8);
        sorts->addStretch(1);
        QColor ink80 = PixelPalette::ink();
        ink80.setAlphaF(0.8);
        sorts->addWidget(pixelText(QStringLiteral("SIRALA"), 1.4, ink80));
        // The position is the value sortSkins() takes: 0 keeps the catalogue order and 1 sorts by
        // title.
        static const char* const orders[] = {"SIRA", "ISIM"};
        for (int i = 0; i < 2; ++i) {
            const bool sel = c_.state.skinSort == i;
            auto* b = new PixelButtonWidget(
                sel, 84, 30, fittedLabel(QString::fromLatin1(orders[i]), 1.4, sel ? PixelPalette::cream() : PixelPalette::ink(), 84));
            b->setObjectName(QStringLiteral("market.sort.%1").arg(i));
            QObject::connect(b, &QAbstractButton::clicked, b, [ctx = c_, i] {
                ctx.state.skinSort = i;
                ctx.rebuild();
            });
            sorts->addWidget(b);
        }
        sorts->addStretch(1);
        v->addLayout(sorts);
        page->addWidget(bar);

        auto* list = new QWidget;
        auto* lv = vstack(list, 10);
        const QList<CatSkin>& all = allSkins();
        const int sort = c_.state.skinSort;
        // Each section is filtered first and sorted after that, so sorting never moves a skin to
        // another section.
        switch (c_.state.skinFilter) {
        case 0:
            // The complete list starts with the bonus box, which the single filters leave out. A
            // skin that belongs to two groups gets a cell under both titles here.
            lv->addWidget(bonusBox());
            skinSection(lv, QStringLiteral("SEZONLUK KEDILER"), sortSkins(skinGroup(all, SkinGroup::seasonal), sort));
            skinSection(lv, QStringLiteral("KEDILER"), sortSkins(skinGroup(all, SkinGroup::adult), sort));
            skinSection(lv, QStringLiteral("EFSANEVI KEDILER"), sortSkins(skinGroup(all, SkinGroup::legendary), sort));
            skinSection(lv, QStringLiteral("YAVRU KEDILER"), sortSkins(skinGroup(all, SkinGroup::kittens), sort));
            break;
        case 1: skinSection(lv, QStringLiteral("KEDILER"), sortSkins(skinGroup(all, SkinGroup::adult), sort)); break;
        case 2: skinSection(lv, QStringLiteral("YAVRU KEDILER"), sortSkins(skinGroup(all, SkinGroup::kittens), sort)); break;
        case 3: skinSection(lv, QStringLiteral("EFSANEVI KEDILER"), sortSkins(skinGroup(all, SkinGroup::legendary), sort)); break;
        default: {
            const QList<CatSkin> seasonal = skinGroup(all, SkinGroup::seasonal);
            skinSection(lv, QStringLiteral("SEZONLUK KEDILER"), sortSkins(seasonal, sort));
            // skinSection() adds nothing for an empty list, so without this line the seasonal
            // filter would show a blank page.
            if (seasonal.isEmpty())
                lv->addWidget(pixelText(QStringLiteral("SU AN SEZONLUK KEDI YOK"), 2, PixelPalette::cream()));
            break;
        }
        }
        page->addWidget(list);
    }

    QWidget* bonusBox() {
        auto* box = new SlicedFrameWidget(cardPlate());
        box->setObjectName(QStringLiteral("market.bonus"));
        box->setFixedWidth(c_.width);
        auto* v = vstack(box, 6, 12);
        v->addWidget(pixelText(QStringLiteral("KILCIK BONUSU"), 2, PixelPalette::ink()));
        v->addWidget(pixelText(QStringLiteral("FARE YAKALAYINCA DAHA COK KILCIK"), 1.5, PixelPalette::brown()));
        // These lines are fixed text. Nothing here reads the rewards really paid, so a change to
        // those has to be repeated in this box.
        for (const char* line : {"EFSANE VE SEZONLUK KEDILER - UC KAT", "OZEL YAVRULAR - IKI KAT", "DOCKTA DURAN SUSLER - EKSTRA KILCIK"})
            v->addWidget(pixelText(QString::fromLatin1(line), 1.5, PixelPalette::ink()));
        return box;
    }

    void skinSection(QVBoxLayout* page, const QString& title, const QList<CatSkin>& skins) {
        // An empty group leaves out its title as well, which titledGrid() alone would still show.
        if (skins.isEmpty())
            return;
        QList<QWidget*> cells;
        for (const CatSkin& skin : skins)
            cells << skinCell(skin);
        titledGrid(page, title, cells);
    }

    QWidget* skinCell(const CatSkin& skin) {
        QVBoxLayout* v = nullptr;
        auto* f = card(gridCellWidth(), &v);
        f->setObjectName(QStringLiteral("market.skin.") + skin.id);
        const bool kitten = isKittenSheet(skin.sheet);
        // The time of the build goes to the sprite as its start, so the idle animation counts from
        // the moment the cell was made. The clock must be the one PictureBox paints with.
        const double start = c_.clock.now();
        v->addWidget(
            new PictureBox(
                QSize(110, 100), false,
                [skin, kitten, start](QPainter& p, const QRectF& r, double now) {
                    // Skins on kitten sheets are drawn at twice the size, 192 against 96. The
                    // skin's own sheet is passed beside the animation, which names only the
                    // placeholder for the current one.
                    const SpriteView view{SpriteAnim{kCurrentSkinSheet, 0, 6, 6, 64, 64, -1}, kitten ? 192.0 : 96.0, skin.sheet, {}, start};
                    const QSizeF box = view.boxSize();
                    view.paint(p, QRectF(r.center() - QPointF(box.width() / 2, box.height() / 2), box), now);
                },
                c_.clock, true),
            0, Qt::AlignHCenter);
        // The limit is twelve characters of the base title: eleven are drawn at scale 2, twelve at
        // 1.5.
        v->addWidget(pixelText(skin.title, skin.title.size() < 12 ? 2 : 1.5, PixelPalette::ink()), 0, Qt::AlignHCenter);
        auto* preview = new PixelButtonWidget(
            false, 110, 30,
            PixelItem::row({PixelImage{uiIcon(11), 1}.item(), PixelItem::of(PixelText(QStringLiteral("ONIZLE"), 1.5, PixelPalette::ink()))},
                           5));
        preview->setObjectName(QStringLiteral("market.preview.") + skin.id);
        QObject::connect(preview, &QAbstractButton::clicked, preview, [ctx = c_, id = skin.id] {
            // Only the id is stored here. The sheet itself is made by buildSkinPreview(), which
            // looks the skin up again by this id.
            ctx.state.previewSkin = id;
            ctx.rebuild();
        });
        v->addWidget(preview, 0, Qt::AlignHCenter);
        const MarketActions market = market_;
        // The skin in use gets a plain text and neither button, so a kitten can be taken as
        // companion here only while it is not the chosen skin.
        if (c_.profile.skinID() == skin.id) {
            auto* sel = pixelText(QStringLiteral("SECILI"), 2, stateGreen());
            sel->setObjectName(QStringLiteral("market.state.skin.") + skin.id);
            v->addWidget(sel, 0, Qt::AlignHCenter);
        } else {
            auto* use = useButton([market, skin] { market.selectSkin(skin); });
            use->setObjectName(QStringLiteral("market.state.skin.") + skin.id);
            v->addWidget(use, 0, Qt::AlignHCenter);
            if (kitten) {
                // The state seen at build time sets the label and is also captured by the handler,
                // so a click does what the label stands for: it clears the companion or sets it.
                const bool companion = c_.profile.companionID() == skin.id;
                auto* b = new PixelButtonWidget(companion, 110, 45,
                                                PixelItem::of(companion ? PixelText(QStringLiteral("YANIMDA"), 2, PixelPalette::cream())
                                                                        : PixelText(QStringLiteral("YANIMA AL"), 2, PixelPalette::ink())));
                b->setObjectName(QStringLiteral("market.companion.") + skin.id);
                QObject::connect(b, &QAbstractButton::clicked, b, [market, skin, companion] { market.selectCompanion(skin, companion); });
                v->addWidget(b, 0, Qt::AlignHCenter);
            }
        }
        return f;
    }

    // ---- Dock decorations
    void dockDecorTab(QVBoxLayout* page) {
        auto* edit = new PixelButtonWidget(QStringLiteral("DOCKTA TASI VE DUZENLE"), 330, 45);
        edit->setObjectName(QStringLiteral("market.dockedit"));
        CatBrain& brain = c_.brain;
        // The handler captures the brain by reference and not the Builder, which no longer exists
        // at the time of the click.
        QObject::connect(edit, &QAbstractButton::clicked, edit, [&brain] { brain.startDockEditing(); });
        page->addWidget(edit, 0, Qt::AlignHCenter);
        for (DecorCat cat : allDecorCats()) {
            QList<QWidget*> cards;
            // The cards of a category are gathered before its title is added, so a category
            // without Dock decorations leaves no heading behind.
            for (const Decor& d : dockDecorCatalog())
                if (d.cat == cat)
                    cards << dockDecorCard(d);
            if (!cards.isEmpty())
                titledGrid(page, decorTitle(cat), cards);
        }
    }

    QWidget* dockDecorCard(const Decor& d) {
        QVBoxLayout* v = nullptr;
        auto* f = card(gridCellWidth(), &v);
        f->setObjectName(QStringLiteral("market.dock.") + d.id);
        const qreal w = d.rect.width(), h = d.rect.height();
        // The scale is at most 1.5 and must fit 60 high; the width then limits it to 96. A sprite
        // 80 wide and 30 tall would allow 2, is capped at 1.5 and ends at 96 / 80 = 1.2. A width
        // of 1 or less sets no limit.
        qreal s = std::min<qreal>(1.5, 60 / std::max<qreal>(h, 1));
        if (w > 1)
            s = std::min<qreal>(s, 96 / w);
        v->addWidget(new PictureBox(
                         QSize(100, 64), false, [d, s](QPainter& p, const QRectF& r, double) { paintDecor(p, r, d, s); }, c_.clock, false),
                     0, Qt::AlignHCenter);
        v->addWidget(pixelText(d.title, 1.5, PixelPalette::ink()), 0, Qt::AlignHCenter);
        const bool onDock = c_.profile.dockDecor().contains(d.id);
        // One button does both jobs, and dark means the piece is on the Dock. Both labels are
        // fitted, since a translation may be wider than the 120 the button has.
        auto* b = new PixelButtonWidget(onDock, 120, 45,
                                        onDock ? fittedLabel(QStringLiteral("DEPOYA AT"), 1.6, PixelPalette::cream(), 120)
                                               : fittedLabel(QStringLiteral("DOCKA KOY"), 1.6, PixelPalette::ink(), 120));
        b->setObjectName(QStringLiteral("market.state.dock.") + d.id);
        Profile& profile = c_.profile;
        // The click toggles the profile's current entry for the id, whatever the label showed when
        // the card was built.
        QObject::connect(b, &QAbstractButton::clicked, b, [&profile, id = d.id] { profile.toggleDockDecor(id); });
        v->addWidget(b, 0, Qt::AlignHCenter);
        return f;
    }

    // ---- the bunny
    void bunnyTab(QVBoxLayout* page) {
        auto* visit = new SlicedFrameWidget(cardPlate());
        visit->setObjectName(QStringLiteral("market.bunny"));
        visit->setFixedWidth(c_.width);
        auto* v = vstack(visit, 10, 14);
        v->setAlignment(Qt::AlignHCenter);
        auto* pics = new QHBoxLayout;
        pics->setSpacing(14);
        pics->addStretch(1);
        // The style is read once and captured by value, so the picture shows the cage chosen when
        // the page was built.
        const int style = c_.profile.bunnyStyle();
        pics->addWidget(new PictureBox(
            QSize(80, 80), false,
            [style](QPainter& p, const QRectF& r, double) {
                PropView view{PropArt{QStringLiteral("cat_bunnyhome"), 4, 2, 0.9, QStringLiteral("\U0001F3E0")}, style};
                scaledAbout(p, r, 0.6, [&] { view.paint(p, r); });
            },
            c_.clock, false));
        const double start = c_.clock.now();
        pics->addWidget(new PictureBox(
            QSize(60, 60), false,
            [start](QPainter& p, const QRectF& r, double now) {
                // This sheet has cells of 32 by 32, half those of the cats. The start time makes
                // the animation count from the build of the page.
                const SpriteView view{SpriteAnim{QStringLiteral("cat_bunny"), 0, 12, 8, 32, 32, 0}, 120, {}, {}, start};
                const QSizeF box = view.boxSize();
                view.paint(p, QRectF(r.center() - QPointF(box.width() / 2, box.height() / 2), box), now);
            },
            c_.clock, true));
        pics->addStretch(1);
        v->addLayout(pics);
        v->addWidget(pixelText(QStringLiteral("TAVSAN ZIYARETI"), 2.5, PixelPalette::ink()), 0, Qt::AlignHCenter);
        QColor ink85 = PixelPalette::ink();
        ink85.setAlphaF(0.85);
        v->addWidget(new TextBlockWidget(
            SystemTextBlock{
                L10n::translate(QStringLiteral("Ara sıra alttan bir tavşan kafesi çıkar, yiyecek fırlatır. Kedi koşup gelir, birlikte "
                                               "oynarlar ve mutluluk kendiliğinden artar.")),
                homeSystemFont(12, QFont::Medium), ink85, Qt::AlignHCenter},
            c_.width - 28));
        // The test is made while the page is built, so the warning appears or goes away only with
        // the next build.
        if (!c_.brain.dock.roomForBunny()) {
            // The visit needs more of the Dock than there is: said here, with what helps.
            auto* tooShort = new TextBlockWidget(
                SystemTextBlock{L10n::translate(QStringLiteral("Tavşan gelmiyor: Dock'un şu an çok kısa. Kedinin Dock üstündeki yolu 500 "
                                                               "noktadan uzun olmalı; Dock'a birkaç simge daha eklersen yer açılır.")),
                                homeSystemFont(12, QFont::Medium), QColor::fromRgbF(0.72f, 0.25f, 0.2f), Qt::AlignHCenter},
                c_.width - 28);
            tooShort->setObjectName(QStringLiteral("market.bunny.short"));
            v->addWidget(tooShort);
        }
        v->addWidget(pixelText(QStringLiteral("SAHIPSIN"), 2, stateGreen()), 0, Qt::AlignHCenter);
        auto* toggle = new PixelToggleRowWidget(QStringLiteral("ZIYARET ACIK"));
        toggle->setObjectName(QStringLiteral("market.bunny.on"));
        // The switch is set before its signal is connected, so showing the stored value does not
        // write it back to the profile.
        toggle->setOn(c_.profile.bunnyOn());
        Profile& profile = c_.profile;
        QObject::connect(toggle, &PixelToggleRowWidget::toggled, toggle, [&profile](bool on) { profile.setBunnyOn(on); });
        v->addWidget(toggle);
        page->addWidget(visit);
        // The cages cost nothing, so each card here shows either the text for the one in use or a
        // use button, and never a price.
        section(page, QStringLiteral("KAFES RENGI"), StyleField::bunny);
    }

    // This is a reference, so the caller's context has to live as long as the Builder; handlers
    // that run later must copy it.
    const MarketContext& c_;
    MarketActions market_;
};

// The preview sheet: the skin's animations on a stage, one button each.
class SkinPreviewSheet : public QWidget {
public:
    // The context and the skin are copied into members because the sheet stays open after the call
    // that made it. It is a child of the window, covers its whole area and holds the card in the
    // middle.
    SkinPreviewSheet(const MarketContext& ctx, const CatSkin& skin, QWidget* window)
        : QWidget(window), ctx_(ctx), skin_(skin), start_(ctx.clock.now()) {
        setObjectName(QStringLiteral("skinpreview"));
        setGeometry(window->rect());
        card_ = new SlicedFrameWidget(SlicedBackground{QRectF(1, 257, 14, 14), EdgeInsets{5, 5, 5, 5}, 4}, this);
        card_->setFixedWidth(490);
        auto* v = vstack(card_, 12, 20);
        v->setAlignment(Qt::AlignHCenter);
        v->addWidget(pixelText(skin.title, 3, PixelPalette::ink()), 0, Qt::AlignHCenter);
        stage_ = new PictureBox(
            QSize(440, 230), true,
            [this](QPainter& p, const QRectF& r, double now) {
                barPlate().paint(p, r);
                const QList<NamedAnim> list = skinPreviewAnimations(skin_);
                // The selection is held to the last entry, so an index beyond the list shows the
                // last animation instead of reading past the end.
                const NamedAnim& shown = list[std::min<int>(int(list.size()) - 1, sel_)];
                const SpriteView view{shown.anim, isKittenSheet(skin_.sheet) ? 200.0 : 140.0, skin_.sheet, {}, start_};
                const QSizeF box = view.boxSize();
                view.paint(p, QRectF(r.center() - QPointF(box.width() / 2, box.height() / 2), box), now);
            },
            ctx.clock, true);
        stage_->setObjectName(QStringLiteral("skinpreview.stage"));
        v->addWidget(stage_, 0, Qt::AlignHCenter);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        // Four buttons of 104 with three gaps of 6 make 434, which fits the width of 440. Three
        // rows take 114 of the 120 in height, enough for twelve animations; a thirteenth starts a
        // fourth row, and the area then scrolls although no bar is drawn.
        scroll->setFixedSize(440, 120);
        auto* buttons = new QWidget;
        buttons->setAutoFillBackground(false);
        auto* grid = new QGridLayout(buttons);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(6);
        const QList<NamedAnim> list = skinPreviewAnimations(skin);
        for (int i = 0; i < list.size(); ++i) {
            auto* b = new PixelButtonWidget(i == sel_, 104, 34, label(list[i].name, i == sel_));
            b->setObjectName(QStringLiteral("skinpreview.anim.%1").arg(i));
            QObject::connect(b, &QAbstractButton::clicked, this, [this, i] { select(i); });
            // The index runs along the rows, four to each: button 6 lands in row 1, column 2.
            grid->addWidget(b, i / 4, i % 4, Qt::AlignHCenter);
            buttons_ << b;
        }
        // The scroll area does not resize its content by itself, so the buttons' widget takes its
        // full size from the grid before it is handed over.
        buttons->adjustSize();
        scroll->setWidget(buttons);
        v->addWidget(scroll, 0, Qt::AlignHCenter);
        auto* close = new PixelButtonWidget(QStringLiteral("KAPAT"), 160, 45);
        close->setObjectName(QStringLiteral("skinpreview.close"));
        QObject::connect(close, &QAbstractButton::clicked, this, [this] { dismiss(); });
        v->addWidget(close, 0, Qt::AlignHCenter);
        // The card must have its final size before it can be centred. In a window lower than the
        // card the top is held at 0, so the title and the stage stay visible and only the lower
        // end is cut off.
        card_->adjustSize();
        card_->move((width() - card_->width()) / 2, std::max(0, (height() - card_->height()) / 2));
    }

    int selected() const { return sel_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Darkens the window behind the card with black at alpha 140 of 255.
        p.fillRect(rect(), QColor(0, 0, 0, 140));
    }
    void mousePressEvent(QMouseEvent*) override { dismiss(); } // outside the card

private:
    static PixelItem label(const QString& name, bool sel) {
        return fittedLabel(name, 1.4, sel ? PixelPalette::cream() : PixelPalette::ink(), 104);
    }
    void select(int i) {
        if (i == sel_)
            return; // the animation shown keeps playing
        // The index and the start time change together, so the new animation begins at its start
        // instead of at a point that depends on how long the last one ran.
        sel_ = i;
        start_ = ctx_.clock.now();
        const QList<NamedAnim> list = skinPreviewAnimations(skin_);
        // The buttons were made from the same list in the same order, so one index serves both.
        // They are changed in place, which keeps the sheet and its scroll position as they are.
        for (int k = 0; k < buttons_.size(); ++k) {
            buttons_[k]->setDark(k == sel_);
            buttons_[k]->setLabel(label(list[k].name, k == sel_));
        }
        stage_->update();
    }
    void dismiss() {
        // The state is cleared first: while it still names a skin, buildSkinPreview() would make
        // the sheet again.
        ctx_.state.previewSkin.reset();
        ctx_.rebuild();
    }

    MarketContext ctx_;
    CatSkin skin_;
    int sel_ = 0;
    double start_;
    SlicedFrameWidget* card_;
    PictureBox* stage_;
    QList<PixelButtonWidget*> buttons_;
};

} // namespace

QWidget* buildSkinPreview(const MarketContext& ctx, QWidget* window) {
    // Returns null when no preview is asked for or another tab is open, so the stored skin alone
    // does not bring up the sheet away from the market.
    if (!ctx.state.previewSkin || ctx.state.tab() != HomeState::Tab::market)
        return nullptr;
    // The id is searched in the current catalogue. One that is no longer there ends in the null
    // below, and the caller has to expect that. The new sheet belongs to the window, but it is not
    // shown here, and a child added to a visible window stays hidden until show() is called.
    for (const CatSkin& skin : allSkins())
        if (skin.id == *ctx.state.previewSkin)
            return new SkinPreviewSheet(ctx, skin, window);
    return nullptr;
}

// The Builder is a temporary that ends with this statement. Only the widget tree remains, so no
// handler in it may refer to the Builder.
QWidget* buildMarketTab(const MarketContext& ctx) { return Builder(ctx).tab(); }

QWidget* buildAchievementsTab(const MarketContext& ctx) { return Builder(ctx).achievements(); }

} // namespace zovaz
