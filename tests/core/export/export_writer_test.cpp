#include <gtest/gtest.h>

#include <QLocale>
#include <limits>
#include <sys/stat.h>

#include "core/store/kept_audio.h"
#include "export_fixture.h"

using namespace tovik;
using namespace tovik::test;

namespace {

QStringList readmeLines(const QString& folder)
{
    return QString::fromUtf8(readAll(folder + QStringLiteral("/README.txt"))).split(QLatin1Char('\n'));
}

DataExport::Input emptyInput()
{
    DataExport::Input input;
    input.exportedAt = QDateTime::currentDateTimeUtc();
    return input;
}

DictationRecord dictation(qint64 id, double seconds = 1.0)
{
    DictationRecord r(utc(2025, 3, 1, 13, 5, 9, 750), seconds, true);
    r.id = id;
    return r;
}

} // namespace

TEST(DataExportWriter, EmptyInputWritesEveryFileEmpty)
{
    QTemporaryDir parent;
    const auto result = DataExport::write(emptyInput(), parent.path());
    EXPECT_EQ(result.files,
              (QStringList{QStringLiteral("history.json"), QStringLiteral("history.csv"), QStringLiteral("commands.json"),
                           QStringLiteral("corrections.json"), QStringLiteral("dictionary.json"),
                           QStringLiteral("fix-rules.json"), QStringLiteral("learned-words.json"),
                           QStringLiteral("snippets.json"), QStringLiteral("settings.json"),
                           QStringLiteral("seals.json"), QStringLiteral("README.txt")}));
    EXPECT_EQ(QDir(result.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 11);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(result.folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const char* name : {"history.json", "commands.json", "corrections.json", "dictionary.json", "fix-rules.json",
                             "learned-words.json", "snippets.json", "seals.json"}) {
        const auto document = readJson(result.folder + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(document.isArray() && document.array().isEmpty()) << name;
    }
    const auto settings = readJson(result.folder + QStringLiteral("/settings.json"));
    EXPECT_TRUE(settings.isObject() && settings.object().isEmpty());
    EXPECT_EQ(readAll(result.folder + QStringLiteral("/history.csv")),
              QByteArray("\xEF\xBB\xBF" "date,app,seconds,words,said,typed,languages\n"));

    const QStringList lines = readmeLines(result.folder);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Your Tovik data, exported ")));
    EXPECT_EQ(lines[2], QStringLiteral("From this computer:"));
    EXPECT_EQ(lines[3], QStringLiteral("  history.json        0 dictations: what you said, what Tovik typed, the app and window, the"));
    EXPECT_EQ(lines[4], QStringLiteral("                      microphone, timings, word timings and voice numbers"));
    EXPECT_TRUE(lines.contains(QStringLiteral("  commands.json       0 Command Mode runs: what you asked for, the text you")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("  corrections.json    0 words you fixed right after Tovik typed them (Notice your corrections):")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("  fix-rules.json      0 fixes for words Tovik mishears: what it hears and what it writes")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("  seals.json          0 seals you've earned, and when. Seals are kept apart from history:")));
    for (const char* optional : {"audio/", "failed-dictations/", "test-recordings/", "tovik.log", "server.json"})
        for (const QString& line : lines)
            EXPECT_FALSE(line.startsWith(QStringLiteral("  ") + QLatin1String(optional))) << optional;
    EXPECT_TRUE(lines.filter(QStringLiteral("From our server: not included")).size() == 1);
    EXPECT_EQ(lines.last(), QString()); // ends with a line feed
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("kept in your computer's keyring; the request logs our hosting provider keeps for a few days for security."));
    EXPECT_EQ(lines[lines.size() - 3].left(20), QStringLiteral("Not in this folder: "));
    EXPECT_EQ(lines[lines.size() - 4], QString());
}

TEST(DataExportWriter, ReadmeCountsTakeSingularOnlyForOne)
{
    DataExport::Input input = emptyInput();
    input.records = {dictation(1)};
    input.commands = {CommandRecord(utc(2025, 1, 1))};
    input.corrections = {DictionaryCandidate{utc(2025, 1, 1), std::nullopt, QStringLiteral("a"), QStringLiteral("b")}};
    input.fixRules = {FixRule{QStringLiteral("a"), QStringLiteral("b"), utc(2025, 1, 1)}};
    input.seals = {{QStringLiteral("first-words"), utc(2025, 1, 1)}};
    const QString one = DataExport::readme(input, 1, 1, 1, true);
    for (const char* text : {"1 dictation:", "1 Command Mode run:", "1 word you fixed", "1 fix for words", "1 seal you've",
                             "  audio/              1 recording you kept (Keep a copy of my audio)",
                             "  failed-dictations/  1 dictation that didn't go through yet",
                             "  test-recordings/    1 recording you saved for Tovik's test set (Settings \u203A Developer)",
                             "  tovik.log           Tovik's log for troubleshooting"})
        EXPECT_TRUE(one.contains(QString::fromUtf8(text))) << text;

    input.records.append(dictation(2));
    const QString two = DataExport::readme(input, 2, 0, 0, false);
    EXPECT_TRUE(two.contains(QStringLiteral("2 dictations:")));
    EXPECT_TRUE(two.contains(QStringLiteral("  audio/              2 recordings you kept")));
    EXPECT_FALSE(two.contains(QStringLiteral("failed-dictations/")));

    input.server = QByteArray("{}");
    const QString withServer = DataExport::readme(input, 0, 0, 0, false);
    EXPECT_TRUE(withServer.contains(QStringLiteral("From our server:\n  server.json         your account, your computers (as\n"
                                                   "                      one-way codes), daily usage counts")));
    EXPECT_FALSE(withServer.contains(QStringLiteral("not included")));
}

TEST(DataExportWriter, ReadmeDateIsTheLongLocalForm)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DataExport::Input input = emptyInput();
    input.exportedAt = QDateTime(QDate(2025, 3, 1), QTime(14, 5), Qt::LocalTime);
    const QString first = DataExport::readme(input, 0, 0, 0, false).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(first.startsWith(QStringLiteral("Your Tovik data, exported March 1, 2025"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("2:05"))) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral("PM.")));
    QLocale::setDefault(QLocale::c());
}

TEST(DataExportWriter, FilledExportCopiesFilesAndWritesTheirForms)
{
    QTemporaryDir parent, sources;
    QDir().mkpath(KeptAudio::audioFolder());
    QDir().mkpath(KeptAudio::failedAudioFolder());
    const QString failedWav = writeFile(KeptAudio::failedAudioFolder() + QStringLiteral("/f1.wav"));
    const QString failedJson = writeFile(KeptAudio::failedAudioFolder() + QStringLiteral("/f1.json"), "{}");
    const QString missingJson = KeptAudio::failedAudioFolder() + QStringLiteral("/gone.json");
    const QString kept = writeFile(KeptAudio::audioFolder() + QStringLiteral("/k.wav"));
    const QString bare = writeFile(KeptAudio::audioFolder() + QStringLiteral("/noext"));
    const QString foreign = writeFile(sources.filePath(QStringLiteral("secret.wav")));
    const QString log = writeFile(sources.filePath(QStringLiteral("tovik.log")), "log line\n");
    const QString clipJson = writeFile(sources.filePath(QStringLiteral("eval/clips/c1.json")), "{}");
    const QString clipWav = writeFile(sources.filePath(QStringLiteral("eval/clips/c1.wav")));

    DataExport::Input input = emptyInput();
    DictationRecord withAudio = dictation(7, 2.25);
    withAudio.audioPath = kept;
    withAudio.appName = QStringLiteral("Text Editor");
    withAudio.rawText = QStringLiteral("=1+1, said \"hi\"");
    withAudio.insertedText = QStringLiteral("Two  words\n");
    withAudio.languages = QStringLiteral(",en,, de,");
    withAudio.sttProvider = QStringLiteral("deepgram");
    withAudio.sttModel = QString();
    withAudio.cleanupPath = QStringLiteral("llm");
    withAudio.setWords({{QStringLiteral("two"), std::nullopt, 0, 0.5, std::nullopt, std::nullopt}});
    DictationRecord failedOne = dictation(8);
    failedOne.audioPath = failedWav;
    DictationRecord noExtension = dictation(9);
    noExtension.audioPath = bare;
    DictationRecord outside = dictation(10);
    outside.audioPath = foreign;
    DictationRecord noId = dictation(11);
    noId.id.reset();
    noId.audioPath = kept;
    input.records = {withAudio, failedOne, noExtension, outside, noId};
    CommandRecord run(utc(2025, 3, 1));
    run.id = 3;
    run.selectedText = QString();
    run.instruction = QStringLiteral("shorter");
    input.commands = {run};
    input.learnedWords = {QStringLiteral("zeta"), QStringLiteral("Alpha"), QStringLiteral("beta")};
    input.dictionary = {QStringLiteral("Kubernetes"), QStringLiteral("Tovik")};
    input.snippets = {Snippet{QUuid::createUuid(), QStringLiteral("sig"), QStringLiteral("Best"), utc(2025, 1, 2, 3, 4, 5), 2}};
    input.settings = {{QStringLiteral("Sounds"), QStringLiteral("On")}};
    input.server = QByteArray(R"({"b":1,"a":"x/y"})");
    input.log = log;
    input.failedDictations = {failedJson, failedWav, missingJson};
    input.testRecordings = {clipJson, clipWav, sources.filePath(QStringLiteral("eval/clips/missing.wav"))};
    input.seals = {{QStringLiteral("zz-unknown"), utc(2025, 2, 1)}, {QStringLiteral("aa-unknown"), utc(2025, 2, 2)}};

    const auto result = DataExport::write(input, parent.path() + QStringLiteral("/new/parent"));
    EXPECT_EQ(result.files,
              (QStringList{QStringLiteral("failed-dictations/f1.json"), QStringLiteral("failed-dictations/f1.wav"),
                           QStringLiteral("audio/7.wav"), QStringLiteral("audio/9.wav"), QStringLiteral("history.json"),
                           QStringLiteral("history.csv"), QStringLiteral("commands.json"),
                           QStringLiteral("corrections.json"), QStringLiteral("dictionary.json"),
                           QStringLiteral("fix-rules.json"), QStringLiteral("learned-words.json"),
                           QStringLiteral("snippets.json"), QStringLiteral("settings.json"), QStringLiteral("seals.json"),
                           QStringLiteral("server.json"), QStringLiteral("tovik.log"),
                           QStringLiteral("test-recordings/c1.json"), QStringLiteral("test-recordings/c1.wav"),
                           QStringLiteral("README.txt")}));
    // Written or copied, every file is the user's alone, whatever the umask or the source's mode.
    for (const QString& file : result.files) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(result.folder + QLatin1Char('/') + file).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file.toStdString();
    }

    const QJsonArray history = readJson(result.folder + QStringLiteral("/history.json")).array();
    ASSERT_EQ(history.size(), 5);
    const QJsonObject first = history[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("seconds")).toDouble(), 2.3);
    EXPECT_EQ(first.value(QStringLiteral("date")).toString(), QStringLiteral("2025-03-01T13:05:09Z"));
    EXPECT_EQ(first.value(QStringLiteral("languages")).toArray(),
              (QJsonArray{QStringLiteral("en"), QStringLiteral(" de")}));
    EXPECT_EQ(first.value(QStringLiteral("speechEngine")).toString(), QStringLiteral("deepgram/"));
    EXPECT_EQ(first.value(QStringLiteral("polish")).toString(), QStringLiteral("llm"));
    EXPECT_EQ(first.value(QStringLiteral("audioFile")).toString(), QStringLiteral("audio/7.wav"));
    EXPECT_EQ(first.value(QStringLiteral("app")).toString(), QStringLiteral("Text Editor"));
    EXPECT_EQ(first.value(QStringLiteral("words")).toArray().first().toObject().keys(),
              (QStringList{QStringLiteral("end"), QStringLiteral("start"), QStringLiteral("text")}));
    EXPECT_FALSE(first.contains(QStringLiteral("voice")));
    EXPECT_FALSE(first.contains(QStringLiteral("error")));
    EXPECT_EQ(history[1].toObject().value(QStringLiteral("audioFile")).toString(), QStringLiteral("failed-dictations/f1.wav"));
    EXPECT_EQ(history[2].toObject().value(QStringLiteral("audioFile")).toString(), QStringLiteral("audio/9.wav"));
    EXPECT_FALSE(history[3].toObject().contains(QStringLiteral("audioFile"))); // outside our folders: left alone
    EXPECT_FALSE(history[4].toObject().contains(QStringLiteral("id")));
    EXPECT_FALSE(history[4].toObject().contains(QStringLiteral("audioFile")));
    const QByteArray historyText = readAll(result.folder + QStringLiteral("/history.json"));
    EXPECT_FALSE(historyText.contains("null"));

    const QByteArray csv = readAll(result.folder + QStringLiteral("/history.csv"));
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF" "date,app,seconds,words,said,typed,languages\n"
                               "2025-03-01T13:05:09Z,Text Editor,2.2,2,\"'=1+1, said \"\"hi\"\"\",\"Two  words\n\",\",en,, de,\"\n"
                               "2025-03-01T13:05:09Z,,1.0,0,,,\n"));
    EXPECT_EQ(csv.count('\n'), 7); // header, five rows, and the line break inside one field

    const QJsonObject command = readJson(result.folder + QStringLiteral("/commands.json")).array().first().toObject();
    EXPECT_EQ(command.keys(), (QStringList{QStringLiteral("asked"), QStringLiteral("date"), QStringLiteral("id")}));
    EXPECT_EQ(readJson(result.folder + QStringLiteral("/learned-words.json")).array(),
              (QJsonArray{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
    const QJsonObject snippet = readJson(result.folder + QStringLiteral("/snippets.json")).array().first().toObject();
    EXPECT_EQ(snippet.value(QStringLiteral("created")).toString(), QStringLiteral("2025-01-02T03:04:05Z"));
    EXPECT_EQ(snippet.value(QStringLiteral("uses")).toInt(), 2);
    const QJsonArray seals = readJson(result.folder + QStringLiteral("/seals.json")).array();
    EXPECT_EQ(seals[0].toObject().value(QStringLiteral("id")).toString(), QStringLiteral("aa-unknown"));
    EXPECT_EQ(seals[0].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("aa-unknown"));
    EXPECT_EQ(seals[1].toObject().value(QStringLiteral("id")).toString(), QStringLiteral("zz-unknown"));

    const QByteArray server = readAll(result.folder + QStringLiteral("/server.json"));
    EXPECT_LT(server.indexOf("\"a\""), server.indexOf("\"b\""));
    EXPECT_TRUE(server.contains("x/y"));
    EXPECT_TRUE(server.contains('\n'));
    EXPECT_EQ(readAll(result.folder + QStringLiteral("/tovik.log")), QByteArray("log line\n"));

    const QString readme = QString::fromUtf8(readAll(result.folder + QStringLiteral("/README.txt")));
    EXPECT_TRUE(readme.contains(QStringLiteral("  audio/              2 recordings you kept")));
    EXPECT_TRUE(readme.contains(QStringLiteral("  failed-dictations/  2 dictations that didn't go through yet")));
    EXPECT_TRUE(readme.contains(QStringLiteral("  test-recordings/    1 recording you saved")));
    EXPECT_TRUE(readme.contains(QStringLiteral("  tovik.log           Tovik's log")));
    EXPECT_TRUE(readme.contains(QStringLiteral("From our server:\n  server.json")));
    EXPECT_TRUE(QFile::exists(foreign));
}

TEST(DataExportFolder, SameMinuteGetsANumberAndAParentFileFails)
{
    QTemporaryDir parent;
    const QDateTime at = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 30), Qt::LocalTime);
    const QString first = DataExport::freshFolder(parent.path(), at);
    const QString second = DataExport::freshFolder(parent.path(), at.addSecs(20));
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Tovik data 2025-03-01 at 14.05"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Tovik data 2025-03-01 at 14.05 (2)"));

    const QString file = writeFile(parent.filePath(QStringLiteral("plain-file")));
    EXPECT_THROW(DataExport::freshFolder(file, at), DataExport::Failure);
    EXPECT_THROW(DataExport::write(emptyInput(), file + QStringLiteral("/below")), DataExport::Failure);
}

TEST(DataExportFolder, ADestinationThatIsMissingIsMadeForTheOwnerAlone)
{
    QTemporaryDir parent;
    const QString missing = parent.filePath(QStringLiteral("exports/tovik"));
    DataExport::freshFolder(missing, QDateTime::currentDateTime());
    for (const QString& folder : {parent.filePath(QStringLiteral("exports")), missing}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0) << folder.toStdString();
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
}

TEST(DataExportForms, DictationValuesFollowTheirRules)
{
    const struct {
        double duration;
        double json;
        const char* csv;
    } seconds[] = {{2.25, 2.3, "2.2"}, {2.35, 2.4, "2.4"}, {0.04, 0.0, "0.0"}, {12.0, 12.0, "12.0"}};
    for (const auto& s : seconds) {
        DictationRecord r = dictation(1, s.duration);
        EXPECT_EQ(DataExport::dictation(r, std::nullopt).seconds, s.json) << s.duration;
        EXPECT_TRUE(DataExport::csv({r}).contains(QLatin1Char(',') + QLatin1String(s.csv) + QLatin1Char(','))) << s.duration;
    }
    DictationRecord r = dictation(1);
    EXPECT_FALSE(DataExport::dictation(r, std::nullopt).speechEngine);
    r.sttModel = QStringLiteral("nova");
    r.cleanupModel = QStringLiteral("gpt");
    r.cleanupPath = QStringLiteral("fast");
    const auto d = DataExport::dictation(r, std::nullopt);
    EXPECT_EQ(d.speechEngine, QStringLiteral("nova"));
    EXPECT_EQ(d.polish, QStringLiteral("fast, gpt"));
    r.sttProvider = QString();
    r.sttModel = QString();
    EXPECT_EQ(DataExport::dictation(r, std::nullopt).speechEngine, QStringLiteral("/"));

    CommandRecord c(utc(2025, 1, 1));
    c.selectedText = QString();
    EXPECT_FALSE(DataExport::command(c).before);
    c.selectedText = QStringLiteral(" ");
    EXPECT_EQ(DataExport::command(c).before, QStringLiteral(" "));
}

TEST(DataExportForms, CsvFieldsAreEscapedOneByOne)
{
    const struct {
        const char* raw;
        const char* field;
    } cases[] = {
        {"plain", "plain"},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+1", "'+1"},
        {"-x", "'-x"},
        {"@me", "'@me"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=a,\"b\"", "\"'=a,\"\"b\"\"\""},
        {"line\u2028sep", "\"line\u2028sep\""},
        {"x=1", "x=1"},
    };
    for (const auto& c : cases) {
        DictationRecord r = dictation(1);
        r.rawText = QString::fromUtf8(c.raw);
        const QString line = DataExport::csv({r}).section(QLatin1Char('\n'), 1).chopped(1);
        const QString expected = QStringLiteral("2025-03-01T13:05:09Z,,1.0,0,") + QString::fromUtf8(c.field) + QStringLiteral(",,");
        EXPECT_EQ(line, expected) << c.raw;
    }
    DictationRecord words = dictation(1);
    words.insertedText = QStringLiteral("  one\ttwo\u00A0three\n\nfour ");
    EXPECT_TRUE(DataExport::csv({words}).contains(QStringLiteral(",1.0,4,")));
}

TEST(DataExportForms, JsonFailsOnNumbersItCannotHoldAndPrettyKeepsOtherBytes)
{
    EXPECT_THROW(DataExport::json(QJsonArray{std::numeric_limits<double>::infinity()}), DataExport::Failure);
    QTemporaryDir parent;
    DataExport::Input input = emptyInput();
    input.records = {dictation(1, std::numeric_limits<double>::infinity())};
    EXPECT_THROW(DataExport::write(input, parent.path()), DataExport::Failure);

    EXPECT_EQ(DataExport::pretty("not json"), QByteArray("not json"));
    EXPECT_EQ(DataExport::pretty("1,2"), QByteArray("1,2"));
    EXPECT_EQ(DataExport::pretty(""), QByteArray(""));
    EXPECT_EQ(DataExport::pretty("42").trimmed(), QByteArray("42"));
    EXPECT_TRUE(DataExport::pretty(R"({"k":[1,{"z":0,"a":"/"}]})").contains("\"a\": \"/\""));
    EXPECT_TRUE(DataExport::json(QJsonArray{QStringLiteral("ünï/")}).contains("ünï/"));
}
