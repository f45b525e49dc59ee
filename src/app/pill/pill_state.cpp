#include "app/pill/pill_state.h"

namespace tovik {

QString PillState::describe() const
{
    static const char* const names[] = {"message", "note", "noSpeech", "hidden", "resting", "listening", "handsFree",
                                        "processing", "commandListening", "commandProcessing", "inserted", "cancelled",
                                        "done", "copied"};
    QString name = QString::fromLatin1(names[int(kind)]);
    if (kind == Kind::message)
        name += QStringLiteral("(") + text + (isError ? QStringLiteral(", error)") : QStringLiteral(")"));
    else if (kind == Kind::noSpeech)
        name += QStringLiteral("(") + mic.value_or(QStringLiteral("nil")) + QStringLiteral(")");
    else if (kind == Kind::note)
        name += QStringLiteral("(") + note.title + QStringLiteral(")");
    return name;
}

} // namespace tovik
