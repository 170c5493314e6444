/*
 * Checks how a placed decoration is written to JSON and read back, alone and as the stored list of
 * a room. Four members are required; the others are optional and are left out when unset, so an
 * absent value and a zero stay different. A single bad record decodes to nothing, while a list
 * drops only its bad elements and counts them.
 */
#include "app/room/PlacedDecor.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "support/QtPrinting.h"

using namespace zovaz;

namespace {

// The text is wrapped in an array because a JSON document takes only an array or an object at its
// top; a bare string could not be parsed otherwise.
std::optional<PlacedDecor> decode(const char* json) {
    return PlacedDecor::fromJson(QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0));
}

PlacedDecor plain() {
    PlacedDecor p;
    p.id = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    p.decor = "shelf1";
    p.x = 120.5;
    p.y = -4;
    return p;
}

} // namespace

TEST(PlacedDecor, APlainRecordWritesOnlyItsFourRequiredMembers) {
    const QJsonObject o = plain().toJson();
    // QJsonObject keeps its keys sorted, hence this order and not that of the fields.
    EXPECT_EQ(o.keys(), (QStringList{"decor", "id", "x", "y"}));
    EXPECT_EQ(PlacedDecor::fromJson(o), plain());
}

TEST(PlacedDecor, EveryFieldRoundTrips) {
    PlacedDecor p = plain();
    p.on = "host-1";
    // A zero that is set must still be written: the count of 11 members below depends on it.
    p.dx = 0.0;
    p.dy = -2.25;
    p.gx = 3;
    p.gy = -1;
    p.lvl = 2;
    p.side = 1;
    const QJsonObject o = p.toJson();
    EXPECT_EQ(o.size(), 11);
    EXPECT_TRUE(o.value("gx").isDouble());
    EXPECT_EQ(PlacedDecor::fromJson(o), p);
    EXPECT_EQ(decodePlacedList(encodePlacedList({p, plain()})), (QList<PlacedDecor>{p, plain()}));
}

TEST(PlacedDecor, Decoding) {
    struct Case {
        const char* json;
        bool decodes;
    };
    // An optional member may be missing or null, but one of the wrong type rejects the whole
    // record. Whole numbers are required for the integer members, and they must fit an int: 2.5
    // and 1e12 both fail.
    const Case cases[] = {
        {R"({"id":"a","decor":"bed0","x":1,"y":2})", true},
        {R"({"id":"a","decor":"bed0","y":2})", false},         // no x
        {R"({"id":"a","decor":"bed0","x":"1","y":2})", false}, // x a string
        {R"({"decor":"bed0","x":1,"y":2})", false},            // no id
        {R"({"id":7,"decor":"bed0","x":1,"y":2})", false},     // id a number
        {R"({"id":"a","decor":"bed0","x":1,"y":2,"gx":null})", true},
        {R"({"id":"a","decor":"bed0","x":1,"y":2,"lvl":2.5})", false},
        {R"({"id":"a","decor":"bed0","x":1,"y":2,"gx":"3"})", false},
        {R"({"id":"a","decor":"bed0","x":1,"y":2,"on":5})", false},
        {R"({"id":"a","decor":"bed0","x":1,"y":2,"z":9})", true},  // unknown members are ignored
        {R"({"id":"a","decor":"bed0","x":1,"y":2,"GX":9})", true}, // names match exactly
        {R"({"id":"a","decor":"bed0","x":1,"y":2,"side":1e12})", false},
        {R"("a string")", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.json).has_value(), c.decodes) << c.json;
    // That the record decodes does not show what became of `gx`: null and a misspelt name must
    // both leave it unset.
    EXPECT_FALSE(decode(R"({"id":"a","decor":"bed0","x":1,"y":2,"gx":null})")->gx.has_value());
    EXPECT_FALSE(decode(R"({"id":"a","decor":"bed0","x":1,"y":2,"GX":9})")->gx.has_value());
}

TEST(PlacedDecor, AbsentAndZeroOffsetsDiffer) {
    PlacedDecor a = plain();
    PlacedDecor b = plain();
    b.dx = 0.0;
    EXPECT_NE(a, b);
    a.dx = 0.0;
    EXPECT_EQ(a, b);
}

TEST(PlacedDecor, AStoredRoomKeepsEveryElementThatDecodes) {
    struct Case {
        const char* data;
        int kept;
        int skipped;
    };
    // Empty data is an empty room with nothing skipped. Data that is not an array, or is cut
    // short, counts as one skipped element however much it held.
    const Case cases[] = {
        {"", 0, 0},
        {"[]", 0, 0},
        {R"([{"id":"a","decor":"bed0","x":1,"y":2},{"id":"b","x":1,"y":2},{"id":"c","decor":"pic","x":0,"y":0}])", 2, 1},
        {R"([1, null, {"id":"c","decor":"pic","x":0,"y":0}])", 1, 2},
        {R"({"id":"a"})", 0, 1},
        {"[{", 0, 1},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a call which never writes the count fails, even where 0 is
        // expected.
        int skipped = -1;
        EXPECT_EQ(decodePlacedList(c.data, &skipped).size(), c.kept) << c.data;
        EXPECT_EQ(skipped, c.skipped) << c.data;
    }
}
