#include "core/providers/pill_note_network.h"

namespace tovik::PillNote {

namespace {

const char* const networkPhrases[] = {
    // The platform texts the application has always recognised.
    "nsurlerrordomain", "urlerror", "timed out", "connection closed", "offline", "network connection was lost",
    "could not connect", "not connected to the internet", "hostname could not be found", "cannot find host",
    "socket is not connected", "network is down", "connection reset",
    // Our own transfers (libcurl) and WebSockets (the system's socket errors).
    "could not resolve host", "couldn't resolve host", "couldn't connect", "failed to connect", "connection refused",
    "timeout was reached", "network is unreachable", "no route to host", "host not found",
    "failure when receiving data from the peer", "failed sending data to the peer", "server returned nothing",
    "broken pipe",
};

const char* const urlErrorCodes[] = {"-1001", "-1003", "-1004", "-1005", "-1009", "-1018", "-1020", "-1200"};

} // namespace

bool isNetwork(const QString& errorText)
{
    const QString text = errorText.toLower();
    if (text.startsWith(QLatin1String("http ")))
        return false;
    for (const char* phrase : networkPhrases) {
        if (text.contains(QLatin1String(phrase)))
            return true;
    }
    for (const char* code : urlErrorCodes) {
        const QString c = QLatin1String(code);
        if (text.contains(QStringLiteral("code=") + c) || text.contains(u'(' + c + u')'))
            return true;
    }
    return false;
}

} // namespace tovik::PillNote
