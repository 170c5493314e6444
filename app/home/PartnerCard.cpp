/*
 * Shows the state of a pairing with another cat and turns button clicks into calls on the partner
 * service. The constructor builds all five faces once and keeps them; refresh() then shows the one
 * that fits the service's status and fills in codes, labels and the message. The service's changed
 * signal leads back to refresh(), as do the card's own actions and, while linked, a one-second
 * tick. The partner's row is the exception to the fixed widgets: it is deleted and made anew when
 * what it shows has changed.
 */
#include "app/home/PartnerCard.h"

#include "app/art/OverlayDecorations.h"
#include "app/art/PartnerSkins.h"
#include "app/art/SpriteViews.h"
#include "app/home/HomeCards.h"
#include "app/localisation/L10n.h"
#include "app/model/StripLayout.h"
#include "app/pixelkit/PixelWidgets.h"
#include "platform/core/Clock.h"
#include "platform/core/Scheduler.h"

#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace zovaz {

// Text in the system font wrapped at a fixed width; its height follows the text.
class PartnerCardText : public QWidget {
public:
    PartnerCardText(SystemTextBlock block, qreal width, QWidget* parent = nullptr)
        : QWidget(parent), block_(std::move(block)), width_(width) {
        fit();
    }
    // refresh() sends the message text here on each run, once a second while linked, so an
    // unchanged text returns before any measuring or repainting.
    void setText(const QString& text) {
        if (text == block_.text)
            return;
        block_.text = text;
        fit();
        update();
    }
    const QString& text() const { return block_.text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        block_.paint(p, QRectF(rect()));
    }

private:
    void fit() {
        // Rounding the height up keeps the last line whole: a block 31.2 high gets 32 pixels, not
        // 31.
        setFixedSize(int(width_), int(std::ceil(block_.heightForWidth(width_))));
        setAccessibleName(block_.text);
    }
    SystemTextBlock block_;
    qreal width_;
};

// The code on show: large monospaced letters on the light field frame, selectable.
class PartnerCodeLabel : public QLabel {
public:
    PartnerCodeLabel() {
        setFont(homeSystemFont(28, QFont::ExtraBold, true));
        QPalette pal = palette();
        // QLabel draws plain text with the WindowText role, so the colour is set there.
        pal.setColor(QPalette::WindowText, PixelPalette::ink());
        setPalette(pal);
        setContentsMargins(16, 10, 16, 10);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setTextFormat(Qt::PlainText);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            // The inner block ends this painter before QLabel::paintEvent opens its own; two
            // painters may not be active on one widget. The frame goes first so that the letters
            // lie on top of it.
            QPainter p(this);
            fieldFrame().paint(p, QRectF(rect()));
        }
        QLabel::paintEvent(e);
    }

public:
    // The frame of the code field and of the code on show.
    static SlicedBackground fieldFrame() { return SlicedBackground{QRectF(1, 273, 14, 14), EdgeInsets{5, 5, 5, 5}, 3}; }
};

namespace {

// In seconds. The comparison is strict: a partner seen 149 s ago is online, one seen exactly 150 s
// ago is not.
constexpr double onlineFor = 150;

QVBoxLayout* stack(QWidget* w, int spacing) {
    // The layout becomes the layout of `w`, which may have just one, so call stack() or line()
    // once for a widget.
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(spacing);
    return v;
}

QHBoxLayout* line(QWidget* w, int spacing) {
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    h->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return h;
}

QColor withAlpha(QColor c, qreal a) {
    c.setAlphaF(a);
    return c;
}

PartnerCardText* text(const QString& base, qreal px, QFont::Weight weight, const QColor& color, qreal width) {
    // The text is translated here, once. The faces are not built again by refresh(), so a change
    // of language reaches these words when the card itself is made again.
    return new PartnerCardText(SystemTextBlock{L10n::translate(base), homeSystemFont(px, weight), color, Qt::AlignLeft}, width);
}

PixelItem inkLabel(const QString& text) { return PixelItem::of(PixelText(text, 2, PixelPalette::ink())); }
PixelItem creamLabel(const QString& text) { return PixelItem::of(lightButtonLabel(text)); }

// A light button's label; the accessible name says it in words.
void label(PixelButtonWidget* b, const QString& text) {
    b->setLabel(inkLabel(text));
    b->setAccessibleName(L10n::translate(text));
}

PixelButtonWidget* lightButton(const QString& name, const QString& text, qreal w) {
    auto* b = new PixelButtonWidget(false, w, 45, inkLabel(text));
    b->setObjectName(name);
    b->setAccessibleName(L10n::translate(text));
    return b;
}

PixelButtonWidget* darkButton(const QString& name, const QString& text, qreal w) {
    auto* b = new PixelButtonWidget(true, w, 45, creamLabel(text));
    b->setObjectName(name);
    b->setAccessibleName(L10n::translate(text));
    return b;
}

// An emoji in the system's colour font, as an item of a button's label.
PixelItem emojiItem(const QString& emoji, qreal pointSize) {
    // The size is measured once and captured by value with the emoji, because the item paints long
    // after this function has returned.
    const QSizeF size = emojiSize(emoji, pointSize);
    return PixelItem{size,
                     [emoji, pointSize, size](QPainter& p, QPointF topLeft) { paintEmoji(p, emoji, pointSize, QRectF(topLeft, size)); }};
}

QString giftWord(PartnerGift g) {
    // The word serves both as the button's label and as the key its accessible name is translated
    // from. With no default case a compiler can warn when a new gift lacks its word; the empty
    // string after the switch covers a value outside the enum.
    switch (g) {
    case PartnerGift::heart: return QStringLiteral("KALP");
    case PartnerGift::fish: return QStringLiteral("BALIK");
    case PartnerGift::hello: return QStringLiteral("SELAM");
    }
    return {};
}

// The partner's cat sitting, animated, in its 72 x 72 frame.
class PartnerSprite : public QWidget {
public:
    // The animation counts from the moment of construction, so a new sprite starts the sitting
    // loop from its beginning. This is one reason why refreshPartnerRow() keeps the row while
    // nothing in it has changed.
    PartnerSprite(const QString& sheet, const Clock& clock) : sheet_(sheet), clock_(clock), start_(clock.now()) {
        setFixedSize(72, 72);
        auto* timer = new QTimer(this);
        // Integer division gives 83 ms, about 12 repaints a second. The timer is a child of the
        // sprite and ends with it.
        timer->setInterval(1000 / 12);
        connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        timer->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const SpriteView view{catStrip(QStringLiteral("sit"), 6), 72, sheet_, {}, start_};
        const QSizeF box = view.boxSize();
        // The box is centred in the 72 x 72 frame: one 60 wide starts at 36 - 30 = 6. The frame of
        // the animation follows from the clock's time and start_.
        view.paint(p, QRectF(QPointF(36 - box.width() / 2, 36 - box.height() / 2), box), clock_.now());
    }

private:
    QString sheet_;
    const Clock& clock_;
    double start_;
};

// The small round light: green online, gray offline.
class OnlineDot : public QWidget {
public:
    explicit OnlineDot(bool online) : online_(online) { setFixedSize(9, 9); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(online_ ? QColor(52, 199, 89) : QColor(142, 142, 147));
        p.drawEllipse(QRectF(rect()));
    }

private:
    bool online_;
};

// The code field: bold monospaced capitals on the light field frame.
class CodeField : public QLineEdit {
public:
    CodeField() {
        setObjectName(QStringLiteral("partner.field"));
        setFrame(false);
        setFont(homeSystemFont(18, QFont::ExtraBold, true));
        QPalette pal = palette();
        pal.setColor(QPalette::Text, PixelPalette::ink());
        setPalette(pal);
        // The line edit must not fill its own background, or it would cover the frame that
        // paintEvent draws before the text.
        setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
        setTextMargins(12, 10, 12, 10);
        setPlaceholderText(QStringLiteral("XXXX-XXXX"));
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            // As in PartnerCodeLabel, this painter has to end before the base class begins to
            // paint.
            QPainter p(this);
            PartnerCodeLabel::fieldFrame().paint(p, QRectF(rect()));
        }
        QLineEdit::paintEvent(e);
    }
};

} // namespace

// ---- pure helpers

QString PartnerCard::filterInput(const QString& text) {
    // Upper case comes first, so the limit counts what will really be shown. Working on whole code
    // points keeps a letter outside the basic plane from being cut in two. Nine places hold eight
    // characters and a dash: "ab c-12" becomes "ABC-12", the space being dropped without using up
    // a place.
    QString out;
    int kept = 0;
    for (char32_t c : text.toUpper().toUcs4()) {
        if (kept == 9)
            break;
        const bool keep = c == U'-' || QChar::isLetter(c) || QChar::isDigit(c);
        if (!keep)
            continue;
        out += QString::fromUcs4(&c, 1);
        ++kept;
    }
    return out;
}

// "ABCD1234" becomes "ABCD-1234". A code of another length, the empty one included, comes back
// untouched, so refresh() may call this in any state.
QString PartnerCard::shownCode(const QString& code) {
    if (code.size() != 8)
        return code;
    return code.left(4) + QLatin1Char('-') + code.mid(4);
}

// A `ts` ahead of `now` gives a negative difference and counts as online.
bool PartnerCard::isOnline(const PartnerSnapshot& partner, double now) { return now - partner.ts < onlineFor; }

// ---- the card

PartnerCard::PartnerCard(PartnerService& svc, const Clock& clock, Scheduler& scheduler, qreal width, QWidget* parent)
    : QWidget(parent), svc_(svc), clock_(clock), scheduler_(scheduler), width_(width) {
    setObjectName(QStringLiteral("partner.card"));
    auto* v = stack(this, 10);
    // The five build methods must run before the first refresh(), which uses widgets of every face
    // without checking for null.
    buildOffFace();
    buildWaitingFace();
    buildLinkedFace();
    buildLeftFace();
    buildLockedFace();
    // All faces sit in the same column. A hidden widget takes no room in a layout, so the visible
    // face moves to the top.
    for (QWidget* face : {offFace_, waitingFace_, linkedFace_, leftFace_, lockedFace_})
        v->addWidget(face, 0, Qt::AlignLeft);
    message_ = new PartnerCardText(
        SystemTextBlock{QString(), homeSystemFont(12, QFont::DemiBold), QColor::fromRgbF(0.7f, 0.2f, 0.2f), Qt::AlignLeft}, width_);
    message_->setObjectName(QStringLiteral("partner.message"));
    v->addWidget(message_, 0, Qt::AlignLeft);
    v->addWidget(text(QStringLiteral("Sadece kedinin adı, rengi ve ne yaptığı paylaşılır."), 11, QFont::Normal,
                      withAlpha(PixelPalette::ink(), 0.6), width_),
                 0, Qt::AlignLeft);

    connect(&svc_, &PartnerService::changed, this, &PartnerCard::refresh);
    // The online light and the gift buttons' cool-down follow the time too.
    auto* tick = new QTimer(this);
    tick->setInterval(1000);
    connect(tick, &QTimer::timeout, this, [this] {
        // The other states are skipped: their faces change through the service's signal or the
        // card's own actions, not with the passing of time.
        if (svc_.status() == PartnerService::Status::linked)
            refresh();
    });
    tick->start();
    refresh();
}

// The face holds two alternatives, the start row with its two buttons and the entry for a code
// received. Both are built here, and refresh() shows one of them by mode_: 0 for the start row,
// anything else for the entry.
void PartnerCard::buildOffFace() {
    offFace_ = new QWidget;
    offFace_->setObjectName(QStringLiteral("partner.face.off"));
    auto* v = stack(offFace_, 10);
    v->addWidget(text(QStringLiteral("Sevgilinin Zovaz'si senin Dock'una misafir gelir, seninki de onunkine. "
                                     "Birbirinize kalp ve balık gönderebilirsiniz."),
                      13, QFont::Medium, PixelPalette::ink(), width_));

    startRow_ = new QWidget;
    auto* h = line(startRow_, 8);
    createButton_ = lightButton(QStringLiteral("partner.create"), QStringLiteral("KOD OLUSTUR"), 200);
    auto* enter = darkButton(QStringLiteral("partner.enter"), QStringLiteral("KOD GIR"), 200);
    h->addWidget(createButton_);
    h->addWidget(enter);
    connect(createButton_, &QAbstractButton::clicked, this, [this] { svc_.create(); });
    connect(enter, &QAbstractButton::clicked, this, [this] {
        // A message left from an earlier try would otherwise still stand under the empty code
        // field.
        svc_.setMessage(std::nullopt);
        setMode(1);
    });
    v->addWidget(startRow_, 0, Qt::AlignLeft);

    entry_ = new QWidget;
    auto* e = stack(entry_, 10);
    e->addWidget(text(QStringLiteral("Sevgilinin sana verdiği kodu yaz"), 12, QFont::DemiBold, PixelPalette::brown(), width_));
    auto* row = new QWidget;
    row->setFixedWidth(int(width_));
    auto* r = line(row, 8);
    field_ = new CodeField;
    joinButton_ = lightButton(QStringLiteral("partner.join"), QStringLiteral("KATIL"), 120);
    r->addWidget(field_, 1);
    r->addWidget(joinButton_);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        // The filter runs on each change, pasted text included. If it takes something out, the
        // cleaned text is put back, and input_ is set by the second signal that this causes.
        const QString clean = filterInput(typed);
        if (clean != typed) {
            // setText moves the cursor to the end, so its new place is worked out first by
            // filtering just the text to its left. With "AB c" and the cursor after the c, the
            // left part filters to "ABC", so the cursor goes to 3.
            const int cursor = filterInput(typed.left(field_->cursorPosition())).size();
            field_->setText(clean); // comes back here with nothing left to change
            field_->setCursorPosition(std::min<int>(cursor, int(clean.size())));
            return;
        }
        input_ = clean;
    });
    // input_ holds the filtered text, with the dash if the user typed one.
    connect(joinButton_, &QAbstractButton::clicked, this, [this] { svc_.join(input_); });
    e->addWidget(row, 0, Qt::AlignLeft);
    auto* back = darkButton(QStringLiteral("partner.back"), QStringLiteral("GERI"), 120);
    connect(back, &QAbstractButton::clicked, this, [this] {
        svc_.setMessage(std::nullopt);
        // Emptied before the mode changes, so the entry is blank when it is opened the next time.
        field_->clear();
        input_.clear();
        setMode(0);
    });
    e->addWidget(back, 0, Qt::AlignLeft);
    v->addWidget(entry_, 0, Qt::AlignLeft);
}

// The code label is left empty here; refresh() fills it from the service.
void PartnerCard::buildWaitingFace() {
    waitingFace_ = new QWidget;
    waitingFace_->setObjectName(QStringLiteral("partner.face.waiting"));
    auto* v = stack(waitingFace_, 10);
    v->addWidget(text(QStringLiteral("Bu kodu sevgiline gönder. O 'Kod gir' deyip yazınca eşleşirsiniz."), 13, QFont::Medium,
                      PixelPalette::ink(), width_));

    auto* codeRow = new QWidget;
    auto* h = line(codeRow, 10);
    codeLabel_ = new PartnerCodeLabel;
    codeLabel_->setObjectName(QStringLiteral("partner.code"));
    copyButton_ = lightButton(QStringLiteral("partner.copy"), QStringLiteral("KOPYALA"), 130);
    connect(copyButton_, &QAbstractButton::clicked, this, &PartnerCard::copyCode);
    h->addWidget(codeLabel_);
    h->addWidget(copyButton_);
    v->addWidget(codeRow, 0, Qt::AlignLeft);

    auto* waitRow = new QWidget;
    auto* w = line(waitRow, 8);
    w->addWidget(new PixelTextWidget(PixelText(QStringLiteral("BEKLENIYOR"), 1.8, PixelPalette::brown())));
    auto* cancel = darkButton(QStringLiteral("partner.cancel"), QStringLiteral("IPTAL"), 120);
    // Cancelling calls leave() at once. The question of confirmLeave() is kept for the linked and
    // the locked face.
    connect(cancel, &QAbstractButton::clicked, this, [this] { svc_.leave(); });
    w->addWidget(cancel);
    v->addWidget(waitRow, 0, Qt::AlignLeft);
}

void PartnerCard::buildLinkedFace() {
    linkedFace_ = new QWidget;
    linkedFace_->setObjectName(QStringLiteral("partner.face.linked"));
    auto* v = stack(linkedFace_, 10);
    // An empty holder keeps the place above the gifts, so refreshPartnerRow() can swap the row
    // without looking for its position in the face.
    partnerHolder_ = new QWidget;
    stack(partnerHolder_, 0);
    v->addWidget(partnerHolder_, 0, Qt::AlignLeft);

    auto* gifts = new QWidget;
    auto* h = line(gifts, 8);
    for (PartnerGift g : kPartnerGifts) {
        auto* b = new PixelButtonWidget(false, 150, 45, PixelItem::row({emojiItem(partnerGiftEmoji(g), 16), inkLabel(giftWord(g))}, 6));
        b->setObjectName(QStringLiteral("partner.gift.") + partnerGiftWord(g));
        b->setAccessibleName(L10n::translate(giftWord(g)));
        // refresh() casts each gift button's graphics effect to this type without checking, so a
        // button added to giftButtons_ needs the effect too. The button owns it.
        b->setGraphicsEffect(new QGraphicsOpacityEffect(b));
        connect(b, &QAbstractButton::clicked, this, [this, g] { svc_.sendGift(g); });
        h->addWidget(b);
        giftButtons_ << b;
    }
    v->addWidget(gifts, 0, Qt::AlignLeft);

    auto* leave = darkButton(QStringLiteral("partner.leave"), QStringLiteral("AYRIL"), 150);
    connect(leave, &QAbstractButton::clicked, this, &PartnerCard::confirmLeave);
    v->addWidget(leave, 0, Qt::AlignLeft);
}

void PartnerCard::buildLeftFace() {
    leftFace_ = new QWidget;
    leftFace_->setObjectName(QStringLiteral("partner.face.left"));
    auto* v = stack(leftFace_, 10);
    v->addWidget(text(QStringLiteral("Sevgilin eşleşmeden ayrıldı"), 13, QFont::Medium, PixelPalette::ink(), width_));
    auto* ok = lightButton(QStringLiteral("partner.ok"), QStringLiteral("TAMAM"), 200);
    // The pairing has already ended on the other side, so this leave() needs no question.
    connect(ok, &QAbstractButton::clicked, this, [this] { svc_.leave(); });
    v->addWidget(ok, 0, Qt::AlignLeft);
}

void PartnerCard::buildLockedFace() {
    lockedFace_ = new QWidget;
    lockedFace_->setObjectName(QStringLiteral("partner.face.locked"));
    // The three texts share one face, and refresh() shows the one that matches the service's lock
    // reason. Leaving works the same way here as on the linked face, question included.
    auto* v = stack(lockedFace_, 10);
    keyringLocked_ =
        text(QStringLiteral("Anahtarlık kilitli olduğu için eşleşme şu an kullanılamıyor. Kilidi açınca kendiliğinden devam eder."), 13,
             QFont::Medium, PixelPalette::ink(), width_);
    v->addWidget(keyringLocked_);
    noSecretService_ = text(QStringLiteral("Bu oturumda anahtarlık hizmeti yok, bu yüzden eşleşme şu an kullanılamıyor. Bir anahtarlık "
                                           "hizmeti çalışınca kendiliğinden devam eder."),
                            13, QFont::Medium, PixelPalette::ink(), width_);
    v->addWidget(noSecretService_);
    noKeyring_ = text(QStringLiteral("Bu oturumda hiç anahtarlık yok, bu yüzden eşleşme şu an kullanılamıyor. Bir anahtarlığı "
                                     "\"Parolalar ve Anahtarlar\" uygulamasında (Seahorse) + düğmesiyle oluşturabilirsin."),
                      13, QFont::Medium, PixelPalette::ink(), width_);
    v->addWidget(noKeyring_);
    auto* leave = darkButton(QStringLiteral("partner.leaveLocked"), QStringLiteral("AYRIL"), 150);
    connect(leave, &QAbstractButton::clicked, this, &PartnerCard::confirmLeave);
    v->addWidget(leave, 0, Qt::AlignLeft);
}

void PartnerCard::setMode(int mode) {
    mode_ = mode;
    // The entry has to be shown before its field can take the focus, so refresh() comes first.
    // isVisible() is also false while the card or a parent of it is hidden, and then the focus
    // stays where it is.
    refresh();
    if (mode_ != 0 && field_->isVisible())
        field_->setFocus();
}

void PartnerCard::refresh() {
    using Status = PartnerService::Status;
    // Everything below is set from the current state and not from what changed, so refresh() can
    // be called at any time and as often as wanted.
    const Status s = svc_.status();
    offFace_->setVisible(s == Status::off);
    waitingFace_->setVisible(s == Status::waiting);
    linkedFace_->setVisible(s == Status::linked);
    leftFace_->setVisible(s == Status::partnerLeft);
    lockedFace_->setVisible(s == Status::locked);
    keyringLocked_->setVisible(svc_.lockReason() == PartnerService::LockReason::keyringLocked);
    noSecretService_->setVisible(svc_.lockReason() == PartnerService::LockReason::noSecretService);
    noKeyring_->setVisible(svc_.lockReason() == PartnerService::LockReason::noKeyring);

    startRow_->setVisible(mode_ == 0);
    entry_->setVisible(mode_ != 0);
    const QString wait = QStringLiteral("BEKLE");
    // While the service is busy both buttons read "BEKLE"; they get their own words back on the
    // refresh that finds it idle.
    label(createButton_, svc_.busy() ? wait : QStringLiteral("KOD OLUSTUR"));
    label(joinButton_, svc_.busy() ? wait : QStringLiteral("KATIL"));

    codeLabel_->setText(shownCode(svc_.code()));
    label(copyButton_, copied_ ? QStringLiteral("KOPYALANDI") : QStringLiteral("KOPYALA"));

    if (s == Status::linked) {
        refreshPartnerRow();
        // The half opacity is a look and nothing more: the buttons stay enabled, and a click still
        // goes to sendGift().
        const qreal opacity = svc_.canSendGift() ? 1.0 : 0.5;
        for (PixelButtonWidget* b : giftButtons_)
            static_cast<QGraphicsOpacityEffect*>(b->graphicsEffect())->setOpacity(opacity);
    }

    const std::optional<QString>& m = svc_.message();
    message_->setText(m ? L10n::translate(*m) : QString());
    message_->setVisible(m.has_value());
}

void PartnerCard::refreshPartnerRow() {
    const std::optional<PartnerSnapshot>& p = svc_.partner();
    const bool online = p && isOnline(*p, clock_.now());
    // The key of what the row shows: name, skin and online state. Other fields of the snapshot,
    // such as a newer `ts`, leave the key as it was unless they turn the light on or off.
    const QString look = p ? QStringLiteral("%1\n%2\n%3").arg(p->name, p->skin).arg(int(online)) : QString();
    // Nothing to do if the same row is already standing, or if there is neither a partner nor a
    // row to take away.
    if (look == partnerRowLook_ && (partnerRow_ || !p))
        return;
    partnerRowLook_ = look;
    // An immediate delete is possible because nothing in the row handles clicks, so no handler of
    // its own can be running. It also takes the row out of the holder's layout and sets the
    // QPointer to null.
    delete partnerRow_;
    if (!p)
        return;

    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("partner.row"));
    row->setFixedWidth(int(width_));
    auto* h = line(row, 12);
    h->addWidget(new PartnerSprite(partnerSheet(p->skin), clock_), 0, Qt::AlignVCenter);

    // What is left beside the 72-pixel sprite and the spacing of 12: a card 500 wide leaves 416.
    const qreal columnWidth = width_ - 72 - 12;
    auto* column = new QWidget;
    auto* v = stack(column, 4);
    auto* name = new PartnerCardText(SystemTextBlock{p->name.isEmpty() ? QStringLiteral("—") : p->name,
                                                     homeSystemFont(16, QFont::ExtraBold), PixelPalette::ink(), Qt::AlignLeft},
                                     columnWidth);
    name->setObjectName(QStringLiteral("partner.name"));
    v->addWidget(name);
    auto* status = new QWidget;
    auto* sh = line(status, 6);
    sh->addWidget(new OnlineDot(online), 0, Qt::AlignVCenter);
    auto* word =
        new PixelTextWidget(PixelText(online ? QStringLiteral("CEVRIMICI") : QStringLiteral("CEVRIMDISI"), 1.6, PixelPalette::brown()));
    word->setObjectName(QStringLiteral("partner.online"));
    sh->addWidget(word, 0, Qt::AlignVCenter);
    v->addWidget(status, 0, Qt::AlignLeft);
    QString about = L10n::translate(online ? QStringLiteral("%@ şu an çevrimiçi, kedisi Dock'unda.")
                                           : QStringLiteral("%@ şu an çevrimdışı. Çevrimiçi olunca kedisi gelir."));
    // The name goes in after the translation, because the translation key holds the bare "%@". A
    // translation without the mark is shown as it is.
    if (const qsizetype at = about.indexOf(QStringLiteral("%@")); at >= 0)
        about.replace(at, 2, p->name);
    auto* aboutText = new PartnerCardText(
        SystemTextBlock{about, homeSystemFont(11, QFont::Normal), withAlpha(PixelPalette::ink(), 0.75), Qt::AlignLeft}, columnWidth);
    aboutText->setObjectName(QStringLiteral("partner.about"));
    v->addWidget(aboutText);
    h->addWidget(column, 1, Qt::AlignVCenter);

    partnerRow_ = row;
    partnerHolder_->layout()->addWidget(row);
}

// ---- actions

void PartnerCard::copyCode() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        // The copied text has the dash, just as it is on show; filterInput() keeps the dash when
        // the other side pastes it.
        clipboard->setText(shownCode(svc_.code()));
    }
    copied_ = true;
    refresh();
    // The scheduler may run its callback after the card is gone; the QPointer is null by then and
    // the callback does nothing.
    QPointer<PartnerCard> self(this);
    scheduler_.after(2, [self] {
        if (!self)
            return;
        self->copied_ = false;
        self->refresh();
    });
}

void PartnerCard::confirmLeave() {
    // The alert gets the whole window as its parent, not the card, so that it belongs to that
    // window.
    const bool leave = askToLeave ? askToLeave() : leaveAlert(window());
    if (leave)
        svc_.leave();
}

bool PartnerCard::leaveAlert(QWidget* parent) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("partner.leaveAlert"));
    box.setIcon(QMessageBox::Question);
    box.setText(L10n::translate(QStringLiteral("Eşleşmeden ayrılmak istiyor musun?")));
    box.setInformativeText(L10n::translate(QStringLiteral("Tekrar eşleşmek için yeni kod gerekir. Uygulamayı kapatmak eşleşmeyi bozmaz.")));
    QPushButton* stay = box.addButton(L10n::translate(QStringLiteral("Vazgeç")), QMessageBox::RejectRole);
    QPushButton* go = box.addButton(L10n::translate(QStringLiteral("Ayrıl")), QMessageBox::AcceptRole);
    stay->setObjectName(QStringLiteral("partner.leaveAlert.stay"));
    go->setObjectName(QStringLiteral("partner.leaveAlert.leave"));
    box.setDefaultButton(stay);
    // With "stay" as both the default and the escape button, Enter, Escape and closing the alert
    // all keep the pairing.
    box.setEscapeButton(stay);
    box.exec();
    // exec() has returned by now, and the buttons live until `box` goes out of scope, so comparing
    // the pointers is valid here.
    return box.clickedButton() == go;
}

} // namespace zovaz
