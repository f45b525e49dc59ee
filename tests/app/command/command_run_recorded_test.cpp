// What a command run leaves behind (the field, the clipboard, the saved record, the pill,
// the notice, the card, the request and the log line) over a table of runs, held against
// outcomes recorded from the run as it stood before its decisions were drawn out of it.
#include "command_fixture.h"
#include "fake_editor.h"

#include "core/command/command_settings.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>

namespace tovik::test {
namespace {

using Arrange = std::function<void(CommandFixture&, FakeEditor&)>;

struct Scenario {
    const char* name;
    QString text;                               // the field
    std::optional<platform::TextRange> selected; // in it
    QString instruction;
    QString reply;
    Arrange arrange;
    const char* recorded;
    bool silent = false;
};

QString orDash(const std::optional<QString>& text) { return text ? *text : QStringLiteral("-"); }

QString shortHash(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
}

// The lines a run logs about itself, without the times in them.
QStringList commandLines(const QString& log)
{
    static const QRegularExpression times(QStringLiteral("[0-9]+ ms"));
    QStringList out;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(QStringLiteral("Command"));
        if (at >= 0)
            out.append(line.mid(at).replace(times, QStringLiteral("N ms")));
    }
    return out;
}

QString outcome(CommandFixture& f, FakeEditor& editor)
{
    QStringList out;
    out.append(QStringLiteral("field: ") + editor.text());
    out.append(QStringLiteral("clipboard: ") + orDash(f.clipboard.plainText()));
    for (const CommandRecord& r : f.store->allCommands())
        out.append(QStringLiteral("record: source ") + orDash(r.selectionSource) + QStringLiteral(" | mode ")
                   + orDash(r.insertionMode) + QStringLiteral(" | error ") + orDash(r.error) + QStringLiteral(" | instruction ")
                   + orDash(r.instruction) + QStringLiteral(" | selected ") + orDash(r.selectedText) + QStringLiteral(" | result ")
                   + orDash(r.resultText) + QStringLiteral(" | prompt ") + orDash(r.promptVersion) + QStringLiteral(" | model ")
                   + orDash(r.model) + QStringLiteral(" | timed ") + QString::number(int(r.latTotal.has_value()))
                   + QString::number(int(r.latRewrite.has_value())));
    const PillState pill = f.controller->pill().state();
    out.append(QStringLiteral("pill: ") + QString::number(int(pill.kind)) + QLatin1Char(' ') + pill.text + QLatin1Char(' ')
               + pill.note.title);
    if (const auto& notice = f.controller->notices().current())
        out.append(QStringLiteral("notice: ") + notice->title);
    if (f.command().card().isShowing()) {
        auto* card = dynamic_cast<PanelAnswerCard*>(&f.command().card());
        out.append(QStringLiteral("card: ") + orDash(f.command().card().currentAnswer()) + QStringLiteral(" insert ")
                   + QString::number(int(card && card->canInsert())));
    }
    for (const auto& request : f.model->requests())
        out.append(QStringLiteral("request: ") + shortHash(request.system) + QLatin1Char(' ') + shortHash(request.user));
    if (f.command().chain())
        out.append(QStringLiteral("chain: ") + CommandChain::rawValue(f.command().chain()->chain.kind));
    out.append(QStringLiteral("cues: ") + f.cues.join(QLatin1Char(',')));
    out.append(commandLines(f.log()));
    return out.join(QLatin1Char('\n'));
}

void userClipboard(ControllerFixture& f, const QString& text)
{
    f.clipboard.foreignWrite({platform::ClipboardItem{{platform::ClipboardTypes::plainText, text.toUtf8()}}});
}

TEST(CommandRunRecorded, EachRunEndsAsRecorded)
{
    const QString hello = QStringLiteral("hello there friend");
    const platform::TextRange there{6, 5};
    const Arrange none = [](CommandFixture&, FakeEditor&) {};
    const Arrange terminal = [](CommandFixture& f, FakeEditor&) {
        f.workspace.setFrontmost(
            platform::RunningApp{ControllerFixture::appPid, QStringLiteral("lxterminal"), QStringLiteral("LXTerminal"), {}});
    };
    const Arrange byCopy = [](CommandFixture& f, FakeEditor&) { f.field->remove(platform::AXNames::selectedText); };
    // clang-format off
    const std::vector<Scenario> scenarios{
        {"a rewrite of the selection", hello, there, QStringLiteral("make it formal"), QStringLiteral("over here"), none,
         "field: hello over here friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source ax | mode pasted | error - | instruction make it formal | selected there | result over here | prompt c1.4 | model scripted-model | timed 11\n"
         "pill: 12  \n"
         "request: 4a4715eb26 0aca26a06a\n"
         "chain: rewrite\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility)\n"
         "Command: rewrite N ms, total N ms, selection via ax, pasted (Editor)"},
        {"a write at the caret", QStringLiteral("Dear Sam, "), std::nullopt, QStringLiteral("write a short thank you note"), QStringLiteral("Thanks a lot."), none,
         "field: Thanks a lot. Dear Sam, \n"
         "clipboard: the user's own clipboard\n"
         "record: source screen: nothing read | mode pasted | error - | instruction write a short thank you note | selected - | result Thanks a lot.  | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 12  \n"
         "request: 2a46aa9110 caae899275\n"
         "chain: write\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: write N ms, total N ms, selection via screen: nothing read, pasted (Editor)"},
        {"a question with nothing selected", QStringLiteral("$ "), std::nullopt, QStringLiteral("what is the capital of france"), QStringLiteral("Paris."), none,
         "field: $ \n"
         "clipboard: the user's own clipboard\n"
         "record: source screen: nothing read, question, draft | mode panel | error - | instruction what is the capital of france | selected - | result Paris. | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 3  \n"
         "card: Paris. insert 1\n"
         "request: 2a46aa9110 674675b729\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: write N ms, total N ms, selection via screen: nothing read, question, draft, panel (Editor)"},
        {"a write in a terminal", QStringLiteral("$ "), std::nullopt, QStringLiteral("write a greeting"), QStringLiteral("Paris.\nrm -rf ~"), terminal,
         "field: $ \n"
         "clipboard: the user's own clipboard\n"
         "record: source screen: nothing read | mode panel | error - | instruction write a greeting | selected - | result Paris.\n"
         "rm -rf ~ | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 3  \n"
         "card: Paris.\n"
         "rm -rf ~ insert 1\n"
         "request: 2a46aa9110 84f6c9aa6a\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: write N ms, total N ms, selection via screen: nothing read, panel (LXTerminal)"},
        {"silence", hello, there, QStringLiteral("make it formal"), QStringLiteral("over here"), none,
         "field: hello there friend\n"
         "clipboard: the user's own clipboard\n"
         "pill: 0 No instruction heard \n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility)", true},
        {"a password field", hello, there, QStringLiteral("make it formal"), QStringLiteral("over here"),
         [](CommandFixture& f, FakeEditor&) { f.field->set(platform::AXNames::subrole, platform::AXNames::secureTextField); },
         "field: hello there friend\n"
         "clipboard: the user's own clipboard\n"
         "pill: 0 Not in password fields \n"
         "cues: start,stop\n"
         "Command Mode (selection via copy, at release)\n"
         "Command Mode: password field"},
        {"the speech service timed out", hello, there, QStringLiteral("make it formal"), QStringLiteral("over here"),
         [](CommandFixture& f, FakeEditor&) { f.engine->error = STTError::timeout(); },
         "field: hello there friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source ax | mode - | error Timed out | instruction - | selected there | result - | prompt c1.4 | model - | timed 00\n"
         "pill: 3  \n"
         "notice: No connection\n"
         "cues: start,stop,error,pop\n"
         "Command Mode (selection via accessibility)\n"
         "Command Mode: instruction not transcribed: Timed out"},
        {"no key for the speech service", hello, std::nullopt, QStringLiteral("make it formal"), QStringLiteral("over here"),
         [](CommandFixture& f, FakeEditor&) { f.engine->error = STTError::missingAPIKey(QStringLiteral("OpenAI")); },
         "field: hello there friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source ax | mode - | error Missing API key for OpenAI | instruction - | selected - | result - | prompt w1.5 | model - | timed 00\n"
         "pill: 3  \n"
         "notice: Sign in to use Command Mode\n"
         "cues: start,stop,error,pop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command Mode: instruction not transcribed: Missing API key for OpenAI"},
        {"an empty transcript", hello, there, QString(), QStringLiteral("over here"), none,
         "field: hello there friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source ax | mode - | error No transcript | instruction - | selected there | result - | prompt c1.4 | model - | timed 00\n"
         "pill: 1  Couldn’t hear that\n"
         "cues: start,stop,error\n"
         "Command Mode (selection via accessibility)"},
        {"the model failed", hello, there, QStringLiteral("make it formal"), QStringLiteral("!the server broke"), none,
         "field: hello there friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source ax | mode - | error Bad response: the server broke | instruction make it formal | selected there | result - | prompt c1.4 | model - | timed 10\n"
         "pill: 3  \n"
         "notice: Couldn’t rewrite that\n"
         "request: 4a4715eb26 0aca26a06a\n"
         "cues: start,stop,error,pop\n"
         "Command Mode (selection via accessibility)\n"
         "Command: rewrite N ms, total N ms, selection via ax, Bad response (16 characters) (Editor)"},
        {"the model failed on a write", QString(), std::nullopt, QStringLiteral("write a haiku"), QStringLiteral("!the server broke"), none,
         "field: \n"
         "clipboard: the user's own clipboard\n"
         "record: source screen: nothing read | mode - | error Bad response: the server broke | instruction write a haiku | selected - | result - | prompt w1.5 | model - | timed 10\n"
         "pill: 3  \n"
         "notice: Couldn’t write that\n"
         "request: 2a46aa9110 f11f857c33\n"
         "cues: start,stop,error,pop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: write N ms, total N ms, selection via screen: nothing read, Bad response (16 characters) (Editor)"},
        {"an unchanged reply", hello, there, QStringLiteral("fix the spelling"), QStringLiteral("there"), none,
         "field: hello there friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source ax | mode unchanged | error - | instruction fix the spelling | selected there | result there | prompt c1.4 | model scripted-model | timed 11\n"
         "pill: 0 Nothing to change \n"
         "request: 4a4715eb26 12a3a3ae66\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility)\n"
         "Command: rewrite N ms, total N ms, selection via ax, unchanged (Editor)"},
        {"the clipboard named but empty", QString(), std::nullopt, QStringLiteral("turn my clipboard into a list"), QStringLiteral("- eggs"), none,
         "field: - eggs\n"
         "clipboard: the user's own clipboard\n"
         "record: source clipboard | mode pasted | error - | instruction turn my clipboard into a list | selected - | result - eggs | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 12  \n"
         "request: 2a46aa9110 f0302434e5\n"
         "chain: write\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: write N ms, total N ms, selection via clipboard, pasted (Editor)"},
        {"the clipboard named", QString(), std::nullopt, QStringLiteral("turn my clipboard into a list"), QStringLiteral("- eggs"),
         [](CommandFixture& f, FakeEditor&) { userClipboard(f, QStringLiteral("eggs, milk and bread")); },
         "field: - eggs\n"
         "clipboard: eggs, milk and bread\n"
         "record: source clipboard | mode pasted | error - | instruction turn my clipboard into a list | selected - | result - eggs | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 12  \n"
         "request: 2a46aa9110 50153bf5ba\n"
         "chain: write\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: write N ms, total N ms, selection via clipboard, pasted (Editor)"},
        {"a selected web address", QStringLiteral("https://example.com/page"), platform::TextRange{0, 24}, QStringLiteral("write a short thank you note"), QStringLiteral("Thanks!"), none,
         "field: Thanks!\n"
         "clipboard: the user's own clipboard\n"
         "record: source ax, address bar ignored | mode pasted | error - | instruction write a short thank you note | selected - | result Thanks! | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 12  \n"
         "request: 2a46aa9110 fb1f484687\n"
         "chain: write\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility)\n"
         "Command: write N ms, total N ms, selection via ax, address bar ignored, pasted (Editor)"},
        {"a selection learnt by copy", hello, there, QStringLiteral("make it formal"), QStringLiteral("over here"), byCopy,
         "field: hello over here friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source copy | mode pasted | error - | instruction make it formal | selected there | result over here | prompt c1.4 | model scripted-model | timed 11\n"
         "pill: 12  \n"
         "request: 4a4715eb26 0aca26a06a\n"
         "chain: rewrite\n"
         "cues: start,stop\n"
         "Command Mode (selection via copy, at release)\n"
         "Command: rewrite N ms, total N ms, selection via copy, pasted (Editor)"},
        {"a copy that answered nothing", hello, std::nullopt, QStringLiteral("make it formal"), QStringLiteral("over here"), byCopy,
         "field: over here hello there friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source screen: nothing read | mode pasted | error - | instruction make it formal | selected - | result over here  | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 12  \n"
         "request: 2a46aa9110 2339346895\n"
         "chain: write\n"
         "cues: start,stop\n"
         "Command Mode (selection via copy, at release)\n"
         "Command: write N ms, total N ms, selection via screen: nothing read, pasted (Editor)"},
        {"a copy that answered nothing, asked a question", hello, std::nullopt, QStringLiteral("what does this mean"), QStringLiteral("A greeting."), byCopy,
         "field: hello there friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source screen: nothing read, question, draft | mode panel | error - | instruction what does this mean | selected - | result A greeting. | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 3  \n"
         "card: A greeting. insert 1\n"
         "request: 2a46aa9110 d8a97d5cfd\n"
         "cues: start,stop\n"
         "Command Mode (selection via copy, at release)\n"
         "Command: write N ms, total N ms, selection via screen: nothing read, question, draft, panel (Editor)"},
        {"a saved command", hello, there, QStringLiteral("make it shorter"), QStringLiteral("there"),
         [](CommandFixture&, FakeEditor&) {
             TovikSettings::setSavedCommands({{QStringLiteral("s"), QStringLiteral("make it shorter"), QStringLiteral("Cut it to half."), false}});
         },
         "field: hello there friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source ax | mode unchanged | error - | instruction make it shorter | selected there | result there | prompt c1.4 | model scripted-model | timed 11\n"
         "pill: 0 Nothing to change \n"
         "request: 4a4715eb26 ec10f589cd\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility)\n"
         "Command: rewrite N ms, total N ms, selection via ax, unchanged (Editor)"},
        {"a reply about an unread screen", QStringLiteral("Dear Sam,"), std::nullopt, QStringLiteral("reply to this email"), QStringLiteral("Thanks, Sam."), none,
         "field: Dear Sam,\n"
         "clipboard: the user's own clipboard\n"
         "record: source screen: nothing read | mode - | error Screen unread | instruction reply to this email | selected - | result - | prompt w1.5 | model - | timed 10\n"
         "pill: 3  \n"
         "notice: Couldn’t read this window\n"
         "cues: start,stop,pop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command Mode: the window shared no text (org.example.Editor)"},
        {"a question about an unread screen", QStringLiteral("Dear Sam,"), std::nullopt, QStringLiteral("what does this email say"), QStringLiteral("Thanks, Sam."), none,
         "field: Dear Sam,\n"
         "clipboard: the user's own clipboard\n"
         "record: source screen: nothing read, question, draft | mode panel | error - | instruction what does this email say | selected - | result Thanks, Sam. | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 3  \n"
         "card: Thanks, Sam. insert 1\n"
         "request: 2a46aa9110 027af9d0b8\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: write N ms, total N ms, selection via screen: nothing read, question, draft, panel (Editor)"},
        {"context awareness off", QStringLiteral("Dear Sam,"), std::nullopt, QStringLiteral("reply to this email"), QStringLiteral("Thanks, Sam."),
         [](CommandFixture&, FakeEditor&) { TovikSettings::setContextAwareness(false); },
         "field: Thanks, Sam.Dear Sam,\n"
         "clipboard: the user's own clipboard\n"
         "record: source ax | mode pasted | error - | instruction reply to this email | selected - | result Thanks, Sam. | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 12  \n"
         "request: 2a46aa9110 c0a25b91ad\n"
         "chain: write\n"
         "cues: start,stop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: write N ms, total N ms, selection via ax, pasted (Editor)"},
        {"a follow-up after a rewrite", hello, there, QStringLiteral("shorter"), QStringLiteral("here"),
         [](CommandFixture& f, FakeEditor&) {
             f.model->reply(QStringLiteral("over here"));
             ASSERT_TRUE(f.say(QStringLiteral("make it formal")));
             f.model->reply(QStringLiteral("here"));
         },
         "field: hello over here friend\n"
         "clipboard: the user's own clipboard\n"
         "record: source ax | mode pasted | error - | instruction make it formal | selected there | result here | prompt c1.4 | model scripted-model | timed 11\n"
         "record: source follow up | mode follow up: pasted | error - | instruction shorter | selected here | result over here | prompt c1.4 | model scripted-model | timed 11\n"
         "pill: 12  \n"
         "request: 4a4715eb26 0aca26a06a\n"
         "request: 4a4715eb26 5b66ebcfd9\n"
         "chain: rewrite\n"
         "cues: start,stop,start,stop\n"
         "Command Mode (selection via accessibility)\n"
         "Command: rewrite N ms, total N ms, selection via ax, pasted (Editor)\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: follow up N ms, total N ms, follow up: pasted (Editor)"},
        {"a question to the open card", QString(), std::nullopt, QStringLiteral("how many people live there"), QStringLiteral("About two million."),
         [](CommandFixture& f, FakeEditor&) {
             f.model->reply(QStringLiteral("Paris."));
             ASSERT_TRUE(f.say(QStringLiteral("what is the capital of france")));
             f.model->reply(QStringLiteral("About two million."));
         },
         "field: \n"
         "clipboard: the user's own clipboard\n"
         "record: source screen: nothing read, question | mode panel | error - | instruction what is the capital of france | selected - | result About two million. | prompt w1.5 | model scripted-model | timed 11\n"
         "record: source screen: nothing read, question, panel follow up | mode panel | error - | instruction how many people live there | selected - | result Paris. | prompt w1.5 | model scripted-model | timed 11\n"
         "pill: 3  \n"
         "card: Paris. insert 1\n"
         "request: 2a46aa9110 98da912131\n"
         "request: 2a46aa9110 77c1143053\n"
         "cues: start,stop,start,stop\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: write N ms, total N ms, selection via screen: nothing read, question, panel (Editor)\n"
         "Command Mode (selection via accessibility: empty)\n"
         "Command: write N ms, total N ms, selection via screen: nothing read, question, panel follow up, panel (Editor)"},
    };
    // clang-format on
    for (const Scenario& s : scenarios) {
        CommandFixture f;
        TovikSettings::setCommandFirstUseShown(true);
        FakeEditor editor(f, s.text);
        if (s.selected)
            editor.select(s.selected->location, s.selected->length);
        userClipboard(f, QStringLiteral("the user's own clipboard"));
        f.model->reply(s.reply);
        s.arrange(f, editor);
        f.model->reply(s.reply);
        ASSERT_TRUE(f.say(s.instruction, s.silent)) << s.name;
        f.advance(0.6);
        EXPECT_EQ(outcome(f, editor).toStdString(), std::string(s.recorded)) << s.name;
    }
}

} // namespace
} // namespace tovik::test
