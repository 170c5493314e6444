/*
 * Checks how a profile loads from stored defaults, copes with values it cannot take, and saves.
 * Constructing a Profile is the load, and the load also writes: it fills in missing values, copies
 * what it could not take to a set-aside key and stores the values it settled on. The tests
 * therefore prepare a Defaults or a file first, construct the profile, then look at both the
 * profile and the stored entries. Loading again from the same store plays the next start of the
 * program.
 */
#include "app/profile/Profile.h"
#include "app/localisation/L10n.h"
#include "app/profile/ProfileKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/QtPrinting.h"

#include <functional>
#include <memory>

using namespace zovaz;
namespace keys = zovaz::profilekeys;

namespace {

// A QSet iterates in no fixed order, so it is sorted before being compared with a list.
QStringList sortedList(const QSet<QString>& s) {
    QStringList l(s.cbegin(), s.cend());
    l.sort();
    return l;
}

// Captures warning lines while alive.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and has to
        // write to the static list. It ignores the message type, so a debug line would be recorded
        // too, and nothing is passed on to the previous handler.
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { lines() << msg; });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // Shared by all captures, which is why the constructor clears it: lines from an earlier test
    // would otherwise still be there.
    static QStringList& lines() {
        static QStringList l;
        return l;
    }

private:
    QtMessageHandler previous_;
};

// Holds what survives a restart. Calling load() again gives a new profile on the same store and
// login item, and the fixture has to outlive the profiles it hands out, since their setters save
// into its defaults.
struct Fixture {
    Defaults defaults;
    ManualClock clock{1'800'000'000.0};
    MemoryLoginItem login;
    std::unique_ptr<Profile> load() { return std::make_unique<Profile>(defaults, clock, login); }
};

} // namespace

TEST(Profile, FirstStartTakesEveryDefaultAndRegistersAtLogin) {
    Fixture f;
    auto p = f.load();
    EXPECT_EQ(p->name(), "ZOVAZ");
    EXPECT_EQ(p->bones(), 0);
    EXPECT_EQ(p->volume(), 3);
    EXPECT_TRUE(p->introEnabled());
    EXPECT_FALSE(p->backgroundOnly());
    EXPECT_EQ(p->language(), "auto");
    EXPECT_EQ(p->skinID(), "zovaz");
    EXPECT_EQ(sortedList(p->owned()), (QStringList{"bed.0", "carrier.0", "room.0", "tub.0"}));
    EXPECT_EQ(p->bedStyle(), 0);
    EXPECT_EQ(p->carrierStyle(), 0);
    EXPECT_EQ(p->roomID(), 0);
    EXPECT_EQ(p->houseStyle(), 0);
    EXPECT_EQ(p->tubStyle(), 0);
    EXPECT_EQ(p->bunnyStyle(), 0);
    EXPECT_TRUE(p->showHouse());
    EXPECT_TRUE(p->bunnyOn());
    EXPECT_TRUE(p->notifyOn());
    EXPECT_TRUE(p->weatherOn());
    EXPECT_FALSE(p->calendarOn());
    EXPECT_EQ(p->houseX(), -1);
    EXPECT_EQ(p->houseY(), -1);
    EXPECT_TRUE(p->placed().isEmpty());
    EXPECT_TRUE(p->dockDecor().isEmpty());
    EXPECT_TRUE(p->dockDecorX().isEmpty());
    EXPECT_TRUE(p->counters().isEmpty());
    EXPECT_TRUE(p->claimed().isEmpty());
    EXPECT_TRUE(p->lastDay().isEmpty());
    EXPECT_TRUE(p->companionID().isEmpty());
    EXPECT_EQ(p->focusLevel(), 1);
    EXPECT_FALSE(p->onboarded());

    // The first start registers the login item and stores this flag along with it; a later start
    // on the same store makes no further request.
    EXPECT_TRUE(f.defaults.boolValue(keys::loginInit));
    EXPECT_TRUE(p->launchAtLogin());
    EXPECT_TRUE(f.login.isEnabled());
    // Every key that save writes is stored after the first start, and the
    // welcome's flag is stored as not done.
    for (const QString& key :
         {keys::name,      keys::bones,      keys::volume,    keys::intro,      keys::skin,           keys::owned,      keys::bed,
          keys::carrier,   keys::room,       keys::house,     keys::showHouse,  keys::backgroundOnly, keys::houseX,     keys::houseY,
          keys::dockDecor, keys::dockDecorX, keys::tub,       keys::bunnyStyle, keys::bunnyOn,        keys::counters,   keys::claimed,
          keys::lastDay,   keys::weatherOn,  keys::companion, keys::notifyOn,   keys::calendarOn,     keys::focusLevel, keys::placed})
        EXPECT_TRUE(f.defaults.contains(key)) << key.toStdString();
    // The type is checked, not just the value, because a missing flag and a stored false mean
    // different things on the next load.
    EXPECT_EQ(f.defaults.type(keys::onboarded), Defaults::Type::Bool);
    // Language is left out of what the load writes: it reads as auto here, and the key appears
    // once a language is set.
    EXPECT_FALSE(f.defaults.contains(keys::language));
}

TEST(Profile, WelcomeIsShownUntilFinished) {
    struct Case {
        const char* what;
        std::function<void(Defaults&)> stored;
        bool onboarded;
    };
    // A stored Bool decides by itself, even against a stored name. Without one, a stored name
    // means the welcome was finished. The integer 1 in the last row is no Bool and no name is
    // stored, so the welcome is shown.
    const Case cases[] = {
        {"nothing stored", [](Defaults&) {}, false},
        {"a profile from before the flag, with a name", [](Defaults& d) { d.setText(keys::name, "MIR"); }, true},
        {"flag stored false beside a name",
         [](Defaults& d) {
             d.setText(keys::name, "MIR");
             d.setBool(keys::onboarded, false);
         },
         false},
        {"flag stored true", [](Defaults& d) { d.setBool(keys::onboarded, true); }, true},
        {"flag of another kind, no name", [](Defaults& d) { d.setInteger(keys::onboarded, 1); }, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.stored(f.defaults);
        EXPECT_EQ(f.load()->onboarded(), c.onboarded) << c.what;
    }

    // Quitting before the welcome is finished: the first start stored the name,
    // yet the next start still shows the welcome.
    Fixture f;
    // This load stores the default name and also the flag as false. Without that false, the name
    // alone would make the next load take the welcome as finished.
    f.load();
    EXPECT_FALSE(f.load()->onboarded());
    // The temporary profile is gone at the end of this statement, so the setter has to have stored
    // the flag by then.
    f.load()->setOnboarded(true);
    EXPECT_TRUE(f.defaults.boolValue(keys::onboarded));
    EXPECT_TRUE(f.load()->onboarded());
}

TEST(Profile, RequiredStylesAreOwnedAgainAfterLoad) {
    Fixture f;
    // Here room.0 is missing from the four styles that every profile owns. The load adds it, keeps
    // the hat, and writes the completed list back.
    f.defaults.setTextList(keys::owned, {"bed.0", "carrier.0", "tub.0", "acc.hat"});
    auto p = f.load();
    EXPECT_TRUE(p->owns("room.0"));
    EXPECT_TRUE(p->owns("acc.hat"));
    EXPECT_TRUE(f.defaults.textList(keys::owned).contains("room.0"));
}

TEST(Profile, LoginItemIsRegisteredOnlyOnTheFirstStart) {
    Fixture f;
    f.load();
    EXPECT_EQ(f.login.calls(), 1);
    // The user removes the entry in the system settings: nothing brings it back.
    f.login.setEnabledExternally(false);
    auto p = f.load();
    // On a later start the value follows the real login entry, so a removal made outside the
    // program is respected.
    EXPECT_FALSE(p->launchAtLogin());
    EXPECT_FALSE(f.login.isEnabled());
    // The count is still 1: neither the outside removal nor the second load made a request.
    EXPECT_EQ(f.login.calls(), 1);

    p->setLaunchAtLogin(true);
    EXPECT_TRUE(f.login.isEnabled());
    p->setLaunchAtLogin(false);
    EXPECT_FALSE(f.login.isEnabled());
}

TEST(Profile, LoginItemFailureWritesOneLogLineAndKeepsTheChoice) {
    Fixture f;
    // Both the failure and the capture have to be in place before the load, because the first
    // start is when registration is tried.
    f.login.setFailure("disk full");
    LogCapture log;
    auto p = f.load();
    EXPECT_TRUE(p->launchAtLogin());
    // Comparing the whole list proves there was exactly one message; any other line logged during
    // the load would fail this too.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Zovozer: giriş öğesi ayarlanamadı: disk full")});
}

TEST(Profile, BackgroundOnlyIsSavedThenHandedToTheShell) {
    Fixture f;
    auto p = f.load();
    QList<bool> applied;
    // The store is read inside the handler because that pins the order. A check after
    // setBackgroundOnly returns would pass whichever came first.
    p->setBackgroundOnlyHandler([&](bool on) {
        // saved before it is applied
        EXPECT_EQ(f.defaults.boolValue(keys::backgroundOnly), on);
        applied << on;
    });
    p->setBackgroundOnly(true);
    p->setBackgroundOnly(false);
    EXPECT_EQ(applied, (QList<bool>{true, false}));
}

TEST(Profile, LanguageKeepsItsTextButTheLookupGetsALanguage) {
    Fixture f;
    // The L10n calls below take no store, so this one is made the shared one. It has to be
    // withdrawn before f is destroyed, or the shared pointer would dangle.
    Defaults::setShared(&f.defaults);
    f.defaults.setText(keys::language, "fr");
    auto p = f.load();
    EXPECT_EQ(p->language(), "fr");
    p->setLanguage("klingon");
    // The running profile keeps the unknown code as given, but the store gets auto, so the code
    // does not come back on the next start.
    EXPECT_EQ(p->language(), "klingon");
    EXPECT_EQ(L10n::storedLanguage(), L10n::Lang::automatic);
    EXPECT_EQ(f.defaults.text(keys::language), "auto");
    p->setLanguage("hi");
    EXPECT_EQ(L10n::currentLanguage(), L10n::Lang::hi);
    EXPECT_EQ(f.defaults.text(keys::language), "hi");
    Defaults::setShared(nullptr);

    // An unknown code that is already stored is replaced by auto while loading, unlike one given
    // to the setter.
    Fixture g;
    g.defaults.setText(keys::language, "xx");
    EXPECT_EQ(g.load()->language(), "auto");
}

TEST(Profile, ValuesOfTheWrongKindAreSetAsideAndReadAsTheNearestSoundValue) {
    Fixture f;
    // Each entry has a kind its field does not expect. Where a number can still be made of it,
    // that number is used: the text 12 gives 12 and 2.4 gives volume 2. Otherwise the default
    // holds, as for the text two, which gives focus level 1 when nothing better can be read.
    f.defaults.setText(keys::bones, "12");
    f.defaults.setReal(keys::volume, 2.4);
    f.defaults.setInteger(keys::intro, 0);
    f.defaults.setBool(keys::houseX, true);
    f.defaults.setInteger(keys::name, 7);
    f.defaults.setInteger(keys::bed, 4);
    // Bed 4 and room 2 have to be owned here, because a load reads a style that is not owned as 0
    // and sets the stored one aside.
    f.defaults.setTextList(keys::owned, {"bed.4", "room.2"});
    f.defaults.setInteger(keys::houseY, 300); // a whole number is a fine real
    f.defaults.setReal(keys::room, 2.0);      // and a real without a fraction a fine whole number
    f.defaults.setText(keys::focusLevel, "two");
    auto p = f.load();
    EXPECT_EQ(p->bones(), 12);
    EXPECT_EQ(p->volume(), 2);
    // An integer 0 is not taken for false: the entry is no Bool, so the default of true holds.
    EXPECT_TRUE(p->introEnabled());
    EXPECT_EQ(p->houseX(), -1);
    EXPECT_EQ(p->name(), "ZOVAZ");
    EXPECT_EQ(p->bedStyle(), 4);
    EXPECT_EQ(p->houseY(), 300);
    EXPECT_EQ(p->roomID(), 2);
    EXPECT_EQ(f.defaults.text(keys::setAsidePrefix + "bones"), "12");
    EXPECT_EQ(f.defaults.real(keys::setAsidePrefix + "volume"), 2.4);
    // With -1 as the fallback, a stored 0 can be told from a missing entry.
    EXPECT_EQ(f.defaults.integer(keys::setAsidePrefix + "intro", -1), 0);
    EXPECT_TRUE(f.defaults.boolValue(keys::setAsidePrefix + "houseX"));
    EXPECT_EQ(f.defaults.integer(keys::setAsidePrefix + "name"), 7);
    EXPECT_EQ(f.defaults.text(keys::setAsidePrefix + "focusLevel"), "two");
    for (const char* sound : {"bed", "houseY", "room"})
        EXPECT_FALSE(f.defaults.contains(keys::setAsidePrefix + sound)) << sound;
    // The load wrote the bones back as an integer, so the next start finds nothing to convert; the
    // original text lives on under the set-aside key.
    EXPECT_EQ(f.defaults.type(keys::bones), Defaults::Type::Integer);
}

TEST(ProfileFile, BonesOfAnotherTypeAreSetAsideNotLost) {
    // A real without a fraction converts with nothing kept aside: 12.0 gives 12. Other repairs
    // keep the original: 12.6 rounds to 13, and a number written as text is read as that number.
    // An entry with two kinds at once, a bool, plain words or a value beyond qint64 gives 0.
    const struct {
        const char* stored; // the entry as the file holds it
        qint64 bones;
        bool setAside;
    } cases[] = {
        {R"({"int": 40})", 40, false},     {R"({"real": 12.0})", 12, false}, {R"({"real": 12.6})", 13, true},
        {R"({"text": "120"})", 120, true}, {R"({"int": "7"})", 7, true},     {R"({"int": 5, "text": "x"})", 0, true},
        {R"({"bool": true})", 0, true},    {R"({"text": "lots"})", 0, true}, {R"({"real": 1e300})", 0, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        {
            // The inner scope closes the file, so its content is written out before Defaults opens
            // the path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(R"({"format": 1, "values": {"profile.bones": )") + c.stored + "}}");
        }
        ManualClock clock;
        MemoryLoginItem login;
        {
            // The profile and then its Defaults are destroyed before the file is read again below,
            // so the check sees what this run left on disk.
            Defaults d(path);
            Profile p(d, clock, login);
            EXPECT_EQ(p.bones(), c.bones) << c.stored;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object().value("values").toObject();
        EXPECT_EQ(values.value(keys::bones).toObject().value("int").toInteger(), c.bones) << c.stored;
        // A missing key reads as Undefined, so one comparison covers both outcomes: the original
        // entry kept whole, or no set-aside entry at all.
        EXPECT_EQ(values.value(keys::setAsidePrefix + "bones"),
                  c.setAside ? QJsonValue(QJsonDocument::fromJson(c.stored).object()) : QJsonValue(QJsonValue::Undefined))
            << c.stored;
    }
}

TEST(ProfileFile, AHandEditedValueCostsOnlyItselfAndIsSetAside) {
    // A profile edited by hand, one bad value at a time: the rest of the file
    // (the name, the bones, the welcome finished) reads as it was; the bad
    // value is read as the field takes it and kept aside as the file held it.
    const QString tenThousand(10000, u'N');
    // The limit of ten counts a letter together with its accents. These 13 letters are cut to ten,
    // ending in NAVLAR, which take 13 UTF-16 units; a cut at ten units would already stop after
    // NAV.
    const QString accented = QStringLiteral("ME\u0301\u0301RI\u0307NAVLARLAR"); // two letters carry accents
    // A number too large for a double is kept aside as its digits in a numberOutOfRange object,
    // because a JSON number in Qt is a double and could not hold it. In a list just that element
    // is wrapped and the others stay as they were. Styles that are not owned read as 0, and the
    // stored number is kept aside.
    const struct {
        const char* name;
        QString key;
        QByteArray stored;   // the entry as the file holds it
        QByteArray setAside; // the entry kept aside; empty: none
        std::function<void(const Profile&)> check;
    } cases[] = {
        {"a number beyond a double", keys::bones, R"({"int": 1e309})", R"({"int": {"numberOutOfRange": "1e309"}})",
         [](const Profile& p) { EXPECT_EQ(p.bones(), 0); }},
        {"a real beyond a double", keys::houseX, R"({"real": -1e400})", R"({"real": {"numberOutOfRange": "-1e400"}})",
         [](const Profile& p) { EXPECT_EQ(p.houseX(), -1); }},
        {"one such number in a list", keys::claimed, R"({"list": ["a.pet1", 1e999]})",
         R"({"list": ["a.pet1", {"numberOutOfRange": "1e999"}]})",
         [](const Profile& p) { EXPECT_EQ(p.claimed(), QSet<QString>{"a.pet1"}); }},
        {"a name of ten thousand letters", keys::name, "{\"text\": \"" + tenThousand.toLatin1() + "\"}",
         "{\"text\": \"" + tenThousand.toLatin1() + "\"}", [](const Profile& p) { EXPECT_EQ(p.name(), QString(10, u'N')); }},
        {"a name with accents", keys::name, R"({"text": ")" + accented.toUtf8() + R"("})", R"({"text": ")" + accented.toUtf8() + R"("})",
         [](const Profile& p) { EXPECT_EQ(p.name(), QStringLiteral("ME\u0301\u0301RI\u0307NAVLAR")); }},
        {"a name of ten letters", keys::name, R"({"text": "ABCDEFGHIJ"})", "", [](const Profile& p) { EXPECT_EQ(p.name(), "ABCDEFGHIJ"); }},
        {"a room not bought, rounded", keys::room, R"({"real": 2.5})", R"({"real": 2.5})",
         [](const Profile& p) { EXPECT_EQ(p.roomID(), 0); }},
        {"a room not bought", keys::room, R"({"int": 3})", R"({"int": 3})", [](const Profile& p) { EXPECT_EQ(p.roomID(), 0); }},
        {"a room not bought, whole", keys::room, R"({"real": 3.0})", R"({"real": 3})", [](const Profile& p) { EXPECT_EQ(p.roomID(), 0); }},
        {"a room bought", keys::room, R"({"int": 1})", "", [](const Profile& p) { EXPECT_EQ(p.roomID(), 1); }},
        {"a bed not bought", keys::bed, R"({"int": 4})", R"({"int": 4})", [](const Profile& p) { EXPECT_EQ(p.bedStyle(), 0); }},
        {"a tub not bought", keys::tub, R"({"int": -2})", R"({"int": -2})", [](const Profile& p) { EXPECT_EQ(p.tubStyle(), 0); }},
        {"a carrier not bought", keys::carrier, R"({"int": 7})", R"({"int": 7})", [](const Profile& p) { EXPECT_EQ(p.carrierStyle(), 0); }},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        // Of the styles, just room.1 is bought here, and the load adds the four with number 0.
        // That is why room 1 is accepted while the other rooms, beds, tubs and carriers in the
        // table fall back to 0.
        QByteArray values = R"("profile.onboarded": {"bool": true}, "profile.owned": {"list": ["room.1", "acc.hat"]})";
        // The name and the bones are added only when they are not the key under test, so the
        // object never holds the same key twice.
        if (c.key != keys::name)
            values += R"(, "profile.name": {"text": "MIR"})";
        if (c.key != keys::bones)
            values += R"(, "profile.bones": {"int": 40})";
        values += ", \"" + c.key.toLatin1() + "\": " + c.stored;
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(R"({"format": 1, "values": {)" + values + "}}");
        }
        ManualClock clock;
        MemoryLoginItem login;
        {
            Defaults d(path);
            // Checked before the profile is built: one number out of range must not make the file
            // as a whole count as unreadable, or the name and bones would be lost with it.
            EXPECT_TRUE(d.problems().isEmpty()) << c.name;
            Profile p(d, clock, login);
            EXPECT_TRUE(p.onboarded()) << c.name;
            EXPECT_TRUE(p.owns("acc.hat")) << c.name;
            if (c.key != keys::name) {
                EXPECT_EQ(p.name(), "MIR") << c.name;
            }
            if (c.key != keys::bones) {
                EXPECT_EQ(p.bones(), 40) << c.name;
            }
            SCOPED_TRACE(c.name);
            c.check(p);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object().value("values").toObject();
        // The set-aside key replaces everything up to the first dot with the prefix, so
        // profile.bones becomes the prefix followed by bones.
        const QString asideKey = keys::setAsidePrefix + c.key.mid(c.key.indexOf(u'.') + 1);
        EXPECT_EQ(stored.value(asideKey),
                  c.setAside.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(QJsonDocument::fromJson(c.setAside).object()))
            << c.name;
    }
}

TEST(Profile, EveryChangeIsSavedAndAnnounced) {
    Fixture f;
    auto p = f.load();
    int changes = 0;
    QObject::connect(p.get(), &Profile::changed, [&] { ++changes; });
    p->setName("PAMUK");
    p->setBedStyle(3);
    // Both coordinates go through one call and announce one change, which makes three in total and
    // not four.
    p->setHousePosition(10.5, 20.25);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(f.defaults.text(keys::name), "PAMUK");
    EXPECT_EQ(f.defaults.integer(keys::bed), 3);
    EXPECT_EQ(f.defaults.real(keys::houseY), 20.25);
}

TEST(ProfileFile, WrittenByOneRunReadsBackIdenticalInTheNext) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    ManualClock clock;
    MemoryLoginItem login;
    // Every field that is nullopt in one of these items has a value in another, so both forms pass
    // through the file. The 0.0 in the second item makes sure that a zero does not come back as
    // absent.
    PlacedDecor shelf{"a-1", "shelf1", 12.5, -3, std::nullopt, std::nullopt, std::nullopt, 4, 5, std::nullopt, std::nullopt};
    PlacedDecor onShelf{"a-2", "plantS1", 0, 0, QString("a-1"), 1.5, 0.0, 0, 1, 2, std::nullopt};
    PlacedDecor onWall{"a-3", "win0", 1, 2, std::nullopt, std::nullopt, std::nullopt, 3, 1, std::nullopt, 1};
    {
        Defaults d(path);
        Profile p(d, clock, login);
        p.setName("PAMUK ĞÜŞI");
        p.addBones(1234);
        p.setVolume(1);
        p.setIntroEnabled(false);
        p.setSkinID("pix_luna");
        p.addOwned("acc.hat");
        // These have to be owned before the file is read again, because a load turns a style that
        // is not owned into 0. The house and bunny styles set below come back without such an
        // entry.
        for (const char* bought : {"bed.5", "carrier.2", "room.3", "tub.2"})
            p.addOwned(bought);
        p.setBedStyle(5);
        p.setCarrierStyle(2);
        p.setRoomID(3);
        p.setHouseStyle(1);
        p.setShowHouse(false);
        p.setHousePosition(640, 32.75);
        p.setPlaced({shelf, onShelf, onWall});
        p.toggleDockDecor("yarn1");
        p.toggleDockDecor("condo0");
        p.setDockDecorFraction("yarn1", 0.25);
        p.setDockDecorFraction("condo0", 1.0);
        p.setTubStyle(2);
        p.setBunnyStyle(4);
        p.setBunnyOn(false);
        p.setCounter("dq.bed0", 3);
        p.setCounter("pets", 0);
        p.setCompanionID("kitten_grey");
        p.setNotifyOn(false);
        p.setCalendarOn(true);
        p.setWeatherOn(false);
        p.setFocusLevel(3);
        p.setBackgroundOnly(true);
        p.setOnboarded(true);
        // Starts the streak, which leaves streakNow at 1 and a day in lastDay; both are looked for
        // after the reload.
        p.touchStreak();
        // An ASSERT because everything after it reads this path again and would mean nothing if
        // the write had failed.
        ASSERT_TRUE(d.flush());
    }
    // The first reload is a full load that may save in turn. The second is compared with it to
    // show that loading and saving again does not alter the values or their kinds.
    Defaults d1(path);
    Profile a(d1, clock, login);
    Defaults d2(path);
    Profile b(d2, clock, login);
    EXPECT_EQ(b.name(), "PAMUK ĞÜŞI");
    EXPECT_EQ(b.bones(), 1234 + 0);
    EXPECT_EQ(b.volume(), 1);
    EXPECT_FALSE(b.introEnabled());
    EXPECT_EQ(b.skinID(), "pix_luna");
    EXPECT_TRUE(b.owns("acc.hat"));
    EXPECT_EQ(b.bedStyle(), 5);
    EXPECT_EQ(b.carrierStyle(), 2);
    EXPECT_EQ(b.roomID(), 3);
    EXPECT_EQ(b.houseStyle(), 1);
    EXPECT_FALSE(b.showHouse());
    EXPECT_EQ(b.houseX(), 640);
    EXPECT_EQ(b.houseY(), 32.75);
    EXPECT_EQ(b.placed(), (QList<PlacedDecor>{shelf, onShelf, onWall}));
    EXPECT_EQ(b.dockDecor(), (QStringList{"yarn1", "condo0"}));
    EXPECT_EQ(b.dockDecorX(), (QMap<QString, double>{{"yarn1", 0.25}, {"condo0", 1.0}}));
    EXPECT_EQ(b.tubStyle(), 2);
    EXPECT_EQ(b.bunnyStyle(), 4);
    EXPECT_FALSE(b.bunnyOn());
    EXPECT_EQ(b.counter("dq.bed0"), 3);
    // Looks for the key and not for its value: a counter of 0 has to survive as an entry, since
    // for a decoration's quantity a stored 0 differs from none.
    EXPECT_TRUE(b.counters().contains("pets"));
    EXPECT_EQ(b.counter("streakNow"), 1);
    EXPECT_FALSE(b.lastDay().isEmpty());
    EXPECT_EQ(b.companionID(), "kitten_grey");
    EXPECT_FALSE(b.notifyOn());
    EXPECT_TRUE(b.calendarOn());
    EXPECT_FALSE(b.weatherOn());
    EXPECT_EQ(b.focusLevel(), 3);
    EXPECT_TRUE(b.backgroundOnly());
    EXPECT_TRUE(b.onboarded());

    // Everything the first reload saved equals what the second one read, and
    // each value kept its kind.
    EXPECT_EQ(a.counters(), b.counters());
    EXPECT_EQ(a.owned(), b.owned());
    EXPECT_EQ(a.claimed(), b.claimed());
    EXPECT_EQ(d2.type(keys::bones), Defaults::Type::Integer);
    // The house was put at x 640, a whole number, and still has to come back as a real. The kind
    // is stored beside the number, so how the number looks does not decide it.
    EXPECT_EQ(d2.type(keys::houseX), Defaults::Type::Real);
    EXPECT_EQ(d2.type(keys::houseY), Defaults::Type::Real);
    EXPECT_EQ(d2.type(keys::intro), Defaults::Type::Bool);
    EXPECT_EQ(d2.type(keys::owned), Defaults::Type::TextList);
    EXPECT_EQ(d2.type(keys::counters), Defaults::Type::Map);
    EXPECT_EQ(d2.type(keys::dockDecorX), Defaults::Type::Map);
    EXPECT_EQ(d2.type(keys::placed), Defaults::Type::Bytes);
    // Goes over all the keys of the first reload, so a kind that drifts is noticed even for keys
    // not named above.
    for (const QString& key : d1.keys())
        EXPECT_EQ(d1.type(key), d2.type(key)) << key.toStdString();
}

namespace {

// A stored defaults file with one unreadable element in every collection.
constexpr const char* kDamagedFile = R"({
  "format": 1,
  "values": {
    "profile.name": {"text": "MIR"},
    "profile.bones": {"int": 40},
    "profile.owned": {"list": ["bed.0", "decor.bed3", 17, "acc.hat"]},
    "profile.claimed": {"list": ["a.pet1", null]},
    "profile.dockDecor": {"list": ["yarn0", {"x": 1}, "condo1"]},
    "profile.dockDecorX": {"map": {"yarn0": 0.5, "condo1": "left", "plantS0": 1}},
    "profile.counters": {"map": {"dq.bed3": 2, "pets": 7, "feeds": "many", "mice": 2.5, "baths": true}},
    "profile.placed": {"bytes": "PLACED"}
  }
})";

} // namespace

TEST(ProfileFile, OneBadElementKeepsEveryGoodOneAndLosesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    // p2 has text for x and p3 a fraction for lvl, so both are dropped. A null gx in p4 counts as
    // no value and the item is kept, which leaves p1 and p4 in their order.
    const QByteArray placed = R"([{"id":"p1","decor":"bed3","x":1,"y":2,"gx":3,"gy":4},)"
                              R"({"id":"p2","decor":"bed3","x":"left","y":2},)"
                              R"({"id":"p3","decor":"shelf0","x":5,"y":6,"lvl":2.5},)"
                              R"({"id":"p4","decor":"yarn0","x":7,"y":8,"gx":null}])";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Bytes are stored as base64, so the damage sits inside the decoded list and the entry
        // itself is still of the right kind.
        file.write(QByteArray(kDamagedFile).replace("PLACED", placed.toBase64()));
    }
    ManualClock clock;
    MemoryLoginItem login;
    // Run on both loads: the first has to pick out the good elements, and the second has to find
    // the same ones in what the first wrote back.
    auto check = [&](const Profile& p) {
        EXPECT_EQ(p.name(), "MIR");
        EXPECT_EQ(p.bones(), 40);
        EXPECT_TRUE(p.owns("decor.bed3"));
        EXPECT_TRUE(p.owns("acc.hat"));
        EXPECT_EQ(p.claimed(), QSet<QString>{"a.pet1"});
        EXPECT_EQ(p.dockDecor(), (QStringList{"yarn0", "condo1"}));
        // The whole number 1 is a fine fraction and reads as 1.0; the text left costs only its own
        // key.
        EXPECT_EQ(p.dockDecorX(), (QMap<QString, double>{{"yarn0", 0.5}, {"plantS0", 1.0}}));
        // Inside the map nothing is converted: 2.5 is dropped and not rounded, although a bones
        // entry of 12.6 is, and true does not become 1.
        EXPECT_EQ(p.counters(), (QMap<QString, qint64>{{"dq.bed3", 2}, {"pets", 7}}));
        // ASSERT leaves just this lambda, which is enough to keep the lines below from indexing
        // past a shorter list.
        ASSERT_EQ(p.placed().size(), 2);
        EXPECT_EQ(p.placed()[0].id, "p1");
        EXPECT_EQ(p.placed()[1].id, "p4");
        EXPECT_FALSE(p.placed()[1].gx.has_value());
    };
    {
        Defaults d(path);
        Profile p(d, clock, login);
        check(p);
        // What could not be read was set aside before the load's save wrote the
        // readable part back.
        EXPECT_EQ(d.bytes(keys::setAsidePrefix + "placed"), placed);
        EXPECT_EQ(d.map(keys::setAsidePrefix + "counters").value("feeds").toString(), "many");
        EXPECT_EQ(d.map(keys::setAsidePrefix + "dockDecorX").value("condo1").toString(), "left");
        // These copies still hold elements that are not text, such as the 17, so they are looked
        // up as undecoded entries and not as text lists.
        EXPECT_FALSE(d.undecodedEntry(keys::setAsidePrefix + "owned").isUndefined());
        EXPECT_FALSE(d.undecodedEntry(keys::setAsidePrefix + "claimed").isUndefined());
        EXPECT_FALSE(d.undecodedEntry(keys::setAsidePrefix + "dockDecor").isUndefined());
        ASSERT_TRUE(d.flush());
    }
    Defaults d(path);
    Profile p(d, clock, login);
    check(p);
    const QJsonObject stored = QJsonDocument::fromJson([&] {
                                   QFile file(path);
                                   return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                               }())
                                   .object()
                                   .value("values")
                                   .toObject();
    // All four elements are in the copy, the 17 included, although only three of them could be
    // read.
    EXPECT_EQ(stored.value(keys::setAsidePrefix + "owned").toObject().value("list").toArray().size(), 4);
    // A second load finds nothing new to set aside.
    EXPECT_FALSE(d.contains(keys::setAsidePrefix + "placed.2"));
}

TEST(ProfileFile, ACollectionOfAnotherKindIsSetAsideNotOverwritten) {
    Fixture f;
    f.defaults.setText(keys::counters, "feeds=3");
    f.defaults.setInteger(keys::placed, 5);
    // The set-aside key for the counters is already taken. The older value has to stay, so the new
    // one goes to the same key with .2 added.
    f.defaults.setText(keys::setAsidePrefix + "counters", "older");
    auto p = f.load();
    EXPECT_TRUE(p->counters().isEmpty());
    EXPECT_TRUE(p->placed().isEmpty());
    EXPECT_EQ(f.defaults.text(keys::setAsidePrefix + "counters"), "older");
    EXPECT_EQ(f.defaults.text(keys::setAsidePrefix + "counters.2"), "feeds=3");
    EXPECT_EQ(f.defaults.integer(keys::setAsidePrefix + "placed"), 5);
    // The unreadable text has been replaced by an empty map of the right kind, which is why it had
    // to be copied first.
    EXPECT_EQ(f.defaults.type(keys::counters), Defaults::Type::Map);
}
