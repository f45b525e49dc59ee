#pragma once

#include <QList>
#include <QtGlobal>
#include <mutex>

namespace tovik::platform {

// The key events this program posted in the last moments. XTest events carry no mark
// of their sender, and other tools post through XTest too, so the key source matches
// each event it reads against this short list instead of ignoring the XTest device.
class PostedKeyLedger {
public:
    // How long a posted event waits to be matched by the event that the server echoes.
    static constexpr double window = 0.5;

    void record(quint32 keyCode, bool down, double at);
    // Consumes the oldest matching entry younger than `window`; true when there was one.
    bool claim(quint32 keyCode, bool down, double at);
    int pending() const;

private:
    struct Entry {
        quint32 keyCode;
        bool down;
        double at;
    };
    void dropOld(double at);

    mutable std::mutex m_mutex;
    QList<Entry> m_entries;
};

} // namespace tovik::platform
