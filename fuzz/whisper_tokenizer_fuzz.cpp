// The speech model's tokenizer reader: vocab.json, added_tokens.json and merges.txt, given
// as the input's first three parts (split at NUL bytes), then the text after the third
// encoded and decoded. Whatever the files hold, the reader refuses them with a
// WhisperError or gives a tokenizer whose ids stay in range and whose encoding decodes
// back to the text.
#include "fuzz_support.h"

#include "core/whisper/tokenizer.h"
#include "core/whisper/whisper_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArray input = fuzz::bytes(data, size);
    const QList<QByteArray> parts = input.split('\0');
    if (parts.size() < 3)
        return 0;
    try {
        const whisper::Tokenizer tokenizer = whisper::Tokenizer::fromData(parts[0], parts[1], parts[2]);
        const whisper::SpecialTokens& specials = tokenizer.specials();
        fuzz::require(specials.endOfText >= 0 && specials.endOfText < tokenizer.size());
        fuzz::require(specials.startOfTranscript >= 0 && specials.startOfTranscript < tokenizer.size());
        for (const QString& code : tokenizer.languages()) {
            const auto id = tokenizer.languageToken(code);
            fuzz::require(!tokenizer.multilingual() || (id && tokenizer.bytes(*id) == "<|" + code.toUtf8() + "|>"));
        }

        const QString text = QString::fromUtf8(parts.size() > 3 ? parts[3] : QByteArray());
        const std::vector<int> ids = tokenizer.encode(text);
        bool textTokens = true;
        for (int id : ids) {
            fuzz::require(id >= 0 && id < tokenizer.size());
            textTokens = textTokens && id < specials.endOfText;
        }
        if (textTokens && !ids.empty())
            fuzz::require(tokenizer.decode(ids) == text);

        // Any ids at all decode: the input's bytes read as ids, most of them out of range.
        std::vector<int> any;
        for (qsizetype i = 0; i + 1 < input.size(); i += 2)
            any.push_back(int(static_cast<unsigned char>(input[i])) << 8 | static_cast<unsigned char>(input[i + 1]));
        any.push_back(-1);
        (void)tokenizer.decode(any);
        for (int id : any)
            (void)tokenizer.bytes(id);
        (void)tokenizer.tokenId(text);
    } catch (const whisper::WhisperError&) {
    }
    return 0;
}
