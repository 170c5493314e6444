/*
 * Checks a typed key-value store kept in one JSON file, by storing values or planting files in a
 * temporary folder and then reading them back. A Defaults loads its file when it is constructed,
 * answers reads from memory, and writes changes at the next turn of the event loop, on flush() or
 * when it is destroyed. So the tests end a scope, call processEvents() or flush before they look
 * at the disk, and open a second Defaults to see what was really saved. Trouble met while loading
 * is found in problems(), and a save that fails later is told by the problemFound signal.
 */
#include "platform/core/Defaults.h"

#include "platform/core/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// Each test gets an empty folder of its own, removed with the fixture. The file lies one folder
// further down, and that folder does not exist at first: a test that plants a file makes it with
// mkpath, the others leave that to the store.
class DefaultsFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("zovaz/defaults.json")); }
};

} // namespace

// The end of the inner scope plays the restart: the first Defaults is destroyed and saves, and the
// second one knows only what the file holds.
TEST_F(DefaultsFile, EveryTypeSurvivesARestart) {
    {
        Defaults d(path());
        d.setBool(QStringLiteral("b"), true);
        d.setInteger(QStringLiteral("i"), 42);
        // This is 2^53 + 1, the first whole number a double cannot hold. Read through a double it
        // would come back as 9007199254740992, so the check below fails unless integers stay
        // integers all the way.
        d.setInteger(QStringLiteral("big"), 9007199254740993LL);
        d.setReal(QStringLiteral("r"), 50.0); // a whole real must stay a real
        // JSON has no number for NaN, so the store needs another form for it. It is read back with
        // isnan because NaN does not equal itself.
        d.setReal(QStringLiteral("nan"), std::nan(""));
        d.setText(QStringLiteral("t"), QStringLiteral("ZOVAZ ğüşıöç 🐱"));
        // The length is given because the first byte is zero, where a C string would end. The byte
        // 0xff is not valid UTF-8 either, so these bytes could not pass through the file as plain
        // text.
        d.setBytes(QStringLiteral("y"), QByteArray("\0\x01\xff", 3));
        d.setTextList(QStringLiteral("l"), {QStringLiteral("bed.0"), QStringLiteral("carrier.0")});
        d.setMap(QStringLiteral("m"), {{QStringLiteral("feeds"), 3}});
    }
    Defaults d(path());
    EXPECT_EQ(d.type(QStringLiteral("b")), Defaults::Type::Bool);
    EXPECT_TRUE(d.boolValue(QStringLiteral("b")));
    EXPECT_EQ(d.type(QStringLiteral("i")), Defaults::Type::Integer);
    EXPECT_EQ(d.integer(QStringLiteral("i")), 42);
    EXPECT_EQ(d.integer(QStringLiteral("big")), 9007199254740993LL);
    EXPECT_EQ(d.type(QStringLiteral("r")), Defaults::Type::Real);
    EXPECT_DOUBLE_EQ(d.real(QStringLiteral("r")), 50.0);
    EXPECT_TRUE(std::isnan(d.real(QStringLiteral("nan"))));
    EXPECT_EQ(d.text(QStringLiteral("t")), QStringLiteral("ZOVAZ ğüşıöç 🐱"));
    EXPECT_EQ(d.bytes(QStringLiteral("y")), QByteArray("\0\x01\xff", 3));
    EXPECT_EQ(d.textList(QStringLiteral("l")), (QStringList{QStringLiteral("bed.0"), QStringLiteral("carrier.0")}));
    EXPECT_EQ(d.map(QStringLiteral("m")).value(QStringLiteral("feeds")).toInt(), 3);
}

TEST(Defaults, ReadsConvertBetweenNumbersAndFallBackOtherwise) {
    Defaults d;
    d.setReal(QStringLiteral("r"), 7.9);
    d.setInteger(QStringLiteral("i"), 3);
    d.setText(QStringLiteral("t"), QStringLiteral("12"));
    // The fraction is dropped, not rounded: 7.9 gives 7.
    EXPECT_EQ(d.integer(QStringLiteral("r")), 7);
    EXPECT_DOUBLE_EQ(d.real(QStringLiteral("i")), 3.0);
    EXPECT_TRUE(d.boolValue(QStringLiteral("i")));
    // Text is not parsed as a number, even when it reads like one, so "12" gives the fallback. The
    // other way round, the integer 3 is not turned into text further down.
    EXPECT_EQ(d.integer(QStringLiteral("t"), -1), -1);
    EXPECT_EQ(d.integer(QStringLiteral("missing"), 5), 5);
    EXPECT_EQ(d.text(QStringLiteral("i"), QStringLiteral("x")), QStringLiteral("x"));
    d.remove(QStringLiteral("i"));
    EXPECT_FALSE(d.contains(QStringLiteral("i")));
}

// The planted text breaks off inside its values, so no entry is read from it and the store starts
// empty. The file's bytes must survive under setAsidePath(), because the next save puts a new file
// at path().
TEST_F(DefaultsFile, AnUnreadableFileIsSetAsideNotOverwritten) {
    QDir().mkpath(dir.filePath(QStringLiteral("zovaz")));
    writeAll(path(), "{ \"format\": 1, \"values\": { truncated");
    Defaults d(path());
    EXPECT_TRUE(d.keys().isEmpty());
    ASSERT_FALSE(d.setAsidePath().isEmpty());
    EXPECT_EQ(readAll(d.setAsidePath()), QByteArray("{ \"format\": 1, \"values\": { truncated"));
    d.setInteger(QStringLiteral("i"), 1);
    EXPECT_TRUE(d.flush());
    EXPECT_TRUE(QFile::exists(d.setAsidePath()));
}

// An entry is an object whose key names its type. One entry here has a known type with a value
// that does not fit, another a type the store does not know. Both read as absent, yet both must
// still be in the file after a save.
TEST_F(DefaultsFile, ABadEntryCostsNothingElseAndIsKept) {
    QDir().mkpath(dir.filePath(QStringLiteral("zovaz")));
    writeAll(path(), R"({"format":1,"values":{
        "good": {"int": 5},
        "wrongType": {"int": "five"},
        "unknown": {"colour": "red"},
        "alsoGood": {"text": "ok"}}})");
    {
        Defaults d(path());
        EXPECT_EQ(d.integer(QStringLiteral("good")), 5);
        EXPECT_EQ(d.text(QStringLiteral("alsoGood")), QStringLiteral("ok"));
        EXPECT_FALSE(d.contains(QStringLiteral("wrongType")));
        // Without a change nothing would be saved, and the checks below would only find the text
        // planted above.
        d.setInteger(QStringLiteral("good"), 6);
    }
    // Parsed here directly, since a Defaults would not hand out the two bad entries as ordinary
    // values.
    const auto values = QJsonDocument::fromJson(readAll(path())).object().value(QStringLiteral("values")).toObject();
    EXPECT_EQ(values.value(QStringLiteral("good")).toObject().value(QStringLiteral("int")).toInt(), 6);
    EXPECT_EQ(values.value(QStringLiteral("wrongType")).toObject().value(QStringLiteral("int")).toString(), QStringLiteral("five"));
    EXPECT_EQ(values.value(QStringLiteral("unknown")).toObject().value(QStringLiteral("colour")).toString(), QStringLiteral("red"));
}

TEST_F(DefaultsFile, ANumberBeyondADoubleCostsOnlyItsOwnEntry) {
    // Valid JSON that Qt's parser refuses as a whole: every other entry reads,
    // and the entries holding such a number are kept, its digits with them.
    QDir().mkpath(dir.filePath(QStringLiteral("zovaz")));
    // The largest double is about 1.8e308, so 1e309, -1E+400 and 1e999 are out of range. The same
    // digits also stand inside texts, one of them with an escaped quote, so telling numbers from
    // text means following where each string begins and ends. The 1e-5 has an exponent too but is
    // in range and must read normally.
    writeAll(path(), R"({"format":1,"values":{
        "good": {"int": 5},
        "big": {"int": 1e309},
        "small": {"real": -1E+400},
        "list": {"list": ["1e309 \" in a text", 1e999]},
        "text": {"text": "1e309"},
        "tiny": {"real": 1e-5},
        "alsoGood": {"text": "ok"}}})");
    {
        Defaults d(path());
        EXPECT_TRUE(d.problems().isEmpty());
        EXPECT_EQ(d.integer(QStringLiteral("good")), 5);
        EXPECT_EQ(d.text(QStringLiteral("alsoGood")), QStringLiteral("ok"));
        EXPECT_EQ(d.text(QStringLiteral("text")), QStringLiteral("1e309"));
        EXPECT_EQ(d.real(QStringLiteral("tiny")), 1e-5);
        // In memory such a number becomes an object holding its digits as text, spelled as in the
        // file: -1E+400 keeps its capital E and its plus sign. In the list only the number is
        // replaced, not the text before it.
        const struct {
            const char* key;
            QJsonObject entry;
        } kept[] = {
            {"big", {{"int", QJsonObject{{"numberOutOfRange", "1e309"}}}}},
            {"small", {{"real", QJsonObject{{"numberOutOfRange", "-1E+400"}}}}},
            {"list", {{"list", QJsonArray{"1e309 \" in a text", QJsonObject{{"numberOutOfRange", "1e999"}}}}}},
        };
        for (const auto& k : kept) {
            EXPECT_FALSE(d.contains(QString::fromLatin1(k.key))) << k.key;
            EXPECT_EQ(d.undecodedEntry(QString::fromLatin1(k.key)), k.entry) << k.key;
        }
        d.setInteger(QStringLiteral("good"), 6);
    }
    // The saved file must be one that Qt can parse. A bare 1e309 written back would make fromJson
    // fail and leave no entries instead of seven.
    const auto values = QJsonDocument::fromJson(readAll(path())).object().value(QStringLiteral("values")).toObject();
    EXPECT_EQ(values.size(), 7);
    EXPECT_EQ(values.value(QStringLiteral("good")).toObject().value(QStringLiteral("int")).toInt(), 6);

    // A number that is no JSON at all still makes the text unreadable.
    writeAll(path(), R"({"format":1,"values":{"good": {"int": 5}, "bad": {"int": 1.2.3e309}}})");
    // With two decimal points 1.2.3e309 is not a number in JSON, so the good entry beside it is
    // not read either and the whole file is set aside.
    Defaults d(path());
    EXPECT_EQ(d.problems(), QList<Defaults::Problem>{Defaults::Problem::setAside});
    EXPECT_FALSE(d.contains(QStringLiteral("good")));
}

TEST_F(DefaultsFile, AnEntryIsCopiedAsStoredEvenWhenItCannotBeDecoded) {
    QDir().mkpath(dir.filePath(QStringLiteral("zovaz")));
    writeAll(path(), R"({"format":1,"values":{
        "list": {"list": ["a", 5]},
        "real": {"real": 2.5}}})");
    {
        Defaults d(path());
        // The 5 keeps this from being a list of texts, so the entry is handed out raw with both
        // elements. An entry that decodes, like "real", gives undefined here.
        EXPECT_EQ(d.undecodedEntry(QStringLiteral("list")).toObject().value(QStringLiteral("list")).toArray().size(), 2);
        EXPECT_TRUE(d.undecodedEntry(QStringLiteral("real")).isUndefined());
        // The copies come before the original is written over below. In the other order
        // "list.copy" would hold the new list and the 5 would be lost.
        EXPECT_TRUE(d.copyEntry(QStringLiteral("list"), QStringLiteral("list.copy")));
        EXPECT_TRUE(d.copyEntry(QStringLiteral("real"), QStringLiteral("real.copy")));
        EXPECT_FALSE(d.copyEntry(QStringLiteral("absent"), QStringLiteral("absent.copy")));
        EXPECT_FALSE(d.contains(QStringLiteral("absent.copy")));
        d.setTextList(QStringLiteral("list"), {QStringLiteral("a")}); // the original is written over
    }
    Defaults d(path());
    EXPECT_EQ(d.textList(QStringLiteral("list")), QStringList{QStringLiteral("a")});
    EXPECT_EQ(d.undecodedEntry(QStringLiteral("list.copy")).toObject().value(QStringLiteral("list")).toArray(),
              (QJsonArray{QStringLiteral("a"), 5}));
    EXPECT_EQ(d.type(QStringLiteral("real.copy")), Defaults::Type::Real);
    EXPECT_EQ(d.real(QStringLiteral("real.copy")), 2.5);
}

TEST_F(DefaultsFile, WritesAreCoalescedAndReachTheDiskAtTheNextTurnOrAtQuit) {
    auto d = std::make_unique<Defaults>(path());
    for (int i = 0; i < 100; ++i)
        d->setInteger(QStringLiteral("n"), i);
    // The store answers from memory, while the hundred changes wait for one write at the next
    // turn.
    EXPECT_EQ(d->integer(QStringLiteral("n")), 99); // visible at once
    EXPECT_FALSE(QFile::exists(path()));            // but not written yet
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(path()));
    // A second Defaults is needed here, as d would give 99 whether or not it had been saved.
    EXPECT_EQ(Defaults(path()).integer(QStringLiteral("n")), 99);

    d->setInteger(QStringLiteral("n"), 100);
    d.reset(); // quitting flushes what is pending
    EXPECT_EQ(Defaults(path()).integer(QStringLiteral("n")), 100);
}

TEST_F(DefaultsFile, AFileThatCannotBeReadIsLeftAloneAndTheUserIsTold) {
    QDir().mkpath(dir.filePath(QStringLiteral("zovaz")));
    // A FIFO (with no writer a blocking open would never return), a folder,
    // a link to a device and a link to nothing.
    const auto plant = [&](int which) {
        // Clears what the round before left: remove() takes a FIFO or a link, removeRecursively()
        // a folder. A link goes first, so the recursive removal does not meet one that leads
        // elsewhere.
        QFile::remove(path());
        QDir(path()).removeRecursively();
        const QByteArray native = QFile::encodeName(path());
        switch (which) {
        case 0: ASSERT_EQ(::mkfifo(native.constData(), 0600), 0); break;
        case 1: ASSERT_TRUE(QDir().mkpath(path())); break;
        case 2: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path())); break;
        case 3: ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), path())); break;
        }
    };
    for (int which = 0; which < 4; ++which) {
        plant(which);
        const QFileInfo before(path());
        Defaults d(path());
        QList<Defaults::Problem> heard;
        // The file was already tried in the constructor, before anyone could listen, so that
        // problem shows only in problems(). The signal must stay silent although the change below
        // cannot be saved.
        QObject::connect(&d, &Defaults::problemFound, [&](Defaults::Problem p) { heard << p; });
        EXPECT_EQ(d.problems(), QList<Defaults::Problem>{Defaults::Problem::notRead}) << which;
        EXPECT_FALSE(d.writable()) << which;
        d.setInteger(QStringLiteral("n"), 1);
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.flush()) << which;      // a failure, not a success
        EXPECT_TRUE(heard.isEmpty()) << which; // told once, at load
        const QFileInfo after(path());
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << which;
        EXPECT_EQ(after.isDir(), before.isDir()) << which;
        // A write through the dangling link would have created its target.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("gone")))) << which;
    }
    // The link led to the real device, which must still be a character device and not a plain file
    // put in its place.
    struct stat st {};
    ASSERT_EQ(::stat("/dev/zero", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(DefaultsFile, AFailedSaveIsToldOnceAndTriedAgainAtTheNextChange) {
    // A plain file where the folder should be: nothing can be saved.
    writeAll(dir.filePath(QStringLiteral("zovaz")), "in the way");
    Defaults d(path());
    EXPECT_TRUE(d.problems().isEmpty());
    int told = 0;
    QObject::connect(&d, &Defaults::problemFound, [&](Defaults::Problem p) {
        EXPECT_EQ(p, Defaults::Problem::notSaved);
        ++told;
    });
    d.setInteger(QStringLiteral("n"), 1);
    QCoreApplication::processEvents();
    // The change is still waiting after the failed turn, so flush() tries again and fails as well.
    // With the turn after the next change that makes three failures, told once.
    EXPECT_FALSE(d.flush());
    d.setInteger(QStringLiteral("n"), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("zovaz"))), "in the way");

    QFile::remove(dir.filePath(QStringLiteral("zovaz")));
    // With the way clear, a new change is enough for the same Defaults to make the folder and
    // save; it need not be opened again.
    d.setInteger(QStringLiteral("n"), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(Defaults(path()).integer(QStringLiteral("n")), 3);
}

TEST_F(DefaultsFile, AnUnparsableFileSetAsideIsToldOnce) {
    QDir().mkpath(dir.filePath(QStringLiteral("zovaz")));
    writeAll(path(), "not json");
    Defaults first(path());
    EXPECT_EQ(first.problems(), QList<Defaults::Problem>{Defaults::Problem::setAside});
    // Once the bad file is moved away its path is free for a new one, unlike a file that could not
    // be read, which blocks saving.
    EXPECT_TRUE(first.writable());
    // A second unparsable file in the same second gets a name of its own.
    writeAll(path(), "not json either");
    Defaults second(path());
    ASSERT_NE(second.setAsidePath(), first.setAsidePath());
    EXPECT_EQ(readAll(first.setAsidePath()), "not json");
    EXPECT_EQ(readAll(second.setAsidePath()), "not json either");
}

TEST_F(DefaultsFile, OnlyAChangeIsWrittenAndALargeFileIsWrittenSeldom) {
    {
        Defaults d(path());
        d.setReal(QStringLiteral("r"), 1.5);
        d.setTextList(QStringLiteral("l"), {QStringLiteral("a")});
        ASSERT_TRUE(d.flush());
        // With the file gone, any write would bring it back. That shows whether setting equal
        // values counts as a change.
        QFile::remove(path());
        d.setReal(QStringLiteral("r"), 1.5); // the same again
        d.setTextList(QStringLiteral("l"), {QStringLiteral("a")});
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(path()));
    }

    // An entry of 4 MB nobody here knows: kept, but not rewritten every time
    // something small changes.
    QJsonObject values{{QStringLiteral("huge"), QJsonObject{{QStringLiteral("blob"), QString(4 << 20, u'x')}}}};
    // 4 << 20 is 4194304 characters, each one byte in the file, so every save has to write at
    // least that much.
    writeAll(path(), QJsonDocument(QJsonObject{{QStringLiteral("format"), 1}, {QStringLiteral("values"), values}}).toJson());
    // Time moves only by advance(), so the pause between large writes is tested without waiting.
    // The clock is declared before d and so outlives it.
    ManualClock clock;
    Defaults d(path());
    d.setClock(clock);
    d.setInteger(QStringLiteral("n"), 1);
    QCoreApplication::processEvents(); // written at once
    EXPECT_EQ(Defaults(path()).integer(QStringLiteral("n")), 1);
    // After this step the 2 is held in memory only, and the file still says 1.
    clock.advance(2);
    d.setInteger(QStringLiteral("n"), 2);
    QCoreApplication::processEvents(); // too soon after writing 4 MB
    EXPECT_EQ(Defaults(path()).integer(QStringLiteral("n")), 1);
    // Now 62 have passed since the last write and the pause is over. The 3 is saved, and the 2
    // never reaches the file.
    clock.advance(60);
    d.setInteger(QStringLiteral("n"), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(Defaults(path()).integer(QStringLiteral("n")), 3);
    clock.advance(1);
    d.setInteger(QStringLiteral("n"), 4);
    EXPECT_TRUE(d.flush()); // asked for: written at once
    const Defaults reread(path());
    EXPECT_EQ(reread.integer(QStringLiteral("n")), 4);
    // The unknown entry must have come through all the rewrites unchanged.
    EXPECT_EQ(reread.undecodedEntry(QStringLiteral("huge")), values.value(QStringLiteral("huge")));
}
