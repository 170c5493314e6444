#pragma once

#include <QtGlobal>

class QNetworkReply;
class QNetworkRequest;

namespace zovaz {

// Holds a web reply to a size and an overall deadline, whatever the server
// does: a body (declared or received) larger than `maxBytes` and a transfer
// still running `deadlineMs` after the request are aborted, so the reply ends
// with OperationCanceledError; replyWasTooLarge() and replyMissedDeadline()
// tell them apart from a reply cancelled for another reason. The
// transfer timeout of the request catches a server that sends nothing; this
// catches one that never stops, or trickles.
void boundReply(QNetworkReply* reply, qint64 maxBytes, int deadlineMs);
// Readies a request whose reply boundReply() will hold: `transferTimeoutMs`
// without a byte at most, and over HTTP/1.1, where aborting a reply closes its
// connection (an aborted HTTP/2 stream leaves the connection open to a server
// that may go on sending, and the client reading).
void prepareBoundedRequest(QNetworkRequest& request, int transferTimeoutMs);
bool replyWasTooLarge(const QNetworkReply* reply);
bool replyMissedDeadline(const QNetworkReply* reply);

} // namespace zovaz
