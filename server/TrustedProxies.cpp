#include "server/TrustedProxies.h"

#include "server/PairingRules.h"

#include <optional>

namespace zovaz::pairing {

namespace {

bool isPortChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' || c == '-';
}

// One hop as a proxy writes it: "192.0.2.7", "192.0.2.7:4711", "2001:db8::7",
// "[2001:db8::7]" or "[2001:db8::7]:4711" (a port may be obfuscated, "_x").
std::optional<QHostAddress> readHop(const QByteArray& hop) {
    QByteArray host = hop;
    qsizetype portAt = -1;
    if (hop.startsWith('[')) {
        const qsizetype close = hop.indexOf(']');
        if (close < 0)
            return std::nullopt;
        host = hop.mid(1, close - 1);
        if (close + 1 < hop.size()) {
            if (hop.at(close + 1) != ':')
                return std::nullopt;
            portAt = close + 2;
        }
    } else if (hop.count(':') == 1) {
        portAt = hop.indexOf(':') + 1;
        host = hop.left(portAt - 1);
        if (!host.contains('.'))
            return std::nullopt;
    }
    if (portAt >= 0) {
        const QByteArray port = hop.mid(portAt);
        if (port.isEmpty() || port.size() > 16)
            return std::nullopt;
        for (char c : port) {
            if (!isPortChar(c))
                return std::nullopt;
        }
    }
    // Nothing but the characters of an address: no spaces, no scope names, and
    // an IPv4 address in its four parts (not the short forms inet_aton takes).
    if (host.isEmpty() || (!host.contains(':') && host.count('.') != 3))
        return std::nullopt;
    for (char c : host) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '.' && c != ':')
            return std::nullopt;
    }
    QHostAddress address;
    if (!address.setAddress(QString::fromLatin1(host)))
        return std::nullopt;
    return address;
}

// Splits at `separator` outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator) {
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quoted && c == '\\' && i + 1 < text.size()) {
            part += c;
            part += text.at(++i);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);
    return parts;
}

QByteArray unquote(const QByteArray& value) {
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return value;
    QByteArray out;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value.at(i) == '\\' && i + 2 < value.size())
            ++i;
        out += value.at(i);
    }
    return out;
}

// The hops of an X-Forwarded-For value, left to right (empty elements skipped).
QList<QByteArray> forwardedForHops(const QByteArray& value) {
    QList<QByteArray> hops;
    for (const QByteArray& element : value.split(',')) {
        const QByteArray hop = element.trimmed();
        if (!hop.isEmpty())
            hops.append(hop);
    }
    return hops;
}

// The "for" of each element of a Forwarded value, left to right; an element
// without one gives an empty hop (which reads as no address).
QList<QByteArray> forwardedHops(const QByteArray& value) {
    QList<QByteArray> hops;
    for (const QByteArray& element : splitOutsideQuotes(value, ',')) {
        if (element.trimmed().isEmpty())
            continue;
        QByteArray hop;
        for (const QByteArray& pair : splitOutsideQuotes(element, ';')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals > 0 && pair.left(equals).trimmed().toLower() == "for")
                hop = unquote(pair.mid(equals + 1).trimmed());
        }
        hops.append(hop);
    }
    return hops;
}

} // namespace

bool TrustedProxies::add(const QString& addressOrNetwork) {
    const QString text = addressOrNetwork.trimmed();
    std::pair<QHostAddress, int> network;
    if (text.contains(QLatin1Char('/'))) {
        network = QHostAddress::parseSubnet(text);
    } else {
        const QHostAddress address(text);
        network = {address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
    }
    if (network.first.isNull() || network.second < 0)
        return false;
    // Clients are written as IPv4 when mapped into IPv6: so are proxies.
    bool mapped = false;
    const quint32 v4 = network.first.toIPv4Address(&mapped);
    if (mapped && network.first.protocol() == QAbstractSocket::IPv6Protocol && network.second >= 96)
        network = {QHostAddress(v4), network.second - 96};
    networks_.append(network);
    return true;
}

bool TrustedProxies::contains(const QString& address) const {
    if (networks_.isEmpty())
        return false;
    const QHostAddress a(clientAddress(QHostAddress(address)));
    if (a.isNull())
        return false;
    for (const auto& network : networks_) {
        if (a.isInSubnet(network.first, network.second))
            return true;
    }
    return false;
}

bool TrustedProxies::setHeader(const QString& name) {
    if (name.compare(QLatin1String("X-Forwarded-For"), Qt::CaseInsensitive) == 0)
        header_ = Header::xForwardedFor;
    else if (name.compare(QLatin1String("Forwarded"), Qt::CaseInsensitive) == 0)
        header_ = Header::forwarded;
    else
        return false;
    return true;
}

QString TrustedProxies::clientOf(const QString& peer, const QByteArray& xForwardedFor, const QByteArray& forwarded) const {
    if (!contains(peer))
        return peer;
    const QList<QByteArray> hops = header_ == Header::xForwardedFor ? forwardedForHops(xForwardedFor) : forwardedHops(forwarded);
    QString client = peer;
    // From the proxy next to the server outwards: each trusted hop vouches for
    // the one before it; the first hop that is not a proxy of ours is the client.
    for (qsizetype i = hops.size() - 1; i >= 0; --i) {
        const std::optional<QHostAddress> hop = readHop(hops.at(i));
        if (!hop)
            return peer;
        client = clientAddress(*hop);
        if (!contains(client))
            return client;
    }
    return client;
}

} // namespace zovaz::pairing
