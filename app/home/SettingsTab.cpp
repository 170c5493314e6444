/*
 * Builds the settings tab as a column of cards with a version line below. The switches and sliders
 * read their value from the profile, the extras or the cat's brain, write it back when used, and
 * read it again when one of these reports a change. The handlers keep pointers to those objects,
 * which therefore have to outlive the tab. The cat card alone is replaced while the tab stands:
 * opening or closing the companion picker, or choosing in it, asks for a new card through a queued
 * call.
 */
#include "app/home/SettingsTab.h"

#include "app/art/Skins.h"
#include "app/cat/CatBrain.h"
#include "app/cat/MenuStatsWatch.h"
#include "app/home/BirthdaySetting.h"
#include "app/home/HomeCards.h"
#include "app/home/HomeState.h"
#include "app/home/PartnerCard.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/LanguagePicker.h"
#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelWidgets.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

constexpr qreal cardWidth = homeCardWidth;
// The card's width less its padding on both sides; with a card of 500 and a padding of 16 this
// would be 468. The rows, hints and dividers in a card use this width.
constexpr qreal bodyWidth = homeCardWidth - 2 * HomeCardFrame::padX;
constexpr int rowHeight = 38;

// Plain text in the system font, wrapped at the body's width.
class TextBlockWidget : public QWidget {
public:
    TextBlockWidget(SystemTextBlock block, qreal width, QWidget* parent = nullptr) : QWidget(parent), block_(std::move(block)) {
        // The height is measured once, here. There is no way to set another text, so changed words
        // need a new widget.
        setFixedSize(int(width), int(std::ceil(block_.heightForWidth(width))));
        setAccessibleName(block_.text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        block_.paint(p, QRectF(rect()));
    }

private:
    SystemTextBlock block_;
};

QWidget* hint(const QString& baseText) {
    QColor c = PixelPalette::ink();
    c.setAlphaF(0.65);
    return new TextBlockWidget(SystemTextBlock{L10n::translate(baseText), homeSystemFont(11, QFont::Normal), c, Qt::AlignLeft}, bodyWidth);
}

QWidget* divider() {
    auto* w = new QWidget;
    w->setFixedSize(int(bodyWidth), 2);
    // A child widget does not paint its palette's Window colour by itself; without this the
    // divider would be invisible.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    QColor c = PixelPalette::ink();
    c.setAlphaF(0.1);
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    return w;
}

// A row of the body: the title on the left, the control at the right edge.
QWidget* row(const QString& name, PixelTextWidget* title, QWidget* control) {
    auto* w = new QWidget;
    w->setObjectName(name);
    w->setFixedWidth(int(bodyWidth));
    // A minimum and not a fixed height, because some controls are taller than 38: the buttons are
    // 45 high and stretch their row.
    w->setMinimumHeight(rowHeight);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(title, 0, Qt::AlignVCenter);
    // The stretch takes up the free width and so pushes the control to the right edge.
    h->addStretch(1);
    h->addWidget(control, 0, Qt::AlignVCenter);
    return w;
}

PixelTextWidget* title(const QString& text) { return new PixelTextWidget(PixelText(text, 2, PixelPalette::ink())); }

void markUnavailable(QWidget* w, const QString& reason) {
    // Disabling the row also disables the title and the control inside it, so callers pass the row
    // and need not know the control.
    w->setEnabled(false);
    w->setToolTip(reason);
    auto* dim = new QGraphicsOpacityEffect(w);
    dim->setOpacity(0.45);
    w->setGraphicsEffect(dim);
}

QString comingSoon() { return L10n::translate(QStringLiteral("Bu özellik yakında geliyor.")); }

QWidget* column(QWidget* parent = nullptr) {
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    return w;
}

// The cast is unchecked: `col` must come from column(), whose layout is a QVBoxLayout.
void add(QWidget* col, QWidget* child) { static_cast<QVBoxLayout*>(col->layout())->addWidget(child, 0, Qt::AlignLeft); }

// One switch: how it shows its setting and what turning it does. `set` answers
// false (and why) when the change did not take: the switch goes back.
struct Switch {
    // Goes into two object names, "settings." for the toggle and "row." for the whole row, so it
    // has to be unique in the tab and plain Latin-1.
    const char* name;
    const char* label;
    // Asked again after each change signal and after a failed `set`, so it should read the stored
    // setting and not a remembered copy.
    std::function<bool()> get;
    std::function<bool(bool on, QString* error)> set;
    // If false, the row is dimmed and neither `get` nor `set` is connected to anything; `get` is
    // still called once for the first picture.
    bool available = true;
};

QWidget* toggleRow(const SettingsTabContext& c, const Switch& s) {
    auto* toggle = new PixelToggleWidget(3);
    toggle->setObjectName(QStringLiteral("settings.") + QString::fromLatin1(s.name));
    toggle->setOn(s.get());
    QWidget* r = row(QStringLiteral("row.") + QString::fromLatin1(s.name), title(QString::fromLatin1(s.label)), toggle);
    if (!s.available) {
        markUnavailable(r, comingSoon());
        return r;
    }
    // The handlers below outlive this call. They take the state by pointer and the switch by
    // value, since `s` is often a temporary of the caller.
    HomeState* state = &c.state;
    QObject::connect(toggle, &PixelToggleWidget::toggled, toggle, [toggle, s, state](bool on) {
        QString error;
        if (!s.set(on, &error)) {
            // The stored value is read back instead of just turning `on` round, so the toggle
            // shows what is really in force. The toast then gives the reason that `set` wrote into
            // `error`.
            toggle->setOn(s.get());
            state->showToast(error);
        }
    });
    // The same setting may change elsewhere (the tray menu).
    const auto follow = [toggle, get = s.get] { toggle->setOn(get()); };
    QObject::connect(&c.profile, &Profile::changed, toggle, follow);
    QObject::connect(&c.extras, &Extras::changed, toggle, follow);
    QObject::connect(new MenuStatsWatch(c.brain, toggle), &MenuStatsWatch::changed, toggle, follow);
    return r;
}

// The name field: letters and spaces only, at most 10, the cursor staying where it was.
class NameField : public QLineEdit {
public:
    explicit NameField(HomeState& state) : state_(state) {
        setObjectName(QStringLiteral("settings.name"));
        // Set before textChanged is connected, so building the field does not write the draft back
        // to the state.
        setText(state.draft());
        setFrame(false);
        setFont(homeSystemFont(16, QFont::Black, true));
        QPalette pal = palette();
        pal.setColor(QPalette::Text, PixelPalette::ink());
        setPalette(pal);
        // The frame behind the text is painted below.
        setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
        setTextMargins(12, 10, 12, 10);
        connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
            // The state receives cleaned text only. If cleaning takes something out, setText sends
            // a second signal with the clean text, and that one reaches setDraft.
            const QString clean = sanitizeCatName(text);
            if (clean != text) {
                // setText puts the cursor at the end, so its place is worked out beforehand from
                // the cleaned text to its left. With "AB1C" and the cursor after the 1, the left
                // part cleans to "AB" and the cursor goes to 2.
                const int cursor = sanitizeCatName(text.left(cursorPosition())).size();
                setText(clean);
                setCursorPosition(std::min<int>(cursor, clean.size()));
                return;
            }
            state_.setDraft(text);
        });
        // The cat renamed elsewhere (the welcome): the field shows the new name.
        connect(&state, &HomeState::draftChanged, this, [this] {
            // The field's own typing may come back through this signal. Without the comparison
            // setText would then move the cursor to the end while the user is writing in the
            // middle.
            if (text() != state_.draft())
                setText(state_.draft());
        });
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            // The block closes this painter before the line edit starts its own on the same
            // widget.
            QPainter p(this);
            Frames::highlightedCard(3).paint(p, QRectF(rect()));
        }
        QLineEdit::paintEvent(e);
    }

private:
    HomeState& state_;
};

QWidget* nameCard(const SettingsTabContext& c) {
    QWidget* body = column();
    auto* line = new QWidget;
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* field = new NameField(c.state);
    auto* save = new PixelButtonWidget(QStringLiteral("KAYDET"), 120, 45);
    save->setObjectName(QStringLiteral("settings.saveName"));
    h->addWidget(field, 1);
    h->addWidget(save);
    line->setFixedWidth(int(bodyWidth));
    // `c` is a reference to the caller's context, so the click handler keeps pointers to the
    // objects behind it and not `c` itself.
    Profile* profile = &c.profile;
    HomeState* state = &c.state;
    QObject::connect(save, &QAbstractButton::clicked, field, [profile, state, field] {
        // The blanks at both ends go first. If nothing is left, the click does nothing and the cat
        // keeps its name.
        const QString t = savedCatName(state->draft());
        if (t.isEmpty())
            return;
        profile->setName(t);
        profile->save();
        // The draft and the field take the trimmed name too, so that what is shown equals what was
        // saved: " MIA " turns into "MIA" in both.
        state->setDraft(t);
        field->setText(t);
    });
    add(body, line);
    QString first = L10n::translate(QStringLiteral("En fazla %@ harf."));
    // The number is just words for the user. What the field accepts is decided by
    // sanitizeCatName(), so the two have to be kept in step.
    if (const int at = first.indexOf(QStringLiteral("%@")); at >= 0)
        first.replace(at, 2, QStringLiteral("10"));
    QColor hc = PixelPalette::ink();
    hc.setAlphaF(0.65);
    // What the field does to what is typed (sanitizeCatName, the pixel font).
    const QString hintText =
        first + QLatin1Char(' ') +
        L10n::translate(QStringLiteral("Rakam ve işaret kullanılamaz; harfler büyük harfle yazılır, Ç, Ğ, Ö, Ş, Ü gibi harfler "
                                       "imleriyle gösterilir."));
    auto* hint = new TextBlockWidget(SystemTextBlock{hintText, homeSystemFont(11, QFont::Normal), hc, Qt::AlignLeft}, bodyWidth);
    hint->setObjectName(QStringLiteral("settings.nameHint"));
    hint->setAccessibleName(hintText);
    add(body, hint);
    return c.card(QStringLiteral("KEDININ ADI"), body);
}

// The pairing with a partner's cat.
QWidget* partnerCard(const SettingsTabContext& c) {
    // The service, the clock and the scheduler all come from the brain, and the card holds them by
    // reference, so the brain must live longer than the card.
    auto* body = new PartnerCard(c.brain.partnerService(), c.brain.clock(), c.brain.scheduler(), bodyWidth);
    QWidget* card = c.card(QStringLiteral("SEVGILI KEDI"), body);
    card->setObjectName(QStringLiteral("settings.partner"));
    return card;
}

PixelItem companionLabel(const Profile& p, bool open) {
    // "YOK" stays when no companion is set, and also when its id is not found among the kitten
    // skins.
    QString name = QStringLiteral("YOK");
    if (const auto id = p.companionSkin())
        for (const CatSkin& s : kittenSkins())
            if (s.id == *id)
                name = s.title;
    return PixelItem::row({PixelItem::of(PixelText(name, 2, PixelPalette::ink())),
                           PixelItem::of(PixelText(open ? QStringLiteral("^") : QStringLiteral("v"), 2, PixelPalette::brown()))},
                          8);
}

QWidget* companionPicker(const SettingsTabContext& c, const std::function<void()>& relayout) {
    auto* panel = new SlicedFrameWidget(Frames::highlightedCard(3));
    panel->setObjectName(QStringLiteral("settings.companionPicker"));
    panel->setFixedWidth(int(bodyWidth));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    struct Cell {
        QString id;
        QString title;
    };
    // The first cell has an empty id and stands for no companion. The kitten skins follow, without
    // the one that the cat itself is wearing.
    QList<Cell> cells{{QString(), QStringLiteral("YOK")}};
    for (const CatSkin& s : kittenSkins())
        if (s.id != c.profile.skinID())
            cells.push_back({s.id, s.title});
    const std::optional<QString> current = c.profile.companionSkin();
    Profile* profile = &c.profile;
    HomeState* state = &c.state;
    for (int i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        // The "none" cell looks at the stored id, the others at the skin that the profile makes of
        // it. An empty optional equals no id, so a stored id without a skin leaves every cell
        // unmarked.
        const bool chosen = cell.id.isEmpty() ? c.profile.companionID().isEmpty() : current == cell.id;
        auto* b = new PixelButtonWidget(
            chosen, 200, 45, PixelItem::of(PixelText(cell.title, 2, chosen ? PixelPalette::cream() : PixelPalette::ink())), panel);
        b->setObjectName(QStringLiteral("companion.") + (cell.id.isEmpty() ? QStringLiteral("none") : cell.id));
        // The click comes after `cells` is gone, so the handler needs its own copy of the id.
        const QString id = cell.id;
        QObject::connect(b, &QAbstractButton::clicked, b, [profile, state, id, relayout] {
            profile->setCompanionID(id);
            profile->save();
            // The choice and the closed flag are stored before relayout(), because the new card
            // reads both when it is built.
            state->setCompanionOpen(false);
            relayout();
        });
        // Two columns, filled row by row: the fourth cell, i = 3, lands in row 1, column 1.
        grid->addWidget(b, i / 2, i % 2, Qt::AlignCenter);
    }
    return panel;
}

QWidget* catCard(const SettingsTabContext& c, const std::function<void()>& relayout) {
    QWidget* body = column();
    auto* visible = new PixelButtonWidget(catVisibleButtonLabel(), 140, 45);
    visible->setObjectName(QStringLiteral("settings.catVisible"));
    QWidget* visibleRow = row(QStringLiteral("row.catVisible"), title(QStringLiteral("KEDI GORUNUR")), visible);
    // The callback is optional. Without it the row stays in its place but is dimmed and disabled.
    if (c.toggleCatVisible)
        QObject::connect(visible, &QAbstractButton::clicked, visible, c.toggleCatVisible);
    else
        markUnavailable(visibleRow, comingSoon());
    add(body, visibleRow);
    add(body, divider());

    auto* companion = new PixelButtonWidget(false, 190, 45, companionLabel(c.profile, c.state.companionOpen()));
    companion->setObjectName(QStringLiteral("settings.companion"));
    add(body, row(QStringLiteral("row.companion"), title(QStringLiteral("YANIMDAKI KEDI")), companion));
    HomeState* state = &c.state;
    QObject::connect(companion, &QAbstractButton::clicked, companion, [state, relayout] {
        // The flag lives in the state and not in the button, because the button is deleted along
        // with the old card; the new card reads the flag to choose the arrow and to add the
        // picker.
        state->setCompanionOpen(!state->companionOpen());
        relayout();
    });
    if (c.state.companionOpen())
        add(body, companionPicker(c, relayout));
    add(body, divider());

    Profile* p = &c.profile;
    Extras* x = &c.extras;
    add(body, toggleRow(c, {"showHouse", "KEDI YUVASI", [p] { return p->showHouse(); },
                            [p](bool on, QString*) {
                                p->setShowHouse(on);
                                p->save();
                                return true;
                            }}));
    add(body, divider());
    add(body, toggleRow(c, {"season", "MEVSIM KIYAFETI", [x] { return x->seasonOn(); },
                            [x](bool on, QString*) {
                                x->setSeasonOn(on);
                                return true;
                            }}));
    add(body, divider());

    auto* birthday = column();
    static_cast<QVBoxLayout*>(birthday->layout())->setSpacing(6);
    birthday->layout()->setContentsMargins(0, 4, 0, 4);
    add(birthday, title(QStringLiteral("DOGUM GUNU")));
    // Too wide for a row with a title on the left, the birthday control stands below its title in
    // a small column of its own.
    add(birthday, new BirthdaySetting(c.extras, bodyWidth));
    add(body, birthday);
    return c.card(QStringLiteral("KEDI"), body);
}

QWidget* soundCard(const SettingsTabContext& c) {
    QWidget* body = column();
    auto* picker = new LanguagePicker(c.profile, false);
    picker->setObjectName(QStringLiteral("settings.language"));
    picker->setFixedWidth(int(bodyWidth));
    add(body, picker);
    add(body, divider());

    Profile* p = &c.profile;
    auto* volume = new QWidget;
    auto* vh = new QHBoxLayout(volume);
    vh->setContentsMargins(0, 0, 0, 0);
    vh->setSpacing(10);
    // Picture 10 for volume 0 and picture 6 for any other level. The same lambda serves the first
    // drawing and the change handler, so the two cannot differ.
    const auto icon = [p] { return PixelImage{uiIcon(p->volume() == 0 ? 10 : 6), 2.5}; };
    auto* speaker = new PixelImageWidget(icon());
    speaker->setObjectName(QStringLiteral("settings.volumeIcon"));
    auto* slider = new PixelSliderWidget(4);
    slider->setObjectName(QStringLiteral("settings.volume"));
    slider->setLevel(p->volume());
    vh->addWidget(speaker);
    vh->addWidget(slider);
    QObject::connect(slider, &PixelSliderWidget::levelChanged, slider, [p](int level) { p->setVolume(level); });
    // The slider's own handler writes just the volume; the speaker picture follows from here,
    // which also covers a volume changed elsewhere.
    QObject::connect(p, &Profile::changed, slider, [p, slider, speaker, icon] {
        slider->setLevel(p->volume());
        speaker->setImage(icon());
    });
    add(body, row(QStringLiteral("row.volume"), title(QStringLiteral("KEDI SESI")), volume));
    add(body, divider());

    CatBrain* brain = &c.brain;
    // This setting is kept by the brain and not by the profile or the extras; toggleRow() follows
    // it through its MenuStatsWatch.
    add(body, toggleRow(c, {"autoScale", "DOCK BOYUTU", [brain] { return brain->menuStats().autoScale; },
                            [brain](bool on, QString*) {
                                brain->setAutoScale(on);
                                return true;
                            }}));
    add(body, divider());
    add(body, toggleRow(c, {"intro", "GIRIS ZIPLAMASI", [p] { return p->introEnabled(); },
                            [p](bool on, QString*) {
                                p->setIntroEnabled(on);
                                return true;
                            }}));
    add(body, divider());
    add(body, toggleRow(c, {"launchAtLogin", "ACILISTA BASLAT", [p] { return p->launchAtLogin(); },
                            [p](bool on, QString* error) {
                                // Of the switches on this card this is the one that can fail. On
                                // false, toggleRow() sets the toggle back and shows the error as a
                                // toast.
                                if (p->setLaunchAtLogin(on))
                                    return true;
                                *error = L10n::translate(QStringLiteral("Otomatik başlatma kaydı yazılamadı."));
                                return false;
                            }}));
    add(body, divider());
    add(body, toggleRow(c, {"backgroundOnly", "ARKA PLANDA CALIS", [p] { return p->backgroundOnly(); },
                            [p](bool on, QString*) {
                                p->setBackgroundOnly(on);
                                return true;
                            }}));
    add(body, hint(QStringLiteral("Açıkken uygulama Dock'ta simge göstermez; kedi çalışmaya devam eder. Menü tepsi simgesinden ve kedinin "
                                  "üstüne sağ tıklayınca açılır.")));
    return c.card(QStringLiteral("SES VE EKRAN"), body);
}

QWidget* behaviourCard(const SettingsTabContext& c) {
    // The switches of this card belong to the extras, while the focus length below them belongs to
    // the profile.
    QWidget* body = column();
    Extras* x = &c.extras;
    Profile* p = &c.profile;
    add(body, toggleRow(c, {"relaxed", "RAHAT MOD", [x] { return x->relaxed(); },
                            [x](bool on, QString*) {
                                x->setRelaxed(on);
                                return true;
                            }}));
    add(body, hint(QStringLiteral("Açıkken kedinin açlık, hijyen ve enerjisi düşmez.")));
    add(body, divider());
    add(body, toggleRow(c, {"scenes", "KUCUK SAHNELER", [x] { return x->scenesOn(); },
                            [x](bool on, QString*) {
                                x->setScenesOn(on);
                                return true;
                            }}));
    add(body, divider());
    add(body, toggleRow(c, {"roles", "UYGULAMA ROLLERI", [x] { return x->rolesOn(); },
                            [x](bool on, QString*) {
                                x->setRolesOn(on);
                                return true;
                            }}));
    add(body, divider());
    add(body, toggleRow(c, {"cuckoo", "KUKUKLU SAAT", [x] { return x->cuckooOn(); },
                            [x](bool on, QString*) {
                                x->setCuckooOn(on);
                                return true;
                            }}));
    add(body, divider());

    auto* focusTitleWidget = new PixelTextWidget(PixelText(focusTitle(p->focusLevel()), 2, PixelPalette::ink()));
    focusTitleWidget->setObjectName(QStringLiteral("settings.focusTitle"));
    auto* slider = new PixelSliderWidget(4);
    slider->setObjectName(QStringLiteral("settings.focus"));
    // The slider has the levels 0 to 3. A stored level outside that range is brought to the
    // nearest end, 7 to 3 for instance; focusTitle() does the same, so the slider and the title
    // agree.
    slider->setLevel(std::clamp(p->focusLevel(), 0, 3));
    QObject::connect(slider, &PixelSliderWidget::levelChanged, slider, [p](int level) { p->setFocusLevel(level); });
    QObject::connect(p, &Profile::changed, slider, [p, slider, focusTitleWidget] {
        slider->setLevel(std::clamp(p->focusLevel(), 0, 3));
        // The minutes are part of the title's text, so a new level needs a new pixel text as well
        // as a new slider position.
        focusTitleWidget->setPixelText(PixelText(focusTitle(p->focusLevel()), 2, PixelPalette::ink()));
    });
    add(body, row(QStringLiteral("row.focus"), focusTitleWidget, slider));
    return c.card(QStringLiteral("DAVRANIS"), body);
}

QWidget* notificationsCard(const SettingsTabContext& c) {
    QWidget* body = column();
    Profile* p = &c.profile;
    add(body, toggleRow(c, {"notify", "MESAJ TEPKISI", [p] { return p->notifyOn(); },
                            [p](bool on, QString*) {
                                p->setNotifyOn(on);
                                return true;
                            }}));
    add(body, divider());
    // Without a calendar to read the switch would do nothing.
    const auto calendar = c.setCalendarEnabled;
    // An empty answer means that nothing is missing, and that is also the answer when the context
    // gives no function to ask.
    const auto missing = [f = c.calendarMissing] { return f ? f() : QString(); };
    // The switch is on when the setting is stored as on and nothing is missing. The last value
    // makes the row unavailable if there is no calendar callback; the toggle is then not
    // connected, so the empty function is not called.
    add(body, toggleRow(c, {"calendar", "TAKVIM TEPKISI", [p, missing] { return p->calendarOn() && missing().isEmpty(); },
                            [calendar](bool on, QString* error) { return calendar(on, error); }, bool(calendar)}));
    // Switched on before the module went (or on another computer): the switch
    // shows off, and this line says what it waits for.
    if (const QString why = missing(); calendar && p->calendarOn() && !why.isEmpty()) {
        // This note is decided while the card is being built and is not connected to any signal;
        // it comes or goes when the tab is built again.
        QColor ink = PixelPalette::ink();
        ink.setAlphaF(0.65);
        auto* note = new TextBlockWidget(SystemTextBlock{why, homeSystemFont(11, QFont::Normal), ink, Qt::AlignLeft}, bodyWidth);
        note->setObjectName(QStringLiteral("settings.calendar.missing"));
        add(body, note);
    }
    add(body, divider());
    add(body, toggleRow(c, {"weather", "HAVA DURUMU", [p] { return p->weatherOn(); },
                            [p](bool on, QString*) {
                                p->setWeatherOn(on);
                                return true;
                            }}));
    return c.card(QStringLiteral("BILDIRIMLER"), body);
}

} // namespace

QString focusTitle(int focusLevel) {
    static constexpr int minutes[] = {15, 25, 45, 60};
    // Level 1 gives 25 minutes, in the base language "ODAK SURESI 25 DK". The clamp keeps the
    // index inside the table of four for any level.
    return L10n::translate(QStringLiteral("ODAK SURESI")) + QLatin1Char(' ') + QString::number(minutes[std::clamp(focusLevel, 0, 3)]) +
           QLatin1Char(' ') + L10n::translate(QStringLiteral("DK"));
}

QString versionLine(const QString& shortVersion, const QString& buildVersion) {
    return QStringLiteral("Zovaz Dock ") + shortVersion + QStringLiteral(" (") + buildVersion + QLatin1Char(')');
}

QString savedCatName(const QString& draft) {
    // Cleans the draft again and then trims blanks at the ends, leaving those between words: " MIA
    // CAT " gives "MIA CAT". A draft of nothing but blanks moves `from` up to `to` and gives an
    // empty string, which the save button treats as nothing to save.
    const QString clean = sanitizeCatName(draft);
    qsizetype from = 0;
    qsizetype to = clean.size();
    const auto blank = [](QChar ch) { return ch == QLatin1Char(' ') || ch == QLatin1Char('\t'); };
    while (from < to && blank(clean[from]))
        ++from;
    while (to > from && blank(clean[to - 1]))
        --to;
    return clean.mid(from, to - from);
}

QWidget* buildSettingsTab(const SettingsTabContext& c) {
    // The tab is made without a parent, so the caller has to take it over. The cards are owned by
    // it through the layout.
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("settingstab"));
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);

    // The cat card grows and shrinks with the companion picker: it is made again.
    auto holder = std::make_shared<QPointer<QWidget>>();
    // The rebuild function must reach itself for the next click. It holds a weak pointer to
    // itself, since a strong one would form a cycle that is never freed. `holder` remembers the
    // card now on show, and `c` is copied because the function outlives this call.
    auto rebuildCat = std::make_shared<std::function<void()>>();
    const QPointer<QWidget> tabP(tab);
    *rebuildCat = [c, v, holder, tabP, self = std::weak_ptr(rebuildCat)] {
        // On the first run there is no old card, and index 2 is the place after the name and
        // partner cards, which must therefore be added before it. Later runs insert at the old
        // card's index, which pushes the old one down until it is deleted.
        QWidget* old = *holder;
        const int at = old ? v->indexOf(old) : 2;
        // Not from inside the click of a button that the rebuild deletes.
        QWidget* fresh = catCard(c, [self, tabP] {
            if (tabP)
                QMetaObject::invokeMethod(
                    tabP.data(),
                    [self] {
                        // The call is queued with the tab as its context, so it is dropped if the
                        // tab goes first; the lock covers a function that has already been freed.
                        if (auto f = self.lock())
                            (*f)();
                    },
                    Qt::QueuedConnection);
        });
        fresh->setObjectName(QStringLiteral("settings.catCard"));
        v->insertWidget(at, fresh, 0, Qt::AlignLeft);
        *holder = fresh;
        // The old card leaves once control is back in the event loop. Until then it is still in
        // the layout, behind the new one.
        if (old)
            old->deleteLater();
    };

    v->addWidget(nameCard(c), 0, Qt::AlignLeft);
    v->addWidget(partnerCard(c), 0, Qt::AlignLeft);
    (*rebuildCat)();
    // The slot does nothing. Its capture is the strong reference that keeps the rebuild function
    // alive for as long as the tab, and it is let go together with the connection.
    QObject::connect(tab, &QObject::destroyed, [keep = rebuildCat] {});
    v->addWidget(soundCard(c), 0, Qt::AlignLeft);
    v->addWidget(behaviourCard(c), 0, Qt::AlignLeft);
    v->addWidget(notificationsCard(c), 0, Qt::AlignLeft);

    QColor vc = PixelPalette::brown();
    vc.setAlphaF(0.7);
    // This line stands outside the cards, so it is centred over the full card width and not over
    // the narrower body.
    auto* version = new TextBlockWidget(
        SystemTextBlock{versionLine(c.shortVersion, c.buildVersion), homeSystemFont(11, QFont::Bold, true), vc, Qt::AlignHCenter},
        cardWidth);
    version->setObjectName(QStringLiteral("settings.version"));
    version->setContentsMargins(0, 4, 0, 0);
    v->addWidget(version, 0, Qt::AlignLeft);
    return tab;
}

} // namespace zovaz
