/*
 * Turns raw server answers into values the rest can use without further checks, and maps gifts,
 * actions and failures to their words and Turkish texts. Bytes go through partnerReply(), whose
 * object then feeds PartnerSnapshot::fromJson(). Bad input yields defaults or an empty body and
 * raises no error.
 */
#include "app/partner/PartnerProtocol.h"

#include "app/partner/PartnerHelpers.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

// Only a missing key or another type takes the fallback; an empty string in the JSON is kept as it
// is.
QString textOr(const QJsonObject& o, const char* key, const QString& fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

} // namespace

PartnerSnapshot PartnerSnapshot::fromJson(const QJsonObject& partner, double arrival) {
    PartnerSnapshot s;
    const QJsonValue age = partner.value(QLatin1String("age"));
    double seconds = age.isDouble() ? age.toDouble() : 9999.0;
    // A server whose clock runs ahead must not put the partner in the future.
    seconds = std::max(0.0, seconds);
    // The age is relative, so the two clocks need not agree: arrival 1000 with age 30 gives 970,
    // and age -5 gives 1000. Without an age the snapshot is 9999 s old, far too old to bring the
    // visitor in.
    s.ts = arrival - seconds;
    s.name = sanitizePartnerName(textOr(partner, "name", {}));
    s.skin = textOr(partner, "skin", {});
    s.acc = textOr(partner, "acc", {});
    s.state = textOr(partner, "state", QStringLiteral("sit"));
    s.gift = textOr(partner, "gift", {});
    const QJsonValue seq = partner.value(QLatin1String("seq"));
    // The default 0.5 fails the whole-number test, so a missing counter ends as 0, as 3.5 does.
    // The bound keeps the cast within qint64, where a larger double would be undefined.
    const double d = seq.toDouble(0.5);
    s.seq = seq.isDouble() && std::floor(d) == d && std::abs(d) < 9.2e18 ? qint64(d) : 0;
    return s;
}

PartnerReply partnerReply(int status, const QByteArray& bytes) {
    // Checked before parsing, so an oversized body costs no JSON work; the status still reaches
    // the caller.
    if (bytes.size() > kPartnerReplyLimit)
        return PartnerReply{status, {}, false};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    return doc.isObject() ? PartnerReply{status, doc.object(), true} : PartnerReply{status, {}, false};
}

std::optional<PartnerGift> partnerGiftFromWord(const QString& word) {
    // Compares with partnerGiftWord(), so the words are spelt in one place for both directions.
    for (PartnerGift g : kPartnerGifts) {
        if (partnerGiftWord(g) == word)
            return g;
    }
    return std::nullopt;
}

QString partnerGiftWord(PartnerGift gift) {
    switch (gift) {
    case PartnerGift::heart: return QStringLiteral("heart");
    case PartnerGift::fish: return QStringLiteral("fish");
    case PartnerGift::hello: return QStringLiteral("hello");
    }
    return {};
}

QString partnerGiftEmoji(PartnerGift gift) {
    switch (gift) {
    case PartnerGift::heart: return QStringLiteral("💖");
    case PartnerGift::fish: return QStringLiteral("🐟");
    case PartnerGift::hello: return QStringLiteral("👋");
    }
    return {};
}

QString partnerGiftTitle(PartnerGift gift) {
    switch (gift) {
    case PartnerGift::heart: return QStringLiteral("Kalp");
    case PartnerGift::fish: return QStringLiteral("Balık");
    case PartnerGift::hello: return QStringLiteral("Selam");
    }
    return {};
}

QString partnerActionWord(PartnerAction action) {
    switch (action) {
    case PartnerAction::create: return QStringLiteral("create");
    case PartnerAction::join: return QStringLiteral("join");
    case PartnerAction::sync: return QStringLiteral("sync");
    case PartnerAction::leave: return QStringLiteral("leave");
    }
    return {};
}

QString partnerFailureText(PartnerAction action, std::optional<int> status) {
    if (!status)
        return QStringLiteral("İnternet bağlantısı yok");
    // These texts hold for every action, so they are chosen before the action's own meaning of a
    // status is looked at.
    switch (*status) {
    case kPartnerCertificateNotTrusted: return QStringLiteral("Eşleşme sunucusunun sertifikası güvenilir değil");
    case kPartnerNoAnswerInTime: return QStringLiteral("Eşleşme sunucusu yanıt vermedi, biraz sonra tekrar dene");
    case 429: return QStringLiteral("Çok fazla deneme yaptın, biraz sonra tekrar dene");
    case 503: return QStringLiteral("Sunucu şu an yoğun, biraz sonra tekrar dene");
    default: break;
    }
    // The same status reads differently by action: 404 is an unknown code for a join but an ended
    // pairing for a sync.
    if (action == PartnerAction::join) {
        switch (*status) {
        case 400: return QStringLiteral("Kod 8 karakter olmalı");
        case 404: return QStringLiteral("Kod bulunamadı");
        case 409: return QStringLiteral("Bu kod başka biriyle eşleşmiş");
        default: break;
        }
    }
    if (action == PartnerAction::sync && (*status == 401 || *status == 404))
        return QStringLiteral("Eşleşme sona erdi, yeniden eşleşebilirsin");
    return QStringLiteral("Bir hata oluştu, tekrar dene");
}

} // namespace zovaz
