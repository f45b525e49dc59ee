#include "core/command/command_request.h"
#include "core/command/language_guess.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <iostream>

namespace tovik {
namespace {

struct Sentence {
    const char* language; // the expected English name
    const char* text;
};

// Spoken instructions and questions of the kind command mode hears, three words or more.
const Sentence sentences[] = {
    {"English", "make this more formal please"},
    {"English", "what does this paragraph mean"},
    {"English", "summarize the email for me"},
    {"English", "can you make it shorter and friendlier"},
    {"English", "reply to him that I will be late"},
    {"English", "turn this into a bulleted list"},
    {"English", "what are the key takeaways here"},
    {"English", "fix the grammar in this text"},
    {"English", "explain this to me like I am five"},
    {"English", "who sent the last message in the thread"},
    {"English", "write a short thank you note"},
    {"English", "how do I say this more politely"},
    {"English", "give me a summary of the page"},
    {"English", "is this email asking me for something"},
    {"English", "tell her the meeting moved to Friday"},
    {"English", "um so what is this about"},
    {"English", "translate it into Spanish for me"},
    {"English", "why is the build failing here"},
    {"English", "draft an answer to the question above"},
    {"English", "could you make the tone warmer"},
    {"Spanish", "hazlo más corto por favor"},
    {"Spanish", "¿qué significa esto?"},
    {"Spanish", "resume el correo en dos líneas"},
    {"Spanish", "escríbele que llego tarde a la reunión"},
    {"Spanish", "¿cuándo es la reunión con el equipo?"},
    {"Spanish", "ponlo en una lista con viñetas"},
    {"Spanish", "explícame este mensaje por favor"},
    {"Spanish", "responde al correo de forma amable"},
    {"Spanish", "dime de qué trata esta página"},
    {"Spanish", "traduce esto al inglés"},
    {"Spanish", "corrige la ortografía del texto"},
    {"Spanish", "¿quién mandó el último mensaje?"},
    {"Spanish", "hazlo un poco más formal"},
    {"Spanish", "bueno, resúmeme la conversación"},
    {"Spanish", "¿por qué falla esto ahora?"},
    {"Spanish", "dile que mañana no puedo ir"},
    {"Spanish", "escribe una respuesta corta y clara"},
    {"Spanish", "este correo me está pidiendo algo"},
    {"Spanish", "cámbialo para que suene más amable"},
    {"Spanish", "qué dice el artículo sobre los precios"},
    {"French", "résume cet article pour moi"},
    {"French", "qu'est-ce que ça veut dire"},
    {"German", "mach es bitte kürzer und freundlicher"},
    {"German", "was bedeutet das hier genau"},
    {"Portuguese", "faça isso mais curto por favor, você pode"},
    {"Italian", "riassumi questo testo per favore"},
};

// Written after the word lists were tuned on the table above, to measure them on unseen text.
const Sentence heldOut[] = {
    {"English", "put the dates in a table"},
    {"English", "what time does the store close on Sunday"},
    {"English", "rewrite this so it sounds less angry"},
    {"English", "list the action items from this meeting"},
    {"English", "does the invoice include taxes"},
    {"English", "say no to the invitation but nicely"},
    {"English", "change every name to Carlos García"},
    {"English", "remind me what we agreed on last week"},
    {"Spanish", "quita la última frase del párrafo"},
    {"Spanish", "¿cuánto cuesta el envío a Madrid?"},
    {"Spanish", "agrega un saludo al principio del correo"},
    {"Spanish", "convierte esto en una tabla"},
    {"Spanish", "contéstale que sí, que el martes me va bien"},
    {"Spanish", "¿de qué habla este documento?"},
    {"Spanish", "pásalo a tercera persona"},
    {"Spanish", "escribe un resumen para mi jefe"},
};

struct Tally {
    int total = 0, sure = 0, right = 0, wrong = 0;
};

Tally measure(const Sentence* begin, const Sentence* end)
{
    Tally tally;
    for (const Sentence* sentence = begin; sentence != end; ++sentence) {
        ++tally.total;
        const auto name = CommandRequest::spokenLanguage(QString::fromUtf8(sentence->text));
        if (!name)
            continue;
        ++tally.sure;
        if (*name == QString::fromUtf8(sentence->language)) {
            ++tally.right;
        } else {
            ++tally.wrong;
            ADD_FAILURE() << sentence->text << " guessed as " << name->toStdString();
        }
    }
    return tally;
}

TEST(LanguageGuessTest, MeasuredOnUnseenSentences)
{
    const Tally tally = measure(std::begin(heldOut), std::end(heldOut));
    std::cout << "language guess, unseen: " << tally.total << " sentences, " << tally.sure << " sure, " << tally.right
              << " right, " << tally.wrong << " wrong\n";
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_GE(tally.right * 4, tally.total * 3);
}

// The identifier is measured on the table: a sure guess (0.75 or more) must name the right
// language; it may stay unsure. English and Spanish, the languages it is calibrated for,
// must come out sure and right for most sentences.
TEST(LanguageGuessTest, MeasuredOnSpokenInstructions)
{
    int sure = 0, right = 0, wrong = 0, total = 0;
    int calibratedTotal = 0, calibratedRight = 0;
    for (const auto& sentence : sentences) {
        const QString text = QString::fromUtf8(sentence.text);
        const QString expected = QString::fromUtf8(sentence.language);
        const auto name = CommandRequest::spokenLanguage(text);
        const bool calibrated = expected == QStringLiteral("English") || expected == QStringLiteral("Spanish");
        ++total;
        calibratedTotal += calibrated ? 1 : 0;
        if (!name)
            continue;
        ++sure;
        if (*name == expected) {
            ++right;
            calibratedRight += calibrated ? 1 : 0;
        } else {
            ++wrong;
            ADD_FAILURE() << sentence.text << " guessed as " << name->toStdString();
        }
    }
    std::cout << "language guess: " << total << " sentences, " << sure << " sure, " << right << " right, " << wrong
              << " wrong; English and Spanish " << calibratedRight << "/" << calibratedTotal << " sure and right\n";
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(calibratedRight * 10, calibratedTotal * 8);
}

TEST(LanguageGuessTest, NoEvidenceIsNoGuess)
{
    FunctionWordGuesser guesser;
    EXPECT_EQ(guesser.guess(QStringLiteral("Kubernetes Grafana Prometheus")), std::nullopt);
    EXPECT_EQ(guesser.guess(QStringLiteral("123 456")), std::nullopt);
    const auto one = guesser.guess(QStringLiteral("the Kubernetes cluster"));
    ASSERT_TRUE(one);
    EXPECT_LT(one->probability, 0.75);
}

} // namespace
} // namespace tovik
