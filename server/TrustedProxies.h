#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <utility>

namespace zovaz::pairing {

// The reverse proxies whose word on a client's address the server takes, and
// how it reads that word. Behind a proxy every connection comes from the proxy;
// the client's address is in the header the proxy adds. A header is believed
// only from a connection that comes from a trusted proxy, and only as far as
// trusted proxies wrote it: the client may send the header too, so what stands
// left of the last untrusted hop is the client's own word.
class TrustedProxies {
public:
    // The header the proxies write. Only the one they set is read: a proxy that
    // sets one passes the other on from the client unchanged.
    enum class Header { xForwardedFor, forwarded };

    // Trusts an address ("127.0.0.1", "::1") or a network ("10.1.0.0/16",
    // "fd00::/8"); false, and nothing trusted, for anything else.
    bool add(const QString& addressOrNetwork);
    bool isEmpty() const { return networks_.isEmpty(); }
    // Whether `address` (as clientAddress writes it) is a trusted proxy's.
    bool contains(const QString& address) const;

    Header header() const { return header_; }
    void setHeader(Header header) { header_ = header; }
    // "X-Forwarded-For" or "Forwarded", in any case; false for another name.
    bool setHeader(const QString& name);

    // The client a request came from: `peer`, the connection's address, unless
    // that is a trusted proxy and the request carries the header; then the
    // right-most address in it that is not itself a trusted proxy (the
    // left-most, should all be). The header is read from the right, as the
    // proxies append to it, and no further than it can be: an entry that is
    // not an address (a proxy's "unknown", an obfuscated name, garbage) or, in
    // `Forwarded`, an element that cannot be read (an unterminated quote, a
    // "for" twice) leaves the request to the last trusted proxy read, `peer`
    // when none, as a missing header does. `xForwardedFor` and `forwarded` are
    // the headers' values (several lines of one joined by commas), empty when
    // absent.
    QString clientOf(const QString& peer, const QByteArray& xForwardedFor, const QByteArray& forwarded) const;

private:
    QList<std::pair<QHostAddress, int>> networks_;
    Header header_ = Header::xForwardedFor;
};

} // namespace zovaz::pairing
