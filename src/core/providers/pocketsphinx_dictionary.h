#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <unordered_set>

struct ngram_model_s;

namespace tovik {

// A model's pronunciation dictionary cut to the words its language model knows, in a file
// in memory for the decoder to load while this lives. The decoder never recognises the
// other words (two in five of Debian's English dictionary), yet reading them was a good
// part of each load, which a dictation pays for after the decoders were freed. Where the
// dictionary cannot be read or no words are given, the decoder reads the whole dictionary.
class LanguageModelDictionary {
public:
    LanguageModelDictionary(const QString& dictionary, const std::unordered_set<std::string>& words);
    // The same cut, made once and kept in the file `kept`: its first line names the
    // dictionary and language model it was cut from (path, size, time) and the SHA-256 of
    // the rest. A kept file that does not match (another model, a damaged or partial write)
    // is never used: the dictionary is cut again from `words` and the file replaced. Reading
    // the kept cut skips the language model's words and the dictionary's whole text, which
    // were a third of each load.
    LanguageModelDictionary(const QString& dictionary, const QString& languageModel, const QString& kept,
                            const std::function<std::unordered_set<std::string>()>& words);
    ~LanguageModelDictionary();
    LanguageModelDictionary(const LanguageModelDictionary&) = delete;
    LanguageModelDictionary& operator=(const LanguageModelDictionary&) = delete;

    // The file the decoder reads.
    const QByteArray& path() const { return m_path; }

    // The words of a loaded language model (the one the decoder searches with, so that it
    // is read once per load).
    static std::unordered_set<std::string> wordsOf(ngram_model_s* languageModel);
    // The lines of a dictionary whose word is one of `words` ("read(2)", a second
    // pronunciation, counts as "read").
    static QByteArray keepWords(const QByteArray& dictionary, const std::unordered_set<std::string>& words);

    // The kept file's first line for a cut of `dictionary` by `languageModel` holding `body`.
    static QByteArray keptHeader(const QString& dictionary, const QString& languageModel, const QByteArray& body);

private:
    void useInMemory(const QByteArray& kept);

    int m_file = -1;
    QByteArray m_path;
};

} // namespace tovik
