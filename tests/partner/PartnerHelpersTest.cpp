/*
 * Checks the helpers that prepare partner data for display and exchange: cutting and cleaning
 * names, picking a sheet for a skin id, and mapping gifts, pairing codes and cat states to words.
 * The text tests run tables of input and wanted output. The skin fallback is compared with
 * currentSkin() itself, so it holds whichever skin is selected.
 */
#include "app/partner/PartnerHelpers.h"
#include "app/art/PartnerSkins.h"
#include "app/art/Skins.h"
#include "app/partner/PartnerProtocol.h"
#include "app/partner/PartnerService.h"
#include "app/shell/PartnerStateName.h"

#include <gtest/gtest.h>

using namespace zovaz;

// A character here is what the reader sees, not a QChar: the joined family and the e with its
// combining accent are several code points, yet n = 1 takes them whole.
TEST(PartnerHelpers, StringPrefixCountsUserPerceivedCharacters) {
    const QString family = QStringLiteral("👨‍👩‍👧");
    const QString accented = QStringLiteral("e\u0301");
    struct Case {
        QString text;
        int n;
        QString want;
    } cases[] = {
        {"abc", 20, "abc"}, {"abc", 0, ""}, {"abc", -1, ""}, {"abcdef", 3, "abc"}, {family + "x", 1, family}, {accented + "x", 1, accented},
        {"", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringPrefix(c.text, c.n), c.want) << c.text.toStdString() << " " << c.n;
}

TEST(PartnerHelpers, SanitizePartnerName) {
    struct Case {
        QString text;
        QString want;
    } cases[] = {
        {"  \nPamuk", "Pamuk"},
        {QString(30, 'a'), QString(20, 'a')},
        {"Pamuk Hanım", "Pamuk Hanım"},
        {QStringLiteral("\u00a0Pamuk\u00a0\t"), "Pamuk"},
        // The joiners go: the family's members stand side by side, each one character.
        {QStringLiteral("👨‍👩‍👧"), QStringLiteral("👨👩👧")},
        {QStringLiteral("a\u200fb\u200ec"), "abc"},
        // 25 characters with a line break: the first 20 without it.
        {QStringLiteral("abcdefghij\nklmnopqrstuvwxy"), "abcdefghijklmnopqrst"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitizePartnerName(c.text), c.want) << c.text.toStdString();
    // With the joiners gone a prefix can split the family: 2 keeps two of its three members, while
    // the joined form counts as 1.
    EXPECT_EQ(stringPrefix(sanitizePartnerName(QStringLiteral("👨‍👩‍👧")), 2), QStringLiteral("👨👩"));
}

TEST(PartnerHelpers, PartnerSheetFallsBackToTheLocalCatsSkin) {
    ASSERT_FALSE(kittenSkins().isEmpty());
    const CatSkin& kitten = kittenSkins().front();
    EXPECT_EQ(partnerSheet(kitten.id), kitten.sheet);
    EXPECT_EQ(partnerSheet(allSkins().front().id), allSkins().front().sheet);
    EXPECT_EQ(partnerSheet(QStringLiteral("no such skin")), currentSkin().sheet);
    EXPECT_EQ(partnerSheet(QString()), currentSkin().sheet);
}

TEST(PartnerHelpers, GiftWordsAndCodes) {
    EXPECT_EQ(partnerGiftFromWord("heart"), PartnerGift::heart);
    EXPECT_EQ(partnerGiftFromWord("fish"), PartnerGift::fish);
    EXPECT_EQ(partnerGiftFromWord("hello"), PartnerGift::hello);
    // Matching is exact: a capital or a leading space makes the word unknown, and an unknown word
    // gives no gift instead of a default one.
    for (const char* word : {"Heart", " heart", "", "kiss"})
        EXPECT_EQ(partnerGiftFromWord(word), std::nullopt) << word;
    for (PartnerGift g : kPartnerGifts)
        EXPECT_EQ(partnerGiftFromWord(partnerGiftWord(g)), g);

    EXPECT_EQ(pairingCodeAlphabet().size(), 32);
    EXPECT_EQ(normalizePairingCode("abcd-efgh"), "ABCDEFGH");
    // The hyphen and the 1 are dropped, not replaced, so nine typed characters become seven, too
    // short for a code.
    EXPECT_EQ(normalizePairingCode("ABCD-EFG1"), "ABCDEFG");
    EXPECT_EQ(normalizePairingCode(" io01 z9 ç"), "Z9");
}

TEST(PartnerHelpers, StateNames) {
    EXPECT_EQ(partnerStateName(CatState::chasingBall), "walk");
    EXPECT_EQ(partnerStateName(CatState::kickingBall), "sit");
    EXPECT_EQ(partnerStateName(CatState::goingToFood), "eat");
    EXPECT_EQ(partnerStateName(CatState::sleeping), "sleep");
    EXPECT_EQ(partnerStateName(CatState::dancing), "dance");
    EXPECT_EQ(partnerStateName(CatState::panelPerch), "sit");
}
