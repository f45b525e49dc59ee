#include "core/text/app_chords.h"

#include "core/text/terminals.h"
#include "core/text/unicode_text.h"

namespace tovik::AppChords {

namespace {
const Keys terminalKeys{Chord::controlShiftV, Chord::controlShiftC, Chord::none, false};
const Keys primaryTerminalKeys{Chord::shiftInsert, Chord::controlShiftC, Chord::none, true};

QList<Row> build()
{
    // Emacs undoes with Control-/ (Control-Z iconifies its frame): no undo is sent there.
    QList<Row> out{
        {QStringLiteral("Emacs"), {QStringLiteral("emacs"), QStringLiteral("emacs-gtk"), QStringLiteral("emacs-lucid")},
         {Chord::shiftInsert, Chord::controlInsert, Chord::none, false}},
    };
    for (const Terminals::App& app : Terminals::terminalApps()) {
        if (!app.linuxIDs.isEmpty())
            out.append({app.name, app.linuxIDs,
                        app.paste == Terminals::PasteKey::shiftInsert ? primaryTerminalKeys : terminalKeys});
    }
    return out;
}
} // namespace

const QList<Row>& rows()
{
    static const QList<Row> table = build();
    return table;
}

Keys of(const std::optional<QString>& bundleID, bool terminal)
{
    if (bundleID) {
        const QString lowered = unicode::lower(*bundleID);
        for (const Row& row : rows()) {
            for (const QString& id : row.linuxIDs) {
                if (unicode::lower(id) == lowered)
                    return row.keys;
            }
        }
    }
    return terminal ? terminalKeys : Keys{};
}

QString name(Chord chord)
{
    switch (chord) {
    case Chord::controlV:
        return QStringLiteral("Ctrl+V");
    case Chord::controlShiftV:
        return QStringLiteral("Ctrl+Shift+V");
    case Chord::shiftInsert:
        return QStringLiteral("Shift+Insert");
    case Chord::controlC:
        return QStringLiteral("Ctrl+C");
    case Chord::controlShiftC:
        return QStringLiteral("Ctrl+Shift+C");
    case Chord::controlInsert:
        return QStringLiteral("Ctrl+Insert");
    case Chord::controlZ:
        return QStringLiteral("Ctrl+Z");
    case Chord::none:
        return {};
    }
    return {};
}

} // namespace tovik::AppChords
