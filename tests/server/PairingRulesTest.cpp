/*
 * Runs the pairing rules against a store in a temporary directory and a clock that the tests move
 * by hand, and checks the statuses and bodies that come back. A request goes from Server::post as
 * compact JSON into PairingRules::handle, which answers with a Reply; the store is read directly
 * where a test must see what was kept. Attempts spent, codes joined and sides that left carry over
 * from one request to the next on the same Server, so the order of calls within a test matters.
 * Time stands still until a test changes `now`, which makes the counts of refused requests exact.
 * The waiting room is also tested alone, with its times passed in.
 */
#include "server/PairingRules.h"
#include "server/PairingStore.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zovaz::pairing;

namespace {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Members are initialised in the order they are declared: the directory before the store whose
// file lies in it, the limits and the store before the rules that take them. The clock captures
// `this`, so a Server must stay where it was built.
struct Server {
    explicit Server(const Limits& l = {}) : limits(l) {}
    QTemporaryDir dir;
    // The rules read this through their clock, so adding to it is how a test lets time pass, and
    // subtracting is how it steps the clock back.
    double now = 1'800'000'000.0;
    Limits limits;
    PairingStore store{dir.filePath(QStringLiteral("p.sqlite")), QStringLiteral("rules-test")};
    // The comma expression opens the store before the rules get hold of it; its result is dropped,
    // so a failed open shows only in the requests that follow.
    PairingRules rules{(store.open(), store), [this] { return now; }, limits};

    Reply post(const QString& action, const QJsonObject& body, const QString& peer = QStringLiteral("10.0.0.1")) {
        return rules.handle(action, json(body), peer);
    }
    // A pairing with both sides joined: {code, secretA, secretB}.
    std::tuple<QString, QString, QString> pair(const QString& peer = QStringLiteral("10.0.0.1")) {
        // The create and the join below both come from `peer` and spend two of its ten attempts,
        // which later counts in RateLimits rely on.
        const Reply c = post(QStringLiteral("create"), {{"name", "Tekir"}, {"skin", "s"}, {"acc", ""}, {"state", "sit"}}, peer);
        const QString code = c.body.value("code").toString();
        const Reply j = post(QStringLiteral("join"), {{"name", "Pamuk"}, {"code", code}}, peer);
        return {code, c.body.value("secret").toString(), j.body.value("secret").toString()};
    }
    QJsonObject side(const QString& code, const QString& slot, const QString& secret) {
        return {{"code", code}, {"slot", slot}, {"secret", secret}};
    }
};

} // namespace

TEST(PairingRules, CreateIssuesACodeOfTheAlphabetAndALongSecret) {
    Server s;
    const Reply r = s.post("create", {{"name", "Tekir"}});
    ASSERT_EQ(r.status, 200);
    const QString code = r.body.value("code").toString();
    EXPECT_TRUE(PairingRules::isValidCode(code)) << code.toStdString();
    EXPECT_GE(r.body.value("secret").toString().size(), 43);
    // Only the hash is stored.
    const auto sides = s.store.sides(code);
    ASSERT_TRUE(sides && sides->size() == 1);
    // The secret itself appears only in the reply. The store must hold exactly what hashSecret
    // makes of it, and the next check rules out that this is the plain text.
    EXPECT_EQ(sides->at(0).secretHash, PairingRules::hashSecret(r.body.value("secret").toString()));
    EXPECT_NE(sides->at(0).secretHash, r.body.value("secret").toString().toUtf8());
}

// The cases run in order on one pairing: "joined" has to come before "already joined", because it
// is the first join that makes the second a conflict.
TEST(PairingRules, JoinStatuses) {
    Server s;
    const QString code = s.post("create", {}).body.value("code").toString();
    struct Case {
        const char* name;
        QJsonValue code;
        int status;
    } cases[] = {
        {"malformed: 7 characters", code.left(7), 400},
        {"malformed: lower case", code.toLower(), 400},
        {"malformed: not a string", 12345678, 400},
        {"no such code", QStringLiteral("ZZZZ2222"), 404},
        {"joined", code, 200},
        {"already joined", code, 409},
    };
    for (const Case& c : cases) {
        // The expected status forms the end of the peer, so at most the three malformed cases
        // share an allowance and none can run into 429.
        const Reply r = s.post("join", {{"code", c.code}, {"name", "Pamuk"}}, QStringLiteral("10.0.0.%1").arg(c.status));
        EXPECT_EQ(r.status, c.status) << c.name;
        // A refused join must not carry a secret, so the key is looked for in every reply and not
        // just in the successful one.
        EXPECT_EQ(r.body.contains("secret"), c.status == 200) << c.name;
    }
}

TEST(PairingRules, SyncStatusesAndTheCodeAloneAuthorisesNothing) {
    Server s;
    auto [code, a, b] = s.pair();
    struct Case {
        const char* name;
        QJsonObject body;
        int status;
    } cases[] = {
        {"side A", s.side(code, "A", a), 200},
        {"side B", s.side(code, "B", b), 200},
        {"code without secret", {{"code", code}, {"slot", "A"}}, 400},
        {"empty secret", s.side(code, "A", ""), 400},
        {"B's secret on slot A", s.side(code, "A", b), 401},
        {"wrong secret", s.side(code, "A", a + "x"), 401},
        {"bad slot", s.side(code, "C", a), 400},
        {"no such code", s.side("ZZZZ2222", "A", a), 404},
        {"seq with a fraction", QJsonObject{{"code", code}, {"slot", "A"}, {"secret", a}, {"seq", 3.5}}, 400},
        {"negative seq", QJsonObject{{"code", code}, {"slot", "A"}, {"secret", a}, {"seq", -1}}, 400},
        {"name too long", QJsonObject{{"code", code}, {"slot", "A"}, {"secret", a}, {"name", QString(65, 'x')}}, 400},
        {"gift of another type", QJsonObject{{"code", code}, {"slot", "A"}, {"secret", a}, {"gift", 1}}, 400},
    };
    int peer = 0;
    for (const Case& c : cases) {
        const Reply r = s.post("sync", c.body, QStringLiteral("10.1.0.%1").arg(++peer));
        EXPECT_EQ(r.status, c.status) << c.name;
    }
    // These go to handle directly because post can only send a well-formed object: here come an
    // array, a body cut short, one that is too long and an action that does not exist.
    EXPECT_EQ(s.rules.handle("sync", "[1]", "10.2.0.1").status, 400);
    EXPECT_EQ(s.rules.handle("sync", "{", "10.2.0.1").status, 400);
    // Spaces alone are no JSON either, so 413 instead of 400 shows that the length is judged
    // before the text is parsed.
    EXPECT_EQ(s.rules.handle("sync", QByteArray(4096, ' '), "10.2.0.1").status, 413);
    EXPECT_EQ(s.rules.handle("other", "{}", "10.2.0.1").status, 404);
    // A leave with the code alone changes nothing.
    EXPECT_EQ(s.post("leave", {{"code", code}, {"slot", "A"}}).status, 400);
    // A real secret of this very pairing is still wrong for the other slot, so one partner cannot
    // make the other leave.
    EXPECT_EQ(s.post("leave", s.side(code, "A", b)).status, 401);
    // Had either leave above taken effect, side A's secret would no longer be good and this would
    // not be 200.
    EXPECT_EQ(s.post("sync", s.side(code, "A", a)).status, 200);
}

TEST(PairingRules, SyncEchoesThePartnersLatestWithAnAgeNeverNegative) {
    Server s;
    auto [code, a, b] = s.pair();
    QJsonObject fromB = s.side(code, "B", b);
    fromB.insert("name", "Pamuk");
    fromB.insert("state", "sleep");
    fromB.insert("gift", "fish");
    fromB.insert("seq", 3);
    ASSERT_EQ(s.post("sync", fromB).status, 200);

    // B was last seen at 1,800,000,000, so the age is 12.5 s. Both times and their difference are
    // exact as doubles.
    s.now += 12.5;
    Reply r = s.post("sync", s.side(code, "A", a));
    ASSERT_EQ(r.status, 200);
    const QJsonObject p = r.body.value("partner").toObject();
    EXPECT_DOUBLE_EQ(p.value("age").toDouble(), 12.5);
    EXPECT_EQ(p.value("name").toString(), "Pamuk");
    EXPECT_EQ(p.value("state").toString(), "sleep");
    EXPECT_EQ(p.value("gift").toString(), "fish");
    EXPECT_EQ(p.value("seq").toInteger(), 3);

    // The server's clock stepped back: the partner is seen now, not in the future.
    s.now -= 100;
    // The clock now stands 87.5 s before B's last sync (12.5 - 100). The age is held at 0 instead
    // of going to -87.5.
    r = s.post("sync", s.side(code, "A", a));
    EXPECT_EQ(r.body.value("partner").toObject().value("age").toDouble(), 0.0);
}

TEST(PairingRules, LeavingLeavesThePartnerAloneThenEndsThePairing) {
    Server s;
    // Unjoined: a leave removes the code.
    const Reply c = s.post("create", {});
    const QString lone = c.body.value("code").toString();
    // An empty body, with no partner key at all, is how a side learns that nobody has joined yet.
    EXPECT_EQ(s.post("sync", s.side(lone, "A", c.body.value("secret").toString())).body, QJsonObject{});
    EXPECT_EQ(s.post("leave", s.side(lone, "A", c.body.value("secret").toString())).status, 200);
    EXPECT_EQ(s.post("join", {{"code", lone}}).status, 404);

    // Joined: B leaves; A sees no partner; B's secret is revoked; the code stays closed.
    auto [code, a, b] = s.pair();
    EXPECT_TRUE(s.post("sync", s.side(code, "A", a)).body.contains("partner"));
    EXPECT_EQ(s.post("leave", s.side(code, "B", b)).status, 200);
    const Reply afterLeave = s.post("sync", s.side(code, "A", a));
    EXPECT_EQ(afterLeave.status, 200);
    EXPECT_FALSE(afterLeave.body.contains("partner"));
    EXPECT_EQ(s.post("sync", s.side(code, "B", b)).status, 401);
    // B's place is not given out again: the code answers 409 as for a full pairing, though only A
    // is left in it. The fresh address keeps this join clear of the attempts spent above.
    EXPECT_EQ(s.post("join", {{"code", code}}, "10.9.9.9").status, 409);
    // A leaves too: the pairing is gone.
    EXPECT_EQ(s.post("leave", s.side(code, "A", a)).status, 200);
    // The same secret that worked a moment ago now gets 404 and not 401, because with both sides
    // gone there is no pairing left to check it against.
    EXPECT_EQ(s.post("sync", s.side(code, "A", a)).status, 404);
}

TEST(PairingRules, RateLimits) {
    Server s;
    // Joins (and creates) per address: a burst of 10, then one per 6 s.
    int limited = 0;
    for (int i = 0; i < 12; ++i)
        limited += s.post("join", {{"code", "ZZZZ2222"}}, "10.3.0.1").status == 429;
    // The clock does not move in the loop, so nothing comes back meanwhile: the first 10 joins are
    // answered 404 and the last 2 get 429.
    EXPECT_EQ(limited, 2);
    EXPECT_EQ(s.post("join", {{"code", "ZZZZ2222"}}, "10.3.0.2").status, 404) << "another address";
    s.now += 6;
    EXPECT_EQ(s.post("join", {{"code", "ZZZZ2222"}}, "10.3.0.1").status, 404);

    // Guessed credentials spend the same attempts; once spent, guesses wait.
    auto [code, a, b] = s.pair("10.4.0.1");
    // Pairing took two of this address's ten attempts, one for the create and one for the join.
    // That leaves 8 guesses answered with 401 before the ninth is told to wait.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.post("sync", s.side(code, "A", "guess"), "10.4.0.1").status, 401);
    EXPECT_EQ(s.post("sync", s.side(code, "A", "guess"), "10.4.0.1").status, 429);

    // Syncs of one side: a burst of 10, then one per 2 s, whatever the address.
    limited = 0;
    // Each sync comes from another address, so no address's allowance can be what refuses them.
    // The count is kept for the side: 10 pass and 2 do not.
    for (int i = 0; i < 12; ++i)
        limited += s.post("sync", s.side(code, "B", b), QStringLiteral("10.5.0.%1").arg(i)).status == 429;
    EXPECT_EQ(limited, 2);
    s.now += 2;
    EXPECT_EQ(s.post("sync", s.side(code, "B", b), "10.5.1.1").status, 200);
}

// One server serves the whole table, so what the cases spend adds up: 20 + 20 + 20 + 30 = 90
// answered joins, which must stay within the bound on guesses from everyone.
TEST(PairingRules, AttemptsFromTakingTurnsWithAddressesCountForTheirNetwork) {
    Server s;
    struct Case {
        const char* name;
        QString (*peer)(int i);
        // A network has 20 attempts however many addresses it uses, so 30 joins from one network
        // leave 10 refused. Each address asks once and stays far below its own 10.
        int limited; // of 30 joins, one from each address
    } cases[] = {
        {"IPv4 /24", [](int i) { return QStringLiteral("10.8.0.%1").arg(i + 1); }, 10},
        {"IPv4 mapped into IPv6", [](int i) { return QStringLiteral("::ffff:10.9.0.%1").arg(i + 1); }, 10},
        {"IPv6 /64", [](int i) { return QStringLiteral("2001:db8:0:7:%1::1").arg(i + 1, 0, 16); }, 10},
        {"a network each", [](int i) { return QStringLiteral("10.10.%1.1").arg(i); }, 0},
    };
    for (const Case& c : cases) {
        int limited = 0;
        for (int i = 0; i < 30; ++i)
            limited += s.post("join", {{"code", "ZZZZ2222"}}, c.peer(i)).status == 429;
        EXPECT_EQ(limited, c.limited) << c.name;
    }
    // The network's share comes back at its own pace.
    s.now += 2;
    // Neither address has asked before, so only the network's allowance can tell them apart: two
    // seconds brought back one attempt, the first takes it and the second is refused.
    EXPECT_EQ(s.post("join", {{"code", "ZZZZ2222"}}, "10.8.0.200").status, 404);
    EXPECT_EQ(s.post("join", {{"code", "ZZZZ2222"}}, "10.8.0.201").status, 429);

    EXPECT_EQ(clientNetwork("127.0.3.7"), "127.0.3.0/24");
    // An IPv4 address written in IPv6 form must land in the same /24 as its plain form, or a
    // client could have two allowances.
    EXPECT_EQ(clientNetwork("::ffff:127.0.3.7"), "127.0.3.0/24");
    EXPECT_EQ(clientNetwork("2001:db8:1:2:aaaa::1"), "2001:db8:1:2::/64");
    // Text that is no address stands for itself, so such a peer still has something to be counted
    // under.
    EXPECT_EQ(clientNetwork("a proxy"), "a proxy");
    EXPECT_EQ(clientAddress(QHostAddress("::ffff:10.1.2.3")), "10.1.2.3");
    EXPECT_EQ(clientAddress(QHostAddress("2001:db8::1")), "2001:db8::1");
}

TEST(PairingRules, TheRightCredentialGoesThroughWhateverWasGuessed) {
    // However the bounds on guesses were spent, a side's own credential still
    // syncs and leaves; a wrong one, or a code that is not there, waits and
    // tells nothing.
    struct Case {
        const char* name;
        // A plain function pointer, so the guesses capture nothing and get the server and the code
        // of their own round.
        void (*guess)(Server& s, const QString& code); // spends a bound
    } cases[] = {
        {"its own address guessed",
         [](Server& s, const QString& code) {
             for (int i = 0; i < 10; ++i)
                 s.post("sync", s.side(code, "A", "guess"), "10.4.0.1");
         }},
        {"its network guessed",
         [](Server& s, const QString& code) {
             for (int i = 0; i < 20; ++i)
                 s.post("sync", s.side(code, "A", "guess"), QStringLiteral("10.4.0.%1").arg(100 + i));
         }},
        {"everyone guessed",
         [](Server& s, const QString&) {
             for (int i = 0; i < 200; ++i)
                 s.post("join", {{"code", "ZZZZ2222"}}, QStringLiteral("10.%1.%2.1").arg(100 + i / 200).arg(i % 200));
         }},
    };
    for (const Case& c : cases) {
        // A new server for each case, since a bound spent by one would otherwise still be spent in
        // the next.
        Server s;
        auto [code, a, b] = s.pair("10.4.0.1");
        c.guess(s, code);
        EXPECT_EQ(s.post("sync", s.side(code, "A", "guess"), "10.4.0.1").status, 429) << c.name;
        // With attempts left this would be 404. Getting the same 429 as a wrong secret keeps a
        // guesser from learning which codes exist.
        EXPECT_EQ(s.post("sync", s.side("ZZZZ2222", "A", a), "10.4.0.1").status, 429) << c.name;
        EXPECT_EQ(s.post("sync", s.side(code, "A", a), "10.4.0.1").status, 200) << c.name;
        EXPECT_EQ(s.post("leave", s.side(code, "B", b), "10.4.0.1").status, 200) << c.name;
        // The status of the leave alone would not prove that it was carried out, so A syncs once
        // more to see its partner gone.
        const Reply after = s.post("sync", s.side(code, "A", a), "10.4.0.1");
        EXPECT_EQ(after.status, 200) << c.name;
        EXPECT_FALSE(after.body.contains("partner")) << c.name << ": the leave took";
    }
}

TEST(PairingRules, WrongGuessesFromEverywhereHaveABoundThatNetworksDoNotMultiply) {
    // A guesser past the shared bound moves from network to network after
    // every two guesses; meanwhile two people pair from networks of their own,
    // trying again every 15 s while told to wait: one with the right code, one
    // with a typo first. The shared bound is made small (one a second) so that
    // what the crowd of networks gets shows at a modest pace.
    struct Case {
        const char* name;
        QString (*peer)(int i); // of the i-th guess
    } cases[] = {
        {"a new /24 every two guesses", [](int i) { return QStringLiteral("10.%1.%2.7").arg(i / 2 / 256).arg(i / 2 % 256); }},
        {"25 /24s in turn, each back every 5 s", [](int i) { return QStringLiteral("10.200.%1.7").arg(i / 2 % 25); }},
        {"a new /48 every two guesses", [](int i) { return QStringLiteral("2001:db8:%1::7").arg(i / 2, 0, 16); }},
        {"a new /64 every two guesses, all in one /48", [](int i) { return QStringLiteral("2001:db8:7:%1::7").arg(i / 2, 0, 16); }},
    };
    for (const Case& c : cases) {
        Limits limits;
        limits.guessBurst = 20;
        limits.guessEvery = 1;
        Server s(limits);
        constexpr double perSecond = 10;
        constexpr double seconds = 300;
        const double start = s.now;
        const QString right = s.post("create", {{"name", "Tekir"}}, "192.0.2.1").body.value("code").toString();
        const QString other = s.post("create", {{"name", "Tekir"}}, "192.0.2.2").body.value("code").toString();
        // The people start once the shared bound is spent.
        const double arrive = start + 60;
        std::optional<double> rightAt, typoAt, afterTypoAt;
        double nextTry = arrive;
        int answered = 0;
        for (int i = 0; i < int(seconds * perSecond); ++i) {
            // Computed from the start each time and not added up, so that rounding does not gather
            // over 3000 steps of 0.1 s.
            s.now = start + i / perSecond;
            answered += s.post("join", {{"code", "ZZZZ2222"}}, c.peer(i)).status != 429;
            // The people ask only in the steps where their 15 s are up; in the others the crowd
            // guesses alone.
            if (s.now < nextTry)
                continue;
            nextTry += 15;
            if (!rightAt && s.post("join", {{"code", right}}, "198.51.100.7").status == 200)
                rightAt = s.now;
            // The person with the typo goes on to the right code only after being told 404. That
            // takes a later turn, so at least 15 s lie between the two.
            if (!typoAt) {
                const int typo = s.post("join", {{"code", "ZZZZ3333"}}, "203.0.113.9").status;
                ASSERT_TRUE(typo == 429 || typo == 404) << c.name;
                if (typo == 404)
                    typoAt = s.now;
            } else if (!afterTypoAt && s.post("join", {{"code", other}}, "203.0.113.9").status == 200) {
                afterTypoAt = s.now;
            }
        }
        // With the limits set above the shared part is 20 + 300 / 1 = 320 answers, to which the
        // crowd's own burst and pace are added. The guesser asks 3000 times, so the bound has to
        // hold most of them back.
        const double bound = limits.guessBurst + seconds / limits.guessEvery + limits.crowdBurst + seconds / limits.crowdEvery + 1;
        EXPECT_LE(answered, bound) << c.name;
        // Has to abort the test when either is empty, because the next lines read the values.
        ASSERT_TRUE(rightAt && afterTypoAt) << c.name;
        // Trying every 15 s, the right code has to get in by the fifth try at the latest; the typo
        // and the code after it have until the ninth.
        EXPECT_LE(*rightAt - arrive, 60) << c.name;
        EXPECT_LE(*afterTypoAt - arrive, 120) << c.name;

        // The bound is a pace, not a lock: once the guessing stops, wrong
        // codes are answered as such again.
        s.now += limits.guessBurst * limits.guessEvery;
        EXPECT_EQ(s.post("join", {{"code", "ZZZZ2222"}}, "172.16.5.5").status, 404) << c.name;
    }
}

TEST(PairingRules, TheWaitingRoomLetsInWhoWaitedAndForgetsWithinItsBound) {
    // A wait of 20 s with at most 4 attempts in it.
    struct Case {
        const char* name;
        // Four tries at 0, 5, 10 and 15 are within the limit, so the one at 20 gets in. Five at 0,
        // 4, 8, 12 and 16 are over it, and then neither 20 nor 60 does.
        QList<double> attempts; // seconds after the first
        bool admitted;          // at the last
    } cases[] = {
        {"at once", {0}, false},
        {"too soon", {0, 19.5}, false},
        {"after the wait", {0, 20}, true},
        {"tried again meanwhile", {0, 5, 10, 15, 20}, true},
        {"tried too often meanwhile", {0, 4, 8, 12, 16, 20, 60}, false},
        {"two at a time, back every 5 s", {0, 0, 5, 5, 10, 10, 15, 15, 20, 20}, false},
        {"kept across generations by asking", {0, 50, 100, 150}, true},
        {"forgotten after two silent generations", {0, 130}, false},
    };
    for (const Case& c : cases) {
        WaitingRoom room(20, 4, 1000, 60);
        bool admitted = false;
        // Only the answer to the last attempt is kept, so a case says nothing about the ones
        // before it. The times start at 1000 so that a room need not begin at zero.
        for (double at : c.attempts)
            admitted = room.admit(42, 1000 + at);
        EXPECT_EQ(admitted, c.admitted) << c.name;
    }

    // Ever new networks never hold more than two generations' worth, and one
    // that keeps asking is kept meanwhile.
    WaitingRoom room(20, 4, 1000, 60);
    room.admit(42, 0);
    for (int i = 0; i < 10'000; ++i) {
        // A hundred new networks a second fill a generation of 1000 in 10 s, long before its 60 s
        // are over, so here it is the count that turns generations.
        room.admit(quint64(1'000'000 + i), i / 100.0);
        if (i % 1000 == 999)
            room.admit(42, i / 100.0);
        EXPECT_LE(room.size(), 2000);
    }
    EXPECT_TRUE(room.admit(42, 100));
}

TEST(PairingRules, UnjoinedCodesAndIdlePairingsExpire) {
    Server s;
    const QString unjoined = s.post("create", {}).body.value("code").toString();
    auto [code, a, b] = s.pair("10.6.0.1");
    // One second past the life of an unjoined code. The sweep has to remove that one and leave the
    // pairing, which is just as old.
    s.now += s.rules.limits().unjoinedTtl + 1;
    s.rules.sweep();
    EXPECT_EQ(s.post("join", {{"code", unjoined}}, "10.6.0.2").status, 404);
    EXPECT_EQ(s.post("sync", s.side(code, "A", a), "10.6.0.3").status, 200) << "joined pairings stay";
    // Counted from A's sync just above. Since the pairing was made more than idleTtl has passed,
    // so without that sync it would be swept here.
    s.now += s.rules.limits().idleTtl - 1;
    s.rules.sweep();
    EXPECT_EQ(s.post("sync", s.side(code, "B", b), "10.6.0.3").status, 200) << "A's sync kept it alive";
    s.now += s.rules.limits().idleTtl + 1;
    s.rules.sweep();
    EXPECT_EQ(s.post("sync", s.side(code, "B", b), "10.6.0.4").status, 404);
    // Looks at the store itself: the expired pairings are removed, not merely refused.
    EXPECT_EQ(s.store.countCodes(), 0);
}

TEST(PairingRules, SameBytesComparesWholeStrings) {
    EXPECT_TRUE(PairingRules::sameBytes("abc", "abc"));
    EXPECT_FALSE(PairingRules::sameBytes("abc", "abd"));
    // Agreeing up to the end of the shorter text is not enough; the lengths must match too.
    EXPECT_FALSE(PairingRules::sameBytes("abc", "ab"));
    EXPECT_FALSE(PairingRules::sameBytes("", "a"));
}
