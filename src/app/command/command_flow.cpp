#include "app/command/command_flow.h"

#include "core/command/command_request.h"

namespace tovik::CommandFlow {

Start start(bool speech, bool secureField, bool followUp)
{
    if (!speech)
        return Start::unheard;
    if (secureField)
        return Start::passwordField;
    return followUp ? Start::followUp : Start::run;
}

bool readsScreen(const ScreenFacts& facts)
{
    return !facts.rewriting && facts.readScreen && facts.contextAwareness && facts.knownApp;
}

Instruction instruction(const CommandSelection::Decision& decision, const std::optional<QString>& heard)
{
    using Kind = CommandSelection::Decision::Kind;
    Instruction out;
    switch (decision.kind) {
    case Kind::unsure:
        if (!heard || !CommandRoute::proceedsWhenUnsure(*heard)) {
            out.stop = Instruction::Stop::unsure;
            return out;
        }
        out.sourceWords = QStringLiteral(", question");
        out.unsureQuestion = true;
        break;
    case Kind::write:
        break;
    case Kind::rewrite:
        if (heard && CommandRequest::selectionIsJustAnAddress(decision.text, *heard))
            out.sourceWords = QStringLiteral(", address bar ignored");
        else
            out.selection = decision.text;
        break;
    }
    if (!heard || heard->isEmpty())
        out.stop = Instruction::Stop::unheard;
    return out;
}

Route route(const RouteFacts& facts)
{
    Route out;
    out.panelFirst = facts.unsureQuestion || CommandRoute::panelFirst(facts.selected, facts.fieldEditable, facts.instruction);
    if (out.panelFirst) {
        if (!facts.unsureQuestion && !facts.selected && facts.fieldEditable)
            out.sourceWords += QStringLiteral(", question");
        if (facts.cardShowing && CommandRequest::asksQuestion(facts.instruction)) {
            out.sourceWords += QStringLiteral(", panel follow up");
            out.panelFollowUp = true;
        }
    } else {
        out.screenUnread = facts.screenRead && !facts.screenFound && CommandRequest::asksAboutScreen(facts.instruction);
    }
    return out;
}

Context context(bool namesClipboard, bool screenAsked)
{
    if (namesClipboard)
        return Context::clipboard;
    return screenAsked ? Context::screen : Context::none;
}

QString contextWords(Context context, bool found)
{
    switch (context) {
    case Context::clipboard:
        return found ? QStringLiteral("clipboard") : QStringLiteral("clipboard: empty");
    case Context::screen:
        return found ? QStringLiteral("screen") : QStringLiteral("screen: nothing read");
    case Context::none:
        break;
    }
    return {};
}

bool readsDraft(const DraftFacts& facts)
{
    return !facts.selected && !facts.namesClipboard && facts.readScreen && facts.contextAwareness && facts.hasElement
        && CommandRequest::asksQuestion(facts.instruction) && facts.editable && !(facts.secure && facts.secure());
}

Destination destination(const DestinationFacts& facts)
{
    if (facts.panelFirst
        || CommandRoute::toPanel(facts.selected, facts.after, facts.fieldEditable, facts.instruction, facts.terminal))
        return Destination::card;
    return facts.unchanged ? Destination::unchanged : Destination::field;
}

bool cardInserts(const CardFacts& facts)
{
    return facts.fieldEditable && !facts.unsureQuestion && (!facts.selected || facts.terminal);
}

} // namespace tovik::CommandFlow
