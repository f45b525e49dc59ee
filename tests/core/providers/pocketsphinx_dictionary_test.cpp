// The dictionary a decoder loads: the model's, cut to the words its language model knows.

#include <gtest/gtest.h>

#include "core/providers/librivox_recording.h"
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

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(LanguageModelDictionary, AKeptCutIsUsedOnlyWhileItMatchesItsSourcesAndItsChecksum)
{
    QTemporaryDir folder;
    const QString dictionary = folder.path() + QStringLiteral("/words.dict");
    const QString languageModel = folder.path() + QStringLiteral("/words.lm.bin");
    const QString kept = folder.path() + QStringLiteral("/kept.dict");
    writeFile(dictionary, "the DH AH\nzyx Z IH K S\nread R IY D\nread(2) R EH D\n");
    writeFile(languageModel, "any language model");
    int asked = 0;
    const auto words = [&] {
        ++asked;
        return std::unordered_set<std::string>{"the", "read"};
    };
    const auto load = [&] { return contentsOf(QString::fromUtf8(LanguageModelDictionary(dictionary, languageModel, kept, words).path())); };
    const QByteArray cut = "the DH AH\nread R IY D\nread(2) R EH D\n";

    EXPECT_EQ(load(), cut);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(contentsOf(kept).endsWith(cut));
    EXPECT_EQ(load(), cut) << "the kept cut";
    EXPECT_EQ(asked, 1) << "a kept cut needs no words";

    // A damaged body, a cut line, a missing header: never trusted, cut again and kept anew.
    const QByteArray good = contentsOf(kept);
    for (const QByteArray& damaged : {QByteArray(good).replace("R IY D", "R IY T"), good.chopped(5), cut}) {
        writeFile(kept, damaged);
        EXPECT_EQ(load(), cut);
        EXPECT_EQ(contentsOf(kept), good);
    }
    EXPECT_EQ(asked, 4);

    // The dictionary changed (a package update): its new words are cut.
    writeFile(dictionary, "the DH IY\n");
    EXPECT_EQ(load(), QByteArray("the DH IY\n"));
    EXPECT_EQ(asked, 5);

    // Where nothing can be kept, the cut is still used.
    const QString nowhere = folder.path() + QStringLiteral("/missing/kept.dict");
    EXPECT_EQ(contentsOf(QString::fromUtf8(LanguageModelDictionary(dictionary, languageModel, nowhere, words).path())),
              QByteArray("the DH IY\n"));
}

TEST(LanguageModelDictionary, ARecognizerWithADataFolderKeepsTheCutAndHearsTheSameWords)
{
    const auto samples = test::librivoxRecording("0880");
    if (samples.empty() || PocketSphinxRecognizer(PocketSphinxRecognizer::defaultModelFolder()).supportedLocales().isEmpty())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    QTemporaryDir data;
    const auto heard = [&](const QString& meansFile) {
        PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::defaultModelFolder(), PocketSphinxPool::defaultIdleSeconds,
                                          meansFile);
        auto live = recognizer.startLive(QStringLiteral("en-US"));
        live->feed(samples);
        return live->finish().text;
    };
    const QString cutEachLoad = heard(QString());
    ASSERT_FALSE(cutEachLoad.isEmpty());
    // Each its own means file (no mean carried over), one kept cut in their folder.
    EXPECT_EQ(heard(data.filePath(QStringLiteral("first.json"))), cutEachLoad) << "cut and kept";
    const QString kept = data.filePath(QStringLiteral("speech-dictionary-en-us.dict"));
    ASSERT_TRUE(contentsOf(kept).startsWith("tovik-dictionary-cut ")) << kept.toStdString();
    EXPECT_EQ(heard(data.filePath(QStringLiteral("second.json"))), cutEachLoad) << "read from the kept cut";
}
