#include "app/command_page/playground.h"

#include "core/text/unicode_text.h"

namespace tovik::Playground {

namespace {

using Length = CommandPersonalization::Length;
using Place = CommandPersonalization::Place;

QString codeOf(const CommandPersonalization& prefs)
{
    return prefs.replyLanguage && *prefs.replyLanguage == QStringLiteral("Spanish") ? QStringLiteral("es")
                                                                                    : QStringLiteral("en");
}

QString languageWords(const QString& code)
{
    return code == QStringLiteral("es") ? QStringLiteral("in Spanish") : QStringLiteral("in English");
}

QString whereOf(TryMode mode)
{
    return mode == TryMode::nothing ? QStringLiteral("Read the email on screen, wrote at your cursor")
                                    : QStringLiteral("Answer goes right after the selection");
}

int summaryIndex(Length length)
{
    switch (length) {
    case Length::toThePoint:
    case Length::short_:
        return 0;
    case Length::medium:
        return 1;
    case Length::detailed:
        return 2;
    }
    return 1;
}

Answer reply(TryMode mode, const CommandPersonalization& prefs)
{
    const QString code = codeOf(prefs);
    const Tone tone = prefs.tone(Place::email);
    const std::pair<QString, QString> texts = replies().value(code).value(tone);
    Answer out;
    if (prefs.length == Length::toThePoint || prefs.length == Length::short_) {
        out.text = texts.first;
    } else {
        out.text = prefs.length == Length::detailed ? texts.second + more().value(code) : texts.second;
        out.sign = CommandPersonalization::signOff(prefs.aboutMe);
    }
    out.emoji = prefs.emoji == CommandPersonalization::Emoji::sometimes && tone != Tone::formal;
    out.where_ = whereOf(mode);
    out.meta = QStringLiteral("Email tone ") + CommandPersonalization::label(tone) + QStringLiteral(", ")
               + unicode::lower(CommandPersonalization::label(prefs.length)) + QStringLiteral(", ") + languageWords(code);
    if (out.sign)
        out.meta += QStringLiteral(", signed ") + *out.sign;
    return out;
}

Answer summary(TryMode mode, const CommandPersonalization& prefs)
{
    const QString code = codeOf(prefs);
    Answer out;
    out.text = summaries().value(code).value(summaryIndex(prefs.length));
    out.where_ = whereOf(mode);
    out.meta = CommandPersonalization::label(prefs.length) + QStringLiteral(", ") + languageWords(code)
               + QStringLiteral(". Tone and sign off don\u2019t apply to a summary.");
    return out;
}

Answer translate(TryMode mode)
{
    Answer out;
    out.text = translation();
    out.where_ = mode == TryMode::nothing ? QStringLiteral("Read the email on screen, wrote the translation at your cursor")
                                          : QStringLiteral("Replaced the selection");
    out.meta = QStringLiteral("You asked for Spanish, so Reply language steps aside.");
    return out;
}

} // namespace

Uses Uses::of(Phrase phrase)
{
    const bool reply = phrase == Phrase::reply;
    const bool notTranslate = phrase != Phrase::translate;
    return {.tone = reply, .length = notTranslate, .language = notTranslate, .emoji = reply, .about = reply};
}

// Function-local statics: built once on first use, safely when two threads get there together.
const QMap<QString, QMap<Tone, std::pair<QString, QString>>>& replies()
{
    static const QMap<QString, QMap<Tone, std::pair<QString, QString>>> table = {
        {QStringLiteral("en"),
         {
             {Tone::formal,
              {QStringLiteral("Thank you, Maren. The updated deck will be with you by Thursday evening."),
               QStringLiteral("Hi Maren, thank you for the reminder. I will send the updated pricing deck by Thursday "
                              "evening, so you have Friday to review it before the board meets.")}},
             {Tone::casual,
              {QStringLiteral("Sure, you\u2019ll have the deck Thursday evening."),
               QStringLiteral("Hi Maren, sure thing. I\u2019ll send the updated deck Thursday evening, so you have Friday "
                              "to go through it.")}},
             {Tone::warm,
              {QStringLiteral("Of course, Maren. The deck will be with you Thursday evening."),
               QStringLiteral("Hi Maren, of course, and thanks for the heads up. The updated deck will be with you "
                              "Thursday evening, so you get a calm Friday with it.")}},
             {Tone::excited,
              {QStringLiteral("Absolutely! The deck will be with you Thursday evening!"),
               QStringLiteral("Hi Maren, absolutely! The updated deck will be with you Thursday evening, so you have all "
                              "of Friday with it!")}},
         }},
        {QStringLiteral("es"),
         {
             {Tone::formal,
              {QStringLiteral("Gracias, Maren. Tendrás la presentación actualizada el jueves por la tarde."),
               QStringLiteral("Hola, Maren: gracias por el recordatorio. Te enviaré la presentación de precios "
                              "actualizada el jueves por la tarde, para que tengas el viernes para revisarla antes de la "
                              "reunión de la junta.")}},
             {Tone::casual,
              {QStringLiteral("Claro, tendrás la presentación el jueves por la tarde."),
               QStringLiteral("Hola, Maren, claro que sí. Te mando la presentación actualizada el jueves por la tarde, "
                              "así tienes el viernes para mirarla.")}},
             {Tone::warm,
              {QStringLiteral("Por supuesto, Maren. La presentación estará contigo el jueves por la tarde."),
               QStringLiteral("Hola, Maren, por supuesto, y gracias por avisarme. La presentación actualizada estará "
                              "contigo el jueves por la tarde, para que tengas un viernes tranquilo con ella.")}},
             {Tone::excited,
              {QStringLiteral("¡Claro que sí! ¡La presentación estará contigo el jueves por la tarde!"),
               QStringLiteral("¡Hola, Maren, claro que sí! ¡La presentación actualizada estará contigo el jueves por la "
                              "tarde, para que tengas todo el viernes con ella!")}},
         }},
    };
    return table;
}

const QMap<QString, QString>& more()
{
    static const QMap<QString, QString> table = {
        {QStringLiteral("en"), QStringLiteral(" It includes the new pricing tiers and a page on the friends launch. Happy "
                                              "to walk you through it on Friday morning.")},
        {QStringLiteral("es"), QStringLiteral(" Incluye los nuevos niveles de precios y una página sobre el lanzamiento "
                                              "para amigos. Con gusto te la explico el viernes por la mañana.")},
    };
    return table;
}

const QMap<QString, QList<QString>>& summaries()
{
    static const QMap<QString, QList<QString>> table = {
        {QStringLiteral("en"),
         {QStringLiteral("Maren needs the updated pricing deck before Friday."),
          QStringLiteral("Maren needs the updated pricing deck before Friday, so she has a day to read it before "
                         "Monday\u2019s board meeting."),
          QStringLiteral("Maren needs the updated pricing deck before Friday, so she has a day to read it before "
                         "Monday\u2019s board meeting. She is asking you directly, and the date is firm.")}},
        {QStringLiteral("es"),
         {QStringLiteral("Maren necesita la presentación de precios actualizada antes del viernes."),
          QStringLiteral("Maren necesita la presentación de precios actualizada antes del viernes, para tener un día "
                         "para leerla antes de la reunión de la junta del lunes."),
          QStringLiteral("Maren necesita la presentación de precios actualizada antes del viernes, para tener un día "
                         "para leerla antes de la reunión de la junta del lunes. Te lo pide a ti directamente y la "
                         "fecha es firme.")}},
    };
    return table;
}

const QString& translation()
{
    static const QString text = QStringLiteral(
        "Hola Tamsel, ¿podrías enviarme la presentación de precios actualizada antes del viernes? La junta es el lunes "
        "y me gustaría tener un día para revisarla. Gracias, Maren");
    return text;
}

const QString& sampleHeader()
{
    static const QString text = QStringLiteral("Mail, from Maren Quist");
    return text;
}

const QString& sampleText()
{
    static const QString text = QStringLiteral(
        "Hi Tamsel, could you send the updated pricing deck before Friday? The board meets Monday and I\u2019d like a "
        "day to go through it. Thanks, Maren");
    return text;
}

Answer answer(Phrase phrase, TryMode mode, const CommandPersonalization& prefs)
{
    switch (phrase) {
    case Phrase::reply:
        return reply(mode, prefs);
    case Phrase::summary:
        return summary(mode, prefs);
    case Phrase::translate:
        return translate(mode);
    }
    return {};
}

} // namespace tovik::Playground
