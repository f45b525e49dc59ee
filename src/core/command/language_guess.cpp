#include "core/command/language_guess.h"

#include "core/text/unicode_text.h"

#include <QHash>
#include <algorithm>
#include <iterator>
#include <QSet>
#include <QStringList>
#include <mutex>

namespace tovik {

namespace {

struct Language {
    const char* code;
    const char* name;
    // Frequent words that carry little meaning, lower case with their accents.
    const char* words;
    // Letters that are common in this language and rare in the others.
    const char16_t* letters;
};

// The word lists favour the words of spoken instructions and questions. A word shared by
// two languages ("a", "de", "no") counts for both and so decides nothing alone.
const Language languages[] = {
    {"en", "English",
     "the a an of to and in is it this that what how why who when where which can could would "
     "you your me my i we our they them he she his her be are was were do does did not make "
     "please with for on at from about into as by so but or if just more less it's what's "
     "don't i'm shorter longer tell write reply translate summarize explain give say",
     u""},
    {"es", "Spanish",
     "el la los las un una unos unas de del al y en es que qué como cómo por para con sin se "
     "lo le les me te mi tu su sus esto este esta estos estas eso ese esa muy más mas pero o "
     "hazlo haz dime escribe responde resume explica traduce puedes podrías quién cuál cuándo "
     "dónde también sobre hay son está están porque ya ahora corto largo correo mensaje a no dile "
     "puedo puede cambia cámbialo corrige ponlo pon trata dice respuesta texto lista ortografía amable",
     u"ñ¿¡áéíóú"},
    {"fr", "French",
     "le la les un une des de du et en est que qui quoi comment pourquoi pour avec sans ce cette "
     "ces ça je tu il elle nous vous ils mon ma mes ton ta son sa ne pas plus très mais ou "
     "fais écris réponds résume explique traduis peux pouvez dans sur au aux",
     u"çàèêëîôûœ"},
    {"de", "German",
     "der die das ein eine einen dem den und ist sind was wie warum wer wann wo mit für von zu "
     "auf nicht ich du er sie es wir ihr mein dein bitte mach schreib kürzer antworte fasse "
     "zusammen übersetze erkläre kannst dieser diese dieses auch noch",
     u"äöüß"},
    {"pt", "Portuguese",
     "o a os as um uma de do da dos das e em é que como por para com sem se isso isto este esta "
     "muito mais mas ou não você eu meu minha seu sua faça escreva responda resuma explique "
     "traduza pode quem qual quando onde também está são no na nos nas",
     u"ãõçâêô"},
    {"it", "Italian",
     "il lo la i gli le un una di del della e è che come perché per con senza questo questa "
     "quello non io tu lui lei noi voi mio mia tuo più ma o fai scrivi rispondi riassumi "
     "spiega traduci puoi chi quale quando dove anche sono",
     u"àèìòù"},
};

constexpr int languageCount = int(sizeof languages / sizeof languages[0]);

const QList<QSet<QString>>& wordSets()
{
    static const QList<QSet<QString>> sets = [] {
        QList<QSet<QString>> out;
        for (const auto& language : languages) {
            const QStringList words = QString::fromUtf8(language.words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            out.append(QSet<QString>(words.begin(), words.end()));
        }
        return out;
    }();
    return sets;
}

// A small naive-Bayes model over the telling words and letters only (a word that is in no
// list says nothing). A telling item is likely in the languages that list it and unlikely in
// the others; "some other language" gives every item a middling likelihood, so that one or
// two function words never make a sure guess, and three agreeing ones do.
constexpr double listedLikelihood = 1.0;
constexpr double unlistedLikelihood = 0.15;
constexpr double otherLikelihood = 0.35;

std::shared_ptr<const LanguageGuesser>& installed()
{
    static std::shared_ptr<const LanguageGuesser> guesser = std::make_shared<FunctionWordGuesser>();
    return guesser;
}

std::mutex installedLock;

} // namespace

const LanguageGuesser& LanguageGuesser::current()
{
    std::lock_guard lock(installedLock);
    return *installed();
}

void LanguageGuesser::setCurrent(std::shared_ptr<const LanguageGuesser> guesser)
{
    std::lock_guard lock(installedLock);
    installed() = guesser ? std::move(guesser) : std::make_shared<FunctionWordGuesser>();
}

std::optional<LanguageGuesser::Guess> FunctionWordGuesser::guess(const QString& text) const
{
    const QString lowered = unicode::lower(text);
    // Likelihoods relative to "some other language", which stays at 1.
    double likelihood[languageCount];
    std::fill(std::begin(likelihood), std::end(likelihood), 1.0);
    bool evidence = false;
    auto weigh = [&](const QList<int>& listing) {
        if (listing.isEmpty())
            return;
        evidence = true;
        for (int i = 0; i < languageCount; ++i)
            likelihood[i] *= (listing.contains(i) ? listedLikelihood : unlistedLikelihood) / otherLikelihood;
    };
    const QStringList words = unicode::splitWhere(lowered, [](char32_t c) {
        return !unicode::isLetter(c) && !unicode::isMark(c) && c != U'\'' && c != U'’';
    });
    const auto& sets = wordSets();
    for (QString word : words) {
        word.replace(QChar(0x2019), QLatin1Char('\''));
        QList<int> listing;
        for (int i = 0; i < languageCount; ++i)
            if (sets[i].contains(word))
                listing.append(i);
        weigh(listing);
    }
    for (const QChar c : lowered) {
        if (c.unicode() < 0x80)
            continue;
        QList<int> listing;
        for (int i = 0; i < languageCount; ++i)
            if (std::u16string_view(languages[i].letters).find(char16_t(c.unicode())) != std::u16string_view::npos)
                listing.append(i);
        weigh(listing);
    }
    if (!evidence)
        return std::nullopt;
    double total = 1.0; // "some other language"
    int best = 0;
    for (int i = 0; i < languageCount; ++i) {
        total += likelihood[i];
        if (likelihood[i] > likelihood[best])
            best = i;
    }
    return Guess{QString::fromLatin1(languages[best].code), likelihood[best] / total};
}

std::optional<QString> englishLanguageName(const QString& code)
{
    for (const auto& language : languages)
        if (code == QLatin1String(language.code))
            return QString::fromLatin1(language.name);
    return std::nullopt;
}

} // namespace tovik
