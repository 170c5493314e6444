#pragma once

#include <QtGlobal>

class QNetworkReply;

namespace zovaz {

// Holds a web reply to a size and an overall deadline, whatever the server
// does: a body (declared or received) larger than `maxBytes` and a transfer
// still running `deadlineMs` after the request are aborted, so the reply ends
// with OperationCanceledError; replyWasTooLarge() tells the first apart. The
// transfer timeout of the request catches a server that sends nothing; this
// catches one that never stops, or trickles.
void boundReply(QNetworkReply* reply, qint64 maxBytes, int deadlineMs);
bool replyWasTooLarge(const QNetworkReply* reply);

} // namespace zovaz
