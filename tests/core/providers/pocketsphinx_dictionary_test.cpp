// The dictionary a decoder loads: the model's, cut to the words its language model knows.

#include <gtest/gtest.h>

#include "core/providers/pocketsphinx_dictionary.h"
#include "core/providers/pocketsphinx_recognizer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sphinxbase/ngram_model.h>

using namespace tovik;

TEST(LanguageModelDictionary, KeepsThePronunciationsOfKnownWordsOnly)
{
    const std::unordered_set<std::string> known{"read", "the", "don't"};
    struct Case {
        const char* name;
        QByteArray dictionary;
        QByteArray kept;
    };
    const Case cases[] = {
        {"known and unknown", "the DH AH\nzyx Z IH K S\nread R IY D\n", "the DH AH\nread R IY D\n"},
        {"second pronunciations", "read R IY D\nread(2) R EH D\nreader(2) R IY D ER\n", "read R IY D\nread(2) R EH D\n"},
        {"tabs, quotes, no last newline", "don't\tD OW N T\nthee DH IY", "don't\tD OW N T\n"},
        {"a word's prefix is not the word", "th DH\nreadable R IY D AH B AH L\n", ""},
        {"blank lines and a bare paren", "\n(2) AH\n\nthe DH IY\n", "the DH IY\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageModelDictionary::keepWords(c.dictionary, known), c.kept) << c.name;
}

TEST(LanguageModelDictionary, TheDecoderReadsTheCutDictionaryOrTheWholeOne)
{
    const QString folder = PocketSphinxRecognizer::defaultModelFolder() + QStringLiteral("/en-us");
    const auto model = PocketSphinxModel::inFolder(folder, QStringLiteral("en-us"));
    if (!model.isInstalled())
        GTEST_SKIP() << "pocketsphinx model not installed";
    logmath_t* logmath = logmath_init(1.0001, 0, 0);
    ngram_model_t* languageModel = ngram_model_read(nullptr, model.languageModel.toUtf8().constData(), NGRAM_AUTO, logmath);
    ASSERT_NE(languageModel, nullptr);
    const auto words = LanguageModelDictionary::wordsOf(languageModel);
    ngram_model_free(languageModel);
    logmath_free(logmath);
    const LanguageModelDictionary cut(model.dictionary, words);
    QFile file(QString::fromUtf8(cut.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << cut.path().toStdString();
    const QByteArray text = file.readAll();
    EXPECT_NE(cut.path(), model.dictionary.toUtf8());
    EXPECT_TRUE(text.startsWith("'bout B AW T\n")) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains("\nyoung Y AH NG\n"));
    const auto whole = QFileInfo(model.dictionary).size();
    EXPECT_GT(text.size(), whole / 3);
    EXPECT_LT(text.size(), whole);

    // Without the language model's words, or without a dictionary to read, the whole one.
    EXPECT_EQ(LanguageModelDictionary(model.dictionary, {}).path(), model.dictionary.toUtf8());
    QTemporaryDir empty;
    const QString missing = empty.path() + QStringLiteral("/missing.dict");
    EXPECT_EQ(LanguageModelDictionary(missing, words).path(), missing.toUtf8());
}
