#include "core/brand/brand.h"
#include "core/keys/key_store.h"
#include "core/net/stt_error.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tovik {
namespace {

const QString key40 = QStringLiteral("0123456789abcdefghij0123456789ABCDEFGHIJ");

QString keysFile()
{
    return Brand::supportDirectory() + QStringLiteral("/keys.env");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

class KeyStoreTest : public testing::Test {
protected:
    void SetUp() override { QFile::remove(keysFile()); }
};

TEST(APIServiceTest, NamesInOrder)
{
    struct Row {
        APIService service;
        const char* raw;
        const char* envVar;
        const char* displayName;
    };
    const Row rows[] = {
        {APIService::deepgram, "deepgram", "DEEPGRAM_API_KEY", "Deepgram"},
        {APIService::assemblyai, "assemblyai", "ASSEMBLYAI_API_KEY", "AssemblyAI"},
        {APIService::elevenlabs, "elevenlabs", "ELEVENLABS_API_KEY", "ElevenLabs"},
        {APIService::openai, "openai", "OPENAI_API_KEY", "OpenAI"},
        {APIService::anthropic, "anthropic", "ANTHROPIC_API_KEY", "Anthropic"},
    };
    ASSERT_EQ(allAPIServices.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(allAPIServices[i], row.service);
        EXPECT_EQ(rawValue(row.service), QString::fromUtf8(row.raw));
        EXPECT_EQ(apiServiceFromRaw(QString::fromUtf8(row.raw)), row.service);
        EXPECT_EQ(envVar(row.service), QString::fromUtf8(row.envVar));
        EXPECT_EQ(displayName(row.service), QString::fromUtf8(row.displayName));
    }
    EXPECT_EQ(apiServiceFromRaw(QStringLiteral("Deepgram")), std::nullopt);
}

TEST(DotenvTest, Parsing)
{
    struct Case {
        const char* name;
        QString text;
        QMap<QString, QString> expected;
    };
    using Map = QMap<QString, QString>;
    const Case cases[] = {
        {"export, spaces and double quotes", QStringLiteral("export DEEPGRAM_API_KEY = \"") + key40 + QStringLiteral("\""),
         Map{{QStringLiteral("DEEPGRAM_API_KEY"), key40}}},
        {"single quotes", QStringLiteral("A='x y'"), Map{{QStringLiteral("A"), QStringLiteral("x y")}}},
        {"mixed quotes stay", QStringLiteral("A=\"abc'"), Map{{QStringLiteral("A"), QStringLiteral("\"abc'")}}},
        {"a lone quote stays", QStringLiteral("A=\""), Map{{QStringLiteral("A"), QStringLiteral("\"")}}},
        {"inner quotes stay", QStringLiteral("A=\"\"x\"\""), Map{{QStringLiteral("A"), QStringLiteral("\"x\"")}}},
        {"comments, blanks, lines without =", QStringLiteral("# c\n\n  \t# indented\nnoequals\nB=2"),
         Map{{QStringLiteral("B"), QStringLiteral("2")}}},
        {"empty name, = in value, no inline comment", QStringLiteral("=v\nC=a=b # not a comment"),
         Map{{QString(), QStringLiteral("v")}, {QStringLiteral("C"), QStringLiteral("a=b # not a comment")}}},
        {"last wins", QStringLiteral("D=1\nD=2"), Map{{QStringLiteral("D"), QStringLiteral("2")}}},
        {"every line break", QStringLiteral("A=1\r\nB=2\rC=3\u000bD=4\u000cE=5\u0085F=6\u2028G=7\u2029H=8"),
         Map{{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("2")},
             {QStringLiteral("C"), QStringLiteral("3")}, {QStringLiteral("D"), QStringLiteral("4")},
             {QStringLiteral("E"), QStringLiteral("5")}, {QStringLiteral("F"), QStringLiteral("6")},
             {QStringLiteral("G"), QStringLiteral("7")}, {QStringLiteral("H"), QStringLiteral("8")}}},
        {"export needs its one space, in lower case", QStringLiteral("export\tA=1\nEXPORT B=2\nexport  C=3"),
         Map{{QStringLiteral("export\tA"), QStringLiteral("1")}, {QStringLiteral("EXPORT B"), QStringLiteral("2")},
             {QStringLiteral("C"), QStringLiteral("3")}}},
        {"no escapes or expansion", QStringLiteral("A=\"a\\nb $HOME\""), Map{{QStringLiteral("A"), QStringLiteral("a\\nb $HOME")}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDotenv(c.text), c.expected) << c.name;
    EXPECT_TRUE(parseDotenvFile(QStringLiteral("/nonexistent/keys.env")).isEmpty());
}

TEST_F(KeyStoreTest, PrecedenceAndMinimumLength)
{
    QTemporaryDir dir;
    const QString extra = dir.filePath(QStringLiteral("extra.env"));

    // A 10-character value in keys.env does not count; the environment's is used.
    writeFile(keysFile(), "OPENAI_API_KEY=short12345\n");
    {
        test::EnvGuard env("OPENAI_API_KEY", key40.toUtf8());
        EXPECT_EQ(KeyStore::key(APIService::openai), key40);
    }

    // keys.env before TOVIK_DOTENV before the environment.
    writeFile(keysFile(), "ANTHROPIC_API_KEY=  from-support-folder-key  \n");
    writeFile(extra, "ANTHROPIC_API_KEY=from-dotenv-variable-key\nDEEPGRAM_API_KEY=from-dotenv-variable-key\n");
    test::EnvGuard dotenv("TOVIK_DOTENV", extra.toUtf8());
    test::EnvGuard anthropic("ANTHROPIC_API_KEY", QByteArray("from-environment-key-00"));
    test::EnvGuard deepgram("DEEPGRAM_API_KEY", QByteArray("from-environment-key-00"));
    EXPECT_EQ(KeyStore::key(APIService::anthropic), QStringLiteral("from-support-folder-key"));
    EXPECT_EQ(KeyStore::key(APIService::deepgram), QStringLiteral("from-dotenv-variable-key"));
    EXPECT_EQ(KeyStore::dotenvURLs(), (QStringList{keysFile(), extra}));

    // A relative TOVIK_DOTENV is taken from the current directory.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    test::EnvGuard relative("TOVIK_DOTENV", QByteArray("extra.env"));
    EXPECT_EQ(KeyStore::key(APIService::deepgram), QStringLiteral("from-dotenv-variable-key"));
    QDir::setCurrent(previous);

    // Exactly 16 characters count, 15 do not.
    writeFile(keysFile(), "ELEVENLABS_API_KEY=0123456789abcdef\nASSEMBLYAI_API_KEY=0123456789abcde\n");
    EXPECT_EQ(KeyStore::key(APIService::elevenlabs), QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(KeyStore::key(APIService::assemblyai), std::nullopt);
}

TEST_F(KeyStoreTest, MissingDotenvFileIsSkippedAndRequireKeyReportsAbsence)
{
    test::EnvGuard dotenv("TOVIK_DOTENV", QByteArray("/nonexistent/tovik.env"));
    EXPECT_EQ(KeyStore::key(APIService::openai), std::nullopt);
    try {
        KeyStore::requireKey(APIService::openai);
        FAIL() << "no error";
    } catch (const STTError& error) {
        EXPECT_EQ(error.kind(), STTError::Kind::missingAPIKey);
        EXPECT_EQ(error.description(), QStringLiteral("Missing API key for OpenAI"));
    }
    test::EnvGuard env("OPENAI_API_KEY", key40.toUtf8());
    EXPECT_EQ(KeyStore::requireKey(APIService::openai), key40);
}

TEST_F(KeyStoreTest, SetRewritesTheFileSortedTrimmedAndPrivate)
{
    // A file the user made readable by others is replaced by a private one.
    writeFile(keysFile(), "# my keys\nexport ZED_TOKEN='zz'\nOPENAI_API_KEY=old\n");
    ::chmod(QFile::encodeName(keysFile()).constData(), 0644);

    EXPECT_TRUE(KeyStore::set(QStringLiteral("  ") + key40 + QStringLiteral("\n"), APIService::deepgram));
    EXPECT_EQ(readFile(keysFile()), QByteArray("DEEPGRAM_API_KEY=") + key40.toUtf8()
                                        + "\nOPENAI_API_KEY=old\nZED_TOKEN=zz\n");
    EXPECT_EQ(modeOf(keysFile()), 0600u);
    EXPECT_EQ(KeyStore::key(APIService::deepgram), key40);

    EXPECT_TRUE(KeyStore::set(QStringLiteral(" \t "), APIService::openai));
    EXPECT_TRUE(KeyStore::set(std::nullopt, APIService::deepgram));
    EXPECT_EQ(readFile(keysFile()), QByteArray("ZED_TOKEN=zz\n"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(Brand::supportDirectory()).entryList({QStringLiteral("keys.env*")}, QDir::Files),
              QStringList{QStringLiteral("keys.env")});
}

TEST_F(KeyStoreTest, SetCreatesAPrivateFileInAPrivateFolder)
{
    QDir(Brand::supportDirectory()).removeRecursively();
    EXPECT_TRUE(KeyStore::set(key40, APIService::anthropic));
    EXPECT_EQ(modeOf(keysFile()), 0600u);
    EXPECT_EQ(modeOf(Brand::supportDirectory()), 0700u);
}

TEST_F(KeyStoreTest, SetRefusesKeysThatWouldBreakTheFile)
{
    EXPECT_TRUE(KeyStore::set(key40, APIService::openai));
    const QByteArray before = readFile(keysFile());
    const QString refused[] = {
        key40 + QStringLiteral("\nANTHROPIC_API_KEY=") + key40,
        key40 + QStringLiteral("\rX=1"),
        key40 + QStringLiteral("\u2028X=1"),
        key40 + QStringLiteral("\u0085X=1"),
        QStringLiteral("abc\tdef0123456789xyz"),
        QStringLiteral("abc\u001bdef0123456789xyz"),
    };
    for (const QString& value : refused) {
        EXPECT_FALSE(KeyStore::set(value, APIService::openai)) << value.toStdString();
        EXPECT_EQ(readFile(keysFile()), before);
    }
    EXPECT_EQ(KeyStore::key(APIService::anthropic), std::nullopt);
}

// Saving once lost quotes and blanks of other entries, and wrote "export export NAME=old"
// back as a line that overrode the key just saved.
TEST_F(KeyStoreTest, SavedFileReadsBackExactlyAndNoLineOverridesTheSavedKey)
{
    writeFile(keysFile(), "export export OPENAI_API_KEY=old-key-that-must-not-win\n"
                          "SPACED=\"  inner  blanks  \"\n"
                          "QUOTED='\"kept quotes\"'\n"
                          "export #HASH=1\n"
                          "export export=2\n");
    const QMap<QString, QString> before = parseDotenvFile(keysFile());
    const QString quotedKey = QLatin1Char('"') + key40 + QLatin1Char('"');

    EXPECT_TRUE(KeyStore::set(quotedKey, APIService::openai));
    EXPECT_EQ(KeyStore::key(APIService::openai), quotedKey);
    QMap<QString, QString> expected = before;
    expected.insert(QStringLiteral("OPENAI_API_KEY"), quotedKey);
    EXPECT_EQ(parseDotenvFile(keysFile()), expected);
    EXPECT_EQ(expected.value(QStringLiteral("export OPENAI_API_KEY")), QStringLiteral("old-key-that-must-not-win"));
    EXPECT_EQ(expected.value(QStringLiteral("SPACED")), QStringLiteral("  inner  blanks  "));
}

TEST(DotenvTest, FormattedTextReadsBackAsItsEntries)
{
    using Map = QMap<QString, QString>;
    const Map entries{
        {QStringLiteral("PLAIN"), QStringLiteral("value")},
        {QStringLiteral("EMPTY"), QString()},
        {QStringLiteral("DOUBLE"), QStringLiteral("\"x\"")},
        {QStringLiteral("SINGLE"), QStringLiteral("'x'")},
        {QStringLiteral("LONE"), QStringLiteral("\"")},
        {QStringLiteral("BLANKS"), QStringLiteral(" \t a b \u00a0")},
        {QStringLiteral("HASH"), QStringLiteral("# not a comment")},
        {QStringLiteral("export X"), QStringLiteral("1")},
        {QStringLiteral("export export X"), QStringLiteral("2")},
        {QStringLiteral("#x"), QStringLiteral("3")},
        {QString(), QStringLiteral("4")},
    };
    QStringList dropped;
    EXPECT_EQ(parseDotenv(formatDotenv(entries, &dropped)), entries);
    EXPECT_TRUE(dropped.isEmpty());

    const Map unwritable{{QStringLiteral("A"), QStringLiteral("1\n2")}, {QStringLiteral("B=C"), QStringLiteral("3")}};
    EXPECT_TRUE(formatDotenv(unwritable, &dropped).isEmpty());
    EXPECT_EQ(dropped, (QStringList{QStringLiteral("A"), QStringLiteral("B=C")}));
}

} // namespace
} // namespace tovik
