#include "app/command_page/command_tricks.h"

namespace tovik {

const QList<CommandTrick>& CommandTrick::all()
{
    const QString done = QStringLiteral("Done. Keep or Undo");
    const QString warmer = QStringLiteral("Could you send me the deck by Friday? Thanks so much.");
    static const QList<CommandTrick> list = {
        {QStringLiteral("Rewrite"), QStringLiteral("Say \u201Cmake it *warmer*\u201D."),
         QStringLiteral("Select a message, hold {key} and control, and say it. Tovik rewrites it in place."),
         QStringLiteral("make it warmer"), QStringLiteral("Slack, #launch"), QStringLiteral("Send me the deck by Friday."),
         warmer, done},
        {QStringLiteral("Ask"), QStringLiteral("Ask about *any* text."),
         QStringLiteral("Select it and say \u201Cwhat does this mean\u201D. The answer opens on the right."),
         QStringLiteral("what does this mean"), QStringLiteral("Mail, from Maren"),
         QStringLiteral("EBITDA was up 12% on the quarter."),
         QStringLiteral("EBITDA was up 12% on the quarter.\nProfit before interest, taxes and accounting costs grew 12%."),
         done},
        {QStringLiteral("Write"), QStringLiteral("Write from *nothing*."),
         QStringLiteral("Click where the words should go, hold {key} and control, and say what to write."),
         QStringLiteral("thank Ilse for the flowers"), QStringLiteral("Messages, Ilse"), QString(),
         QStringLiteral("Ilse, the flowers made my whole week. Thank you."), done},
        {QStringLiteral("Read the screen"), QStringLiteral("Reply without *selecting*."),
         QStringLiteral("With nothing selected, say \u201Creply politely\u201D. Tovik reads the window in front of you "
                        "and writes back."),
         QStringLiteral("reply politely"), QStringLiteral("Slack, Maren"),
         QStringLiteral("Maren: Can you join the review on Thursday?"),
         QStringLiteral("Thursday works well. Thank you for including me."), done},
        {QStringLiteral("Change it again"), QStringLiteral("Change it *again*."),
         QStringLiteral("Right after a command, hold {key} and control again and say \u201Cshorter\u201D. No reselecting."),
         QStringLiteral("shorter"), QStringLiteral("Slack, #launch"), warmer, QStringLiteral("Deck by Friday, please?"),
         QStringLiteral("Changed again. Keep or Undo")},
        {QStringLiteral("Undo"), QStringLiteral("Every change can be *undone*."),
         QStringLiteral("After each command a small note offers Keep and Undo. Do nothing and it keeps."),
         QStringLiteral("undo"), QStringLiteral("Slack, #launch"), warmer, QStringLiteral("Send me the deck by Friday."),
         QStringLiteral("Undone")},
        {QStringLiteral("Saved commands"), QStringLiteral("Name a command *once*."),
         QStringLiteral("Save \u201CLinkedIn post\u201D in Command Mode, then just say its name."),
         QStringLiteral("LinkedIn post"), QStringLiteral("Notes"),
         QStringLiteral("we shipped command mode today, took three months"),
         QStringLiteral("Three months of work, live today: Command Mode."), done},
    };
    return list;
}

QString CommandTrick::line(const QString& keyName) const
{
    QString out = lineFormat;
    return out.replace(QStringLiteral("{key}"), keyName);
}

} // namespace tovik
