#include "platform/core/Defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace zovaz;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class DefaultsFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("zovaz/defaults.json")); }
};

} // namespace

TEST_F(DefaultsFile, EveryTypeSurvivesARestart) {
    {
        Defaults d(path());
        d.setBool(QStringLiteral("b"), true);
        d.setInteger(QStringLiteral("i"), 42);
        d.setInteger(QStringLiteral("big"), 9007199254740993LL);
        d.setReal(QStringLiteral("r"), 50.0); // a whole real must stay a real
        d.setReal(QStringLiteral("nan"), std::nan(""));
        d.setText(QStringLiteral("t"), QStringLiteral("ZOVAZ ğüşıöç 🐱"));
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
    EXPECT_EQ(d.integer(QStringLiteral("r")), 7);
    EXPECT_DOUBLE_EQ(d.real(QStringLiteral("i")), 3.0);
    EXPECT_TRUE(d.boolValue(QStringLiteral("i")));
    EXPECT_EQ(d.integer(QStringLiteral("t"), -1), -1);
    EXPECT_EQ(d.integer(QStringLiteral("missing"), 5), 5);
    EXPECT_EQ(d.text(QStringLiteral("i"), QStringLiteral("x")), QStringLiteral("x"));
    d.remove(QStringLiteral("i"));
    EXPECT_FALSE(d.contains(QStringLiteral("i")));
}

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
        d.setInteger(QStringLiteral("good"), 6);
    }
    const auto values = QJsonDocument::fromJson(readAll(path())).object().value(QStringLiteral("values")).toObject();
    EXPECT_EQ(values.value(QStringLiteral("good")).toObject().value(QStringLiteral("int")).toInt(), 6);
    EXPECT_EQ(values.value(QStringLiteral("wrongType")).toObject().value(QStringLiteral("int")).toString(), QStringLiteral("five"));
    EXPECT_EQ(values.value(QStringLiteral("unknown")).toObject().value(QStringLiteral("colour")).toString(), QStringLiteral("red"));
}

TEST_F(DefaultsFile, AnEntryIsCopiedAsStoredEvenWhenItCannotBeDecoded) {
    QDir().mkpath(dir.filePath(QStringLiteral("zovaz")));
    writeAll(path(), R"({"format":1,"values":{
        "list": {"list": ["a", 5]},
        "real": {"real": 2.5}}})");
    {
        Defaults d(path());
        EXPECT_EQ(d.undecodedEntry(QStringLiteral("list")).toObject().value(QStringLiteral("list")).toArray().size(), 2);
        EXPECT_TRUE(d.undecodedEntry(QStringLiteral("real")).isUndefined());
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
    EXPECT_EQ(d->integer(QStringLiteral("n")), 99); // visible at once
    EXPECT_FALSE(QFile::exists(path()));            // but not written yet
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_EQ(Defaults(path()).integer(QStringLiteral("n")), 99);

    d->setInteger(QStringLiteral("n"), 100);
    d.reset(); // quitting flushes what is pending
    EXPECT_EQ(Defaults(path()).integer(QStringLiteral("n")), 100);
}
