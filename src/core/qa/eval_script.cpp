#include "core/qa/eval_script.h"

#include <QRegularExpression>
#include <QStringList>

namespace tovik {

bool EvalPrompt::freeForm() const
{
    return line.startsWith(QStringLiteral("[Free]"));
}

std::optional<QString> EvalPrompt::spoken() const
{
    if (freeForm())
        return std::nullopt;
    QString text;
    qsizetype at = 0;
    while (at < line.size()) {
        const qsizetype open = line.indexOf(QLatin1Char('['), at);
        const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char(']'), open);
        if (close < 0) {
            text += line.mid(at);
            break;
        }
        text += line.mid(at, open - at) + QLatin1Char(' ');
        at = close + 1;
    }
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

namespace EvalScript {

namespace {

// A scripted prompt whose intended text is the line as spoken.
EvalPrompt same(const char* id, const char* category, const char* language, const QString& line)
{
    EvalPrompt prompt{QString::fromUtf8(id), QString::fromUtf8(category), QString::fromUtf8(language), line, {}};
    prompt.intended = prompt.spoken().value_or(QString());
    return prompt;
}

EvalPrompt with(const char* id, const char* category, const char* language, const QString& line, const QString& intended)
{
    return {QString::fromUtf8(id), QString::fromUtf8(category), QString::fromUtf8(language), line, intended};
}

EvalPrompt topic(const char* id, const char* language, const QString& line)
{
    return {QString::fromUtf8(id), QStringLiteral("free"), QString::fromUtf8(language), line, {}};
}

QList<EvalPrompt> build()
{
    return {
        same("en-01", "english", "en",
             QStringLiteral("Hey, can you send me the final version of the deck before lunch? I want to review it once more.")),
        same("en-02", "fillers", "en",
             QStringLiteral("[Add a couple of “um”s and a “like”, naturally] So I was thinking we could move the launch to next week, because the landing page still isn't ready.")),
        same("es-01", "spanish", "es",
             QStringLiteral("Oye, ¿me puedes mandar el informe de ventas de septiembre? Lo necesito para la reunión de mañana.")),
        with("es-02", "fillers", "es",
             QStringLiteral("[Usa “este” y “o sea” como muletillas] Este, o sea, creo que deberíamos hablar con el proveedor antes de firmar el contrato."),
             QStringLiteral("Creo que deberíamos hablar con el proveedor antes de firmar el contrato.")),
        same("mx-01", "spanglish", "mixed",
             QStringLiteral("Mañana tenemos el meeting con el team de Northwind para revisar el roadmap del Q4.")),
        same("mx-02", "spanglish", "mixed",
             QStringLiteral("Can you check si el deploy pasó? Porque el build falló ayer y no sé si alguien lo arregló.")),
        same("mx-03", "spanglish", "mixed",
             QStringLiteral("Ya le mandé el deck a Sofía, pero el pricing slide still needs some work.")),
        same("nm-01", "names", "en",
             QStringLiteral("On Thursday Priya is comparing the offers from Wharton, INSEAD and Kellogg.")),
        same("nm-02", "names", "es",
             QStringLiteral("Le pedí a ChatGPT un resumen de la propuesta de Rappi para la oficina de Bogotá.")),
        with("num-01", "numbers", "en",
             QStringLiteral("The invoice is twelve hundred fifty dollars, due on March third at five thirty pm."),
             QStringLiteral("The invoice is $1,250, due on March 3rd at 5:30 pm.")),
        with("num-02", "numbers", "es",
             QStringLiteral("La reunión es el quince de noviembre a las nueve y media, y el presupuesto es de doce mil soles."),
             QStringLiteral("La reunión es el 15 de noviembre a las 9:30, y el presupuesto es de 12 mil soles.")),
        with("url-01", "email-url", "en",
             QStringLiteral("Write to ana dot lopez at example dot com or go to example dot com slash pricing."),
             QStringLiteral("Write to ana.lopez@example.com or go to example.com/pricing.")),
        with("sc-01", "self-correction", "en", QStringLiteral("Let's meet on Tuesday, no wait, Wednesday at three."),
             QStringLiteral("Let's meet on Wednesday at 3.")),
        with("sc-02", "self-correction", "es", QStringLiteral("Llego a las cinco, perdón, a las seis."), QStringLiteral("Llego a las seis.")),
        same("sc-03", "false-correction", "en", QStringLiteral("I told him no, wait for me at the door.")),
        same("q-01", "question", "en", QStringLiteral("What's the capital of France?")),
        with("ls-01", "list", "en", QStringLiteral("I need three things: first the deck, second the budget, and third the timeline."),
             QStringLiteral("I need three things:\n1. The deck\n2. The budget\n3. The timeline")),
        with("cmd-01", "commands", "en", QStringLiteral("Hi team, new paragraph, the plan for this week is simple."),
             QStringLiteral("Hi team,\n\nThe plan for this week is simple.")),
        with("ram-01", "rambling", "en",
             QStringLiteral("[Talk fast, restart sentences] So the thing is we, we need to, okay, what I mean is the onboarding is too long, people drop at step three, actually step four, and we should cut it."),
             QStringLiteral("The onboarding is too long. People drop at step four, and we should cut it.")),
        same("noise-01", "noisy", "en",
             QStringLiteral("[Play café noise in the background, or go somewhere noisy] Quick update: the client approved the proposal, so we can start on Monday.")),
        with("sil-01", "silence", "en", QStringLiteral("[Hold the key for about two seconds without saying anything]"), QString()),
        same("pause-01", "pauses", "en",
             QStringLiteral("[Double-tap for hands-free; pause ~3 s between sentences] First, we finalize the deck. Then we send it to the client. After that, we wait.")),
        with("soft-01", "soft", "en", QStringLiteral("[Speak softly, almost a whisper] I'll call you back in ten minutes."),
             QStringLiteral("I'll call you back in 10 minutes.")),
        with("code-01", "code", "en", QStringLiteral("Rename the function get user by ID to fetch user and update the tests."),
             QStringLiteral("Rename the function getUserById to fetchUser and update the tests.")),
        same("short-01", "short", "en", QStringLiteral("Sounds good.")),
        topic("free-01", "en", QStringLiteral("[Free] Tell a friend how your week went.")),
        topic("free-02", "en", QStringLiteral("[Free] Dictate an email to Marta about the next draft of your essay.")),
        topic("free-03", "mixed", QStringLiteral("[Free] Un mensaje de chat a Diego sobre la propuesta Horizon, en tu Spanglish de siempre.")),
        topic("free-04", "es", QStringLiteral("[Free] Un mensaje a tu familia por WhatsApp sobre los planes del fin de semana.")),
        topic("free-05", "en", QStringLiteral("[Free] Explain an idea for Tovik as if pitching it.")),
        topic("free-06", "mixed", QStringLiteral("[Free] Instrucciones a un teammate para terminar una tarea, mezclando inglés y español.")),
        topic("free-07", "en", QStringLiteral("[Free] A short thought about AI, the length of a social post, said the way you'd say it out loud.")),
        topic("free-08", "es", QStringLiteral("[Free] Cuéntale a alguien qué hiciste hoy, sin pensarlo mucho.")),
        topic("free-09", "en", QStringLiteral("[Free] Ramble about something that annoyed you this week.")),
        topic("free-10", "mixed", QStringLiteral("[Free] Lo que quieras, en Spanglish, con nombres de personas o empresas.")),
    };
}

} // namespace

const QList<EvalPrompt>& prompts()
{
    static const QList<EvalPrompt> script = build();
    return script;
}

} // namespace EvalScript

} // namespace tovik
