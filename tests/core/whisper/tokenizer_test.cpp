#include "core/whisper/languages.h"
#include "core/whisper/tokenizer.h"
#include "core/whisper/whisper_error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace tovik;
using namespace tovik::whisper;

namespace {

// GPT-2's printable character for each byte, written out independently of the tokenizer.
QString gpt2ByteCharacter(unsigned char b)
{
    const auto printable = [](int c) { return (c >= 0x21 && c <= 0x7E) || (c >= 0xA1 && c <= 0xAC) || c >= 0xAE; };
    if (printable(b))
        return QString(QChar(char16_t(b)));
    int below = 0;
    for (int c = 0; c < b; ++c)
        below += printable(c) ? 0 : 1;
    return QString(QChar(char16_t(256 + below)));
}

QString gpt2TokenText(QByteArrayView bytes)
{
    QString text;
    for (char b : bytes)
        text += gpt2ByteCharacter(static_cast<unsigned char>(b));
    return text;
}

// A tokenizer's files built up in memory: the 256 byte tokens (id = byte), then whatever
// a test adds.
struct TokenizerFiles {
    QJsonObject vocab;
    QJsonObject added;
    QByteArray merges = "#version: 0.2\n";
    int next = 256;

    TokenizerFiles()
    {
        for (int b = 0; b < 256; ++b)
            vocab.insert(gpt2ByteCharacter(static_cast<unsigned char>(b)), b);
    }
    int token(const QByteArray& bytes)
    {
        const QString key = gpt2TokenText(bytes);
        if (!vocab.contains(key))
            vocab.insert(key, next++);
        return vocab.value(key).toInt();
    }
    // A merge line, the joined token added to the vocabulary; returns its id.
    int merge(const QByteArray& left, const QByteArray& right)
    {
        merges += gpt2TokenText(left).toUtf8() + ' ' + gpt2TokenText(right).toUtf8() + '\n';
        return token(left + right);
    }
    // The special tokens, from `first` on, with the end of text in the vocabulary.
    void specials(int first, const QStringList& names)
    {
        vocab.insert(QStringLiteral("<|endoftext|>"), first++);
        for (const QString& name : names)
            added.insert(name, first++);
    }
    QByteArray vocabJson() const { return QJsonDocument(vocab).toJson(QJsonDocument::Compact); }
    QByteArray addedJson() const { return QJsonDocument(added).toJson(QJsonDocument::Compact); }
    Tokenizer make() const { return Tokenizer::fromData(vocabJson(), addedJson(), merges); }
};

const QStringList whisperSpecialNames = {QStringLiteral("<|startoftranscript|>"), QStringLiteral("<|translate|>"),
                                   QStringLiteral("<|transcribe|>"),        QStringLiteral("<|startoflm|>"),
                                   QStringLiteral("<|startofprev|>"),       QStringLiteral("<|nocaptions|>"),
                                   QStringLiteral("<|notimestamps|>"),      QStringLiteral("<|0.00|>")};

std::vector<int> idsOfBytes(QByteArrayView bytes)
{
    std::vector<int> ids;
    for (char b : bytes)
        ids.push_back(static_cast<unsigned char>(b));
    return ids;
}

QString whisperErrorOf(const std::function<void()>& make)
{
    try {
        make();
    } catch (const WhisperError& error) {
        return error.description();
    }
    return {};
}

void writeTokenizerFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QJsonObject tokenizerGolden(const QString& name)
{
    QFile file(qEnvironmentVariable("TOVIK_TEST_SOURCE_DIR") + QStringLiteral("/tests/core/whisper/golden/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

std::vector<int> goldenIds(const QJsonValue& value)
{
    std::vector<int> ids;
    for (const QJsonValue& id : value.toArray())
        ids.push_back(id.toInt());
    return ids;
}

} // namespace

TEST(Tokenizer, SplitsTextIntoTheRunsGpt2sPatternGives)
{
    // Each run is made one token by its merges; merges across two neighbouring runs come
    // first, so a run joined to its neighbour or split in two encodes differently.
    const struct {
        const char* name;
        QString text;
        QStringList runs;
    } cases[] = {
        {"spaces before words, lines and tabs",
         QStringLiteral("I'm  here\n\tnow 123abc!!"),
         {QStringLiteral("I"), QStringLiteral("'m"), QStringLiteral(" "), QStringLiteral(" here"), QStringLiteral("\n"),
          QStringLiteral("\t"), QStringLiteral("now"), QStringLiteral(" 123"), QStringLiteral("abc"), QStringLiteral("!!")}},
        {"contractions",
         QStringLiteral("it's they're we've I'll he'd 'S"),
         {QStringLiteral("it"), QStringLiteral("'s"), QStringLiteral(" they"), QStringLiteral("'re"), QStringLiteral(" we"),
          QStringLiteral("'ve"), QStringLiteral(" I"), QStringLiteral("'ll"), QStringLiteral(" he"), QStringLiteral("'d"),
          QStringLiteral(" '"), QStringLiteral("S")}},
        {"spaces at the end stay together", QStringLiteral("end   "), {QStringLiteral("end"), QStringLiteral("   ")}},
        {"letters and numbers of other scripts",
         QStringLiteral("Grüße, 東京 ½ Ⅻ x²"),
         {QStringLiteral("Grüße"), QStringLiteral(","), QStringLiteral(" 東京"), QStringLiteral(" ½"), QStringLiteral(" Ⅻ"),
          QStringLiteral(" x"), QStringLiteral("²")}},
        {"a no-break space is a space but not the one a word takes",
         QStringLiteral("a\u00A0b"),
         {QStringLiteral("a"), QStringLiteral("\u00A0"), QStringLiteral("b")}},
        {"symbols beyond the basic plane", QStringLiteral("ok 👍👍."), {QStringLiteral("ok"), QStringLiteral(" 👍👍.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TokenizerFiles files;
        for (qsizetype i = 0; i + 1 < c.runs.size(); ++i) {
            const QByteArray left = c.runs[i].toUtf8(), right = c.runs[i + 1].toUtf8();
            files.merge(left.right(1), right.left(1));
        }
        std::vector<int> expected;
        for (const QString& run : c.runs) {
            // Built byte by byte, so runs of several-byte characters are whole tokens too.
            const QByteArray bytes = run.toUtf8();
            int id = static_cast<unsigned char>(bytes[0]);
            for (qsizetype i = 1; i < bytes.size(); ++i)
                id = files.merge(bytes.first(i), bytes.sliced(i, 1));
            expected.push_back(id);
        }
        files.specials(files.next + 10, whisperSpecialNames);
        const Tokenizer tokenizer = files.make();
        EXPECT_EQ(tokenizer.encode(c.text), expected);
        EXPECT_EQ(tokenizer.decode(tokenizer.encode(c.text)), c.text);
    }
}

TEST(Tokenizer, MergesByRankAsBpeDoes)
{
    TokenizerFiles files;
    const int ab = files.merge("a", "b");
    const int bc = files.merge("b", "c");
    const int abab = files.merge("ab", "ab");
    files.specials(400, whisperSpecialNames);
    const Tokenizer tokenizer = files.make();
    // "ab" ranks above "bc": abc -> ab c, not a bc; every "ab" merges in one step.
    EXPECT_EQ(tokenizer.encode(QStringLiteral("abc")), (std::vector<int>{ab, 'c'}));
    EXPECT_EQ(tokenizer.encode(QStringLiteral("bcab")), (std::vector<int>{bc, ab}));
    EXPECT_EQ(tokenizer.encode(QStringLiteral("ababab")), (std::vector<int>{abab, ab}));
    EXPECT_EQ(tokenizer.encode(QString()), std::vector<int>{});
    // Without merges there is nothing to encode with.
    EXPECT_TRUE(Tokenizer::fromData(files.vocabJson(), files.addedJson(), {}).encode(QStringLiteral("ab")).empty());
}

TEST(Tokenizer, DecodesBytesAndLeavesSpecialsOut)
{
    TokenizerFiles files;
    files.specials(300, whisperSpecialNames);
    const Tokenizer tokenizer = files.make();
    const std::vector<int> withSpecials = {301, 'H', 'i', 300, 308, -4, 99999, '!'};
    EXPECT_EQ(tokenizer.decode(withSpecials), QStringLiteral("Hi!"));
    // Bytes that are not UTF-8: each cut sequence, and each byte that starts none, is one
    // U+FFFD.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\xe4\xbd\xa0", QStringLiteral("你")},
        {"\xe4\xbd", QStringLiteral("\uFFFD")},
        {"a\xe4\xbd" "b", QStringLiteral("a\uFFFDb")},
        {"\xf0\x9f\x98", QStringLiteral("\uFFFD")},
        {"\xff", QStringLiteral("\uFFFD")},
        {"\xc0\xaf", QStringLiteral("\uFFFD\uFFFD")},
        {"\xed\xa0\x80", QStringLiteral("\uFFFD\uFFFD\uFFFD")},
        {"\xf4\x90\x80\x80", QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD")},
        {"\x80\x80 x", QStringLiteral("\uFFFD\uFFFD x")},
        {"\xf0\x9f\x91\x8d", QStringLiteral("👍")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokenizer.decode(idsOfBytes(c.bytes)), c.text) << c.bytes.toHex().toStdString();
    EXPECT_EQ(tokenizer.bytes(' '), QByteArray(" "));
    EXPECT_EQ(tokenizer.bytes(301), QByteArray("<|startoftranscript|>"));
    EXPECT_TRUE(tokenizer.bytes(5000).isEmpty());
    EXPECT_TRUE(tokenizer.bytes(-1).isEmpty());

    // One made by default, before any load, is empty rather than broken.
    const Tokenizer none;
    EXPECT_EQ(none.decode(withSpecials), QString());
    EXPECT_TRUE(none.encode(QStringLiteral("hi")).empty());
    EXPECT_EQ(none.size(), 0);
    EXPECT_EQ(none.specials(), SpecialTokens{});
    EXPECT_TRUE(none.languages().isEmpty());
    EXPECT_EQ(none.tokenId(u"<|en|>"), std::nullopt);
}

TEST(Tokenizer, ReadsSpecialsAndLanguagesByName)
{
    // English-only checkpoints list language tokens too; they take none.
    TokenizerFiles english;
    english.added.insert(QStringLiteral("<|en|>"), 350);
    english.specials(300, whisperSpecialNames);
    english.added.insert(QStringLiteral("<|nospeech|>"), 400);
    // The checkpoints list the end of text in both files, under one id.
    english.added.insert(QStringLiteral("<|endoftext|>"), 300);
    const Tokenizer englishOnly = english.make();
    const SpecialTokens expected{300, 301, 302, 303, 304, 305, 400, 307, 308};
    EXPECT_EQ(englishOnly.specials(), expected);
    EXPECT_EQ(englishOnly.size(), 401);
    EXPECT_FALSE(englishOnly.multilingual());
    EXPECT_EQ(englishOnly.languages(), QStringList{QStringLiteral("en")});
    EXPECT_EQ(englishOnly.languageToken(QStringLiteral("en")), std::nullopt);
    EXPECT_EQ(englishOnly.tokenId(u"<|notimestamps|>"), 307);
    EXPECT_EQ(englishOnly.tokenId(u"Ġ"), ' ');
    EXPECT_EQ(englishOnly.tokenId(u"<|xx|>"), std::nullopt);

    // A multilingual one: the languages follow the start of the transcript; the older
    // name of the no-speech token serves when the newer is absent.
    TokenizerFiles multi;
    multi.vocab.insert(QStringLiteral("<|endoftext|>"), 300);
    const QStringList names = {QStringLiteral("<|startoftranscript|>"), QStringLiteral("<|en|>"),
                               QStringLiteral("<|de|>"),                QStringLiteral("<|haw|>"),
                               QStringLiteral("<|translate|>"),         QStringLiteral("<|transcribe|>"),
                               QStringLiteral("<|startoflm|>"),         QStringLiteral("<|startofprev|>"),
                               QStringLiteral("<|nocaptions|>"),        QStringLiteral("<|notimestamps|>"),
                               QStringLiteral("<|0.00|>")};
    for (int i = 0; i < names.size(); ++i)
        multi.added.insert(names[i], 301 + i);
    multi.added.insert(QStringLiteral("<|30.00|>"), 51864);
    const Tokenizer multilingual = multi.make();
    EXPECT_TRUE(multilingual.multilingual());
    EXPECT_EQ(multilingual.size(), 51865);
    EXPECT_EQ(multilingual.languages(), (QStringList{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("haw")}));
    EXPECT_EQ(multilingual.languageToken(QStringLiteral("de")), 303);
    EXPECT_EQ(multilingual.languageToken(QStringLiteral("fr")), std::nullopt);
    EXPECT_EQ(multilingual.specials().noSpeech, 309);
    EXPECT_EQ(multilingual.specials().translate, 305);
}

TEST(Tokenizer, RefusesDamagedDataNamingTheFile)
{
    TokenizerFiles good;
    good.merge("a", "b");
    good.specials(300, whisperSpecialNames);
    const QByteArray vocab = good.vocabJson(), added = good.addedJson();
    QJsonObject duplicate = good.vocab;
    duplicate.insert(QStringLiteral("zz"), 5);
    QJsonObject outside = good.vocab;
    outside.insert(QStringLiteral("€"), 600);
    QJsonObject noEnd = good.vocab;
    noEnd.remove(QStringLiteral("<|endoftext|>"));
    QJsonObject noByte = good.vocab;
    noByte.remove(gpt2ByteCharacter('q'));
    QJsonObject clash = good.added;
    clash.insert(QStringLiteral("<|other|>"), 'a');
    QJsonObject noStart = good.added;
    noStart.remove(QStringLiteral("<|startoftranscript|>"));
    const auto json = [](const QJsonObject& o) { return QJsonDocument(o).toJson(); };
    const struct {
        const char* name;
        QByteArray vocab, added, merges;
        const char* file;
    } cases[] = {
        {"vocabulary not JSON", "{\"a\": 1", added, {}, "vocab.json"},
        {"vocabulary a list", "[1, 2]", added, {}, "vocab.json"},
        {"vocabulary empty", "{}", added, {}, "vocab.json"},
        {"negative id", "{\"a\": -1}", added, {}, "vocab.json"},
        {"fractional id", "{\"a\": 1.5}", added, {}, "vocab.json"},
        {"id as text", "{\"a\": \"1\"}", added, {}, "vocab.json"},
        {"huge id", "{\"a\": 1e12}", added, {}, "vocab.json"},
        {"two tokens, one id", json(duplicate), added, {}, "vocab.json"},
        {"a character outside the byte table", json(outside), added, {}, "vocab.json"},
        {"no end of text", json(noEnd), added, {}, "vocab.json"},
        {"merges without every byte", json(noByte), added, good.merges, "vocab.json"},
        {"added tokens not JSON", vocab, "nope", {}, "added_tokens.json"},
        {"an added token on a vocabulary id", vocab, json(clash), {}, "added_tokens.json"},
        {"no start of transcript", vocab, json(noStart), {}, "added_tokens.json"},
        {"a merge of one token", vocab, added, "#version: 0.2\na\n", "merges.txt"},
        {"a merge of three tokens", vocab, added, "a b c\n", "merges.txt"},
        {"a merge the vocabulary lacks", vocab, added, "b a\n", "merges.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = whisperErrorOf([&] { Tokenizer::fromData(c.vocab, c.added, c.merges); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("The speech model's file is damaged: ") + QLatin1String(c.file)))
            << message.toStdString();
    }
    EXPECT_NO_THROW(Tokenizer::fromData(vocab, added, good.merges));
}

TEST(Tokenizer, ReadsOnlyRegularFilesOfSaneSize)
{
    TokenizerFiles files;
    files.merge("h", "i");
    files.specials(300, whisperSpecialNames);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString vocab = folder.filePath(QStringLiteral("vocab.json"));
    const QString added = folder.filePath(QStringLiteral("added_tokens.json"));
    const QString merges = folder.filePath(QStringLiteral("merges.txt"));
    const auto loadError = [&] { return whisperErrorOf([&] { Tokenizer::load(folder.path()); }); };

    EXPECT_EQ(loadError(), QStringLiteral("The speech model's file is missing: vocab.json."));
    // The hub's cache links each file to its blob.
    writeTokenizerFile(folder.filePath(QStringLiteral("vocab.blob")), files.vocabJson());
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("vocab.blob")), vocab));
    EXPECT_EQ(loadError(), QStringLiteral("The speech model's file is missing: added_tokens.json."));
    writeTokenizerFile(added, files.addedJson());
    // merges.txt may be absent: decoding works, encoding gives nothing.
    const Tokenizer decodeOnly = Tokenizer::load(folder.path());
    EXPECT_TRUE(decodeOnly.encode(QStringLiteral("hi")).empty());
    EXPECT_EQ(decodeOnly.specials().startOfTranscript, 301);
    writeTokenizerFile(merges, files.merges);
    EXPECT_EQ(Tokenizer::load(folder.path()).encode(QStringLiteral("hi")), std::vector<int>{256});

    // A pipe would block a plain read; a folder is no file; a file past its cap is not read.
    ASSERT_TRUE(QFile::remove(merges));
    ASSERT_EQ(::mkfifo(QFile::encodeName(merges).constData(), 0600), 0);
    EXPECT_EQ(loadError(), QStringLiteral("The speech model's file is damaged: merges.txt is not a regular file."));
    ASSERT_TRUE(QFile::remove(merges));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("merges.txt")));
    EXPECT_EQ(loadError(), QStringLiteral("The speech model's file is damaged: merges.txt is not a regular file."));
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("merges.txt")));
    QFile huge(added);
    ASSERT_TRUE(huge.resize(5 * 1024 * 1024));
    EXPECT_EQ(loadError(), QStringLiteral("The speech model's file is damaged: added_tokens.json is larger than 4 MB."));
    writeTokenizerFile(added, "{\"<|startoftranscript|>\": true}");
    EXPECT_TRUE(loadError().startsWith(QStringLiteral("The speech model's file is damaged: added_tokens.json")));
}

// The checkpoints' own files, where the environment names them, against the reference's
// transcripts: each golden file's ids decode to its text, and its prompt is made of the
// special tokens this tokenizer finds.
TEST(Tokenizer, DecodesTheReferenceTranscripts)
{
    const struct {
        const char* variable;
        bool multilingual;
        int size;
        int endOfText;
    } models[] = {{"TOVIK_TEST_WHISPER_MODEL", false, 51864, 50256}, {"TOVIK_TEST_WHISPER_MODEL_MULTI", true, 51865, 50257}};
    const QSet<QString> finerSplits = {QStringLiteral("whisper-tiny.en.json/espeak_de_160.wav"),
                                       QStringLiteral("whisper-base.en.json/espeak_de_160.wav"),
                                       QStringLiteral("whisper-tiny.json/espeak_en_gb_160.wav")};
    int checked = 0;
    for (const auto& model : models) {
        const QString folder = qEnvironmentVariable(model.variable);
        if (folder.isEmpty())
            continue;
        SCOPED_TRACE(model.variable);
        const Tokenizer tokenizer = Tokenizer::load(folder);
        ASSERT_EQ(tokenizer.multilingual(), model.multilingual);
        EXPECT_EQ(tokenizer.size(), model.size);
        const SpecialTokens& s = tokenizer.specials();
        // The specials sit after the end of text in the same order in every checkpoint.
        const int e = model.endOfText;
        EXPECT_EQ(s, (SpecialTokens{e, e + 1, e + 101, e + 102, e + 103, e + 104, e + 105, e + 106, e + 107}));
        if (model.multilingual) {
            EXPECT_EQ(tokenizer.languages().size(), 99);
            EXPECT_EQ(tokenizer.languages().first(), QStringLiteral("en"));
            EXPECT_EQ(tokenizer.languages().last(), QStringLiteral("su"));
        } else {
            EXPECT_EQ(tokenizer.languages(), QStringList{QStringLiteral("en")});
        }
        const QDir goldens(qEnvironmentVariable("TOVIK_TEST_SOURCE_DIR") + QStringLiteral("/tests/core/whisper/golden"));
        ASSERT_TRUE(goldens.exists()) << "TOVIK_TEST_SOURCE_DIR names the source folder (ctest sets it)";
        for (const QString& name : goldens.entryList({QStringLiteral("whisper-*.json")}, QDir::Files)) {
            const QJsonObject golden = tokenizerGolden(name);
            if (golden.value(QStringLiteral("multilingual")).toBool() != model.multilingual)
                continue;
            for (const QJsonValue& value : golden.value(QStringLiteral("clips")).toArray()) {
                const QJsonObject clip = value.toObject();
                SCOPED_TRACE((name + QLatin1Char(' ') + clip.value(QStringLiteral("file")).toString()).toStdString());
                const QString text = clip.value(QStringLiteral("text")).toString();
                const std::vector<int> tokens = goldenIds(clip.value(QStringLiteral("tokens")));
                EXPECT_EQ(tokenizer.decode(tokens).trimmed(), text);
                EXPECT_EQ(tokenizer.decode(goldenIds(clip.value(QStringLiteral("generated")))).trimmed(), text);
                std::vector<int> prompt = {s.startOfTranscript};
                if (model.multilingual)
                    prompt.push_back(*tokenizer.languageToken(clip.value(QStringLiteral("language")).toString()));
                if (model.multilingual)
                    prompt.push_back(s.transcribe);
                prompt.push_back(s.noTimestamps);
                EXPECT_EQ(goldenIds(clip.value(QStringLiteral("prompt"))), prompt);
                // The merges give the model's own ids, but where it spelled a rare word
                // in smaller pieces than the merges make; text to ids and back is
                // lossless either way.
                const std::vector<int> encoded = tokenizer.encode(QLatin1Char(' ') + text);
                if (!finerSplits.contains(name + QLatin1Char('/') + clip.value(QStringLiteral("file")).toString())) {
                    EXPECT_EQ(encoded, tokens);
                }
                EXPECT_EQ(tokenizer.decode(encoded), QLatin1Char(' ') + text);
                ++checked;
            }
        }
    }
    if (!checked)
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL(_MULTI) name no model folder";
}

TEST(WhisperLanguages, NameTheCheckpointsCodesAsTheAppDoes)
{
    const struct {
        const char* code;
        std::optional<Language> expected;
    } cases[] = {
        {"en", Language{QStringLiteral("en"), QStringLiteral("English"), QStringLiteral("en-US")}},
        {"de", Language{QStringLiteral("de"), QStringLiteral("German"), QStringLiteral("de-DE")}},
        {"pt", Language{QStringLiteral("pt"), QStringLiteral("Portuguese"), QStringLiteral("pt-BR")}},
        {"haw", Language{QStringLiteral("haw"), QStringLiteral("Hawaiian"), QStringLiteral("haw-US")}},
        // The checkpoints' older spelling of Javanese, and a language without locale data.
        {"jw", Language{QStringLiteral("jw"), QStringLiteral("Javanese"), QStringLiteral("jv-ID")}},
        {"ht", Language{QStringLiteral("ht"), QStringLiteral("Haitian"), QStringLiteral("ht")}},
        {"xx", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(language(QLatin1String(c.code)), c.expected) << c.code;
    EXPECT_EQ(locales({QStringLiteral("fr"), QStringLiteral("xx"), QStringLiteral("it")}),
              (QStringList{QStringLiteral("fr-FR"), QStringLiteral("it-IT")}));

    // Every language of a multilingual checkpoint is named.
    const QString folder = qEnvironmentVariable("TOVIK_TEST_WHISPER_MODEL_MULTI");
    if (folder.isEmpty())
        return;
    const QStringList codes = Tokenizer::load(folder).languages();
    EXPECT_EQ(locales(codes).size(), codes.size());
}
