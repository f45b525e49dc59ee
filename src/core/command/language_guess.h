#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace tovik {

// Guesses the language a short text is written in. The command request asks it which
// language an instruction was spoken in, so that answers come back in that language.
class LanguageGuesser {
public:
    struct Guess {
        QString code;       // ISO 639-1: "en", "es"
        double probability; // 0 to 1
    };

    virtual ~LanguageGuesser() = default;
    // The most likely language, or none when the text gives no evidence at all.
    virtual std::optional<Guess> guess(const QString& text) const = 0;

    // The guesser the command request uses; tests may swap it.
    static const LanguageGuesser& current();
    static void setCurrent(std::shared_ptr<const LanguageGuesser> guesser);
};

// A small identifier of our own: frequent function words and a few letters that only some
// languages write. It knows English, Spanish, French, German, Portuguese and Italian.
class FunctionWordGuesser final : public LanguageGuesser {
public:
    std::optional<Guess> guess(const QString& text) const override;
};

// The English name of a language code ("es" -> "Spanish"); none for an unknown code.
std::optional<QString> englishLanguageName(const QString& code);

} // namespace tovik
