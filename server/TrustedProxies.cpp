#include "server/TrustedProxies.h"

#include "server/PairingRules.h"

#include <cstring>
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

// The hops of an X-Forwarded-For value, right to left (empty elements skipped),
// handed to `take` until it answers false.
template <typename Take>
void forwardedForHops(const QByteArray& value, Take take) {
    qsizetype end = value.size();
    while (end > 0) {
        const qsizetype comma = value.lastIndexOf(',', end - 1);
        const QByteArray hop = value.mid(comma + 1, end - comma - 1).trimmed();
        if (!hop.isEmpty() && !take(hop))
            return;
        end = comma;
    }
}

bool isOws(char c) { return c == ' ' || c == '\t'; }

// A token's characters (RFC 9110's tchar).
bool isTchar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

// What an unquoted value may hold: a token, and ':', '[' and ']' besides,
// which mean nothing to the grammar: proxies write an IPv6 address or a port
// unquoted ("for=$remote_addr" in nginx) where quotes are asked for.
bool isBareValueChar(char c) { return isTchar(c) || c == ':' || c == '[' || c == ']'; }

// Inside a quoted string: qdtext, and what a backslash may escape.
bool isQdtext(uchar c) { return c == '\t' || c == ' ' || c == 0x21 || (c >= 0x23 && c <= 0x5B) || (c >= 0x5D && c <= 0x7E) || c >= 0x80; }
bool isEscapable(uchar c) { return c == '\t' || (c >= 0x20 && c != 0x7F); }

// Reads a Forwarded value (RFC 7239: elements separated by commas, each of
// pairs `name=value` separated by semicolons, a value a token or a quoted
// string) from its right end, one element at a time. A proxy appends its
// element to what reached it, so the right end is the proxies' word and the
// left the client's: the client's text may be anything (an open quote, a
// backslash before a quote) and none of it changes how what stands right of
// it reads. Whatever stands left of an element that cannot be read is not
// read at all.
class ForwardedFromTheRight {
public:
    explicit ForwardedFromTheRight(const QByteArray& value) : text_(value), end_(value.size()) {}

    enum class Step { element, unreadable, none };
    // The next element to the left; its "for", unquoted, in `hop` (empty when
    // it names none).
    Step next(QByteArray& hop) {
        // Empty elements are allowed in a list and skipped.
        skipOws();
        while (end_ > 0 && at(end_ - 1) == ',') {
            --end_;
            skipOws();
        }
        if (end_ == 0)
            return Step::none;
        hop.clear();
        bool named = false;
        for (;;) {
            skipOws();
            if (end_ == 0 || at(end_ - 1) == ',') // the element's left end
                break;
            if (at(end_ - 1) == ';') { // an empty pair
                --end_;
                continue;
            }
            QByteArray value;
            if (!readValue(value))
                return Step::unreadable;
            skipOws();
            if (end_ == 0 || at(end_ - 1) != '=')
                return Step::unreadable;
            --end_;
            skipOws();
            const qsizetype nameEnd = end_;
            while (end_ > 0 && isTchar(at(end_ - 1)))
                --end_;
            if (end_ == nameEnd)
                return Step::unreadable;
            // A parameter occurs at most once in an element: which "for" a
            // proxy meant cannot be told.
            if (text_.sliced(end_, nameEnd - end_).compare("for", Qt::CaseInsensitive) == 0) {
                if (named)
                    return Step::unreadable;
                named = true;
                hop = value;
            }
            skipOws();
            if (end_ > 0 && at(end_ - 1) == ';')
                --end_;
            else if (end_ > 0 && at(end_ - 1) != ',')
                return Step::unreadable;
        }
        if (end_ > 0)
            --end_; // the comma
        return Step::element;
    }

private:
    char at(qsizetype i) const { return text_.at(i); }

    void skipOws() {
        while (end_ > 0 && isOws(at(end_ - 1)))
            --end_;
    }

    // The value that ends at end_, unquoted.
    bool readValue(QByteArray& value) {
        if (at(end_ - 1) != '"') {
            const qsizetype valueEnd = end_;
            while (end_ > 0 && isBareValueChar(at(end_ - 1)))
                --end_;
            value = text_.sliced(end_, valueEnd - end_);
            return !value.isEmpty();
        }
        // The opening quote is the first one to the left not escaped: one
        // after an odd run of backslashes is (in a quoted string a backslash
        // escapes the next character, so such a run ends in "\"").
        const qsizetype close = end_ - 1;
        qsizetype open = close - 1;
        while (open >= 0) {
            if (at(open) != '"') {
                --open;
                continue;
            }
            qsizetype backslashes = 0;
            while (open - backslashes > 0 && at(open - backslashes - 1) == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                break;
            open -= backslashes + 1;
        }
        if (open < 0)
            return false; // a quote never opened
        // What lies between must read as one quoted string from the left.
        value.clear();
        for (qsizetype i = open + 1; i < close; ++i) {
            const uchar c = uchar(at(i));
            if (c == '\\') {
                if (i + 1 == close || !isEscapable(uchar(at(i + 1))))
                    return false;
                value += at(++i);
            } else if (isQdtext(c)) {
                value += char(c);
            } else {
                return false;
            }
        }
        end_ = open;
        return true;
    }

    const QByteArray& text_;
    qsizetype end_; // what is read lies from here on
};

// The "for" of each element of a Forwarded value, right to left, handed to
// `take` until it answers false; an element that names none gives an empty
// hop (which reads as no address), and so does the first that cannot be
// read, which ends the reading.
template <typename Take>
void forwardedHops(const QByteArray& value, Take take) {
    ForwardedFromTheRight reader(value);
    QByteArray hop;
    for (;;) {
        switch (reader.next(hop)) {
        case ForwardedFromTheRight::Step::element:
            if (!take(hop))
                return;
            break;
        case ForwardedFromTheRight::Step::unreadable: take(QByteArray()); return;
        case ForwardedFromTheRight::Step::none: return;
        }
    }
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
    // From the proxy next to the server outwards: each trusted hop vouches for
    // the one before it; the first hop that is not a proxy of ours is the
    // client. A hop that is not an address leaves the request to the last
    // proxy of ours that passed it on.
    QString client = peer;
    const auto take = [&](const QByteArray& text) {
        const std::optional<QHostAddress> hop = readHop(text);
        if (!hop)
            return false;
        client = clientAddress(*hop);
        return contains(client);
    };
    if (header_ == Header::xForwardedFor)
        forwardedForHops(xForwardedFor, take);
    else
        forwardedHops(forwarded, take);
    return client;
}

} // namespace zovaz::pairing
