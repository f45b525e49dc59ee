#pragma once

#include <QString>
#include <optional>

namespace tovik {

// The text Tovik itself pasted last and into which application's window, and when. Where
// the text before the caret cannot be read (a terminal without an accessibility tree), it
// stands in for it, so that two dictations in a row still get the space between them.
class LastInsertion {
public:
    // How long a paste is trusted to still end the line the caret is on.
    static constexpr double keptFor = 45;

    void remember(qint32 pid, const QString& text, double at);
    // The last paste into that application, when it is recent enough.
    std::optional<QString> before(qint32 pid, double now) const;
    void forget() { m_text.reset(); }

private:
    qint32 m_pid = 0;
    std::optional<QString> m_text;
    double m_at = 0;
};

} // namespace tovik
