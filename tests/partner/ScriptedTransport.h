#pragma once

#include "app/partner/PartnerProtocol.h"

#include <QList>

namespace zovaz {

// A transport that keeps every request until the test answers it, in any order.
struct ScriptedTransport final : PartnerTransport {
    struct Sent {
        PartnerAction action;
        QJsonObject body;
        Done done;
        bool answered = false;
    };
    QList<Sent> sent;

    void post(PartnerAction action, const QJsonObject& body, Done done) override { sent.append({action, body, std::move(done)}); }
    // Answers request `i` (negative: from the end).
    void answer(qsizetype i, std::optional<PartnerReply> reply) {
        Sent& s = sent[i < 0 ? sent.size() + i : i];
        s.answered = true;
        auto done = std::move(s.done);
        done(std::move(reply));
    }
    qsizetype count(PartnerAction action) const {
        return std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.action == action; });
    }
    const Sent& last() const { return sent.back(); }
};

inline std::optional<PartnerReply> reply(int status, QJsonObject body = {}) { return PartnerReply{status, body}; }

} // namespace zovaz
