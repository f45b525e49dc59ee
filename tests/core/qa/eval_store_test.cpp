#include "core/audio/pcm.h"
#include "core/brand/brand.h"
#include "core/error.h"
#include "core/qa/eval_script.h"
#include "core/qa/eval_store.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;

EvalClip clip(const QString& id, const QDateTime& at)
{
    EvalClip c;
    c.id = id;
    c.promptID = QStringLiteral("en-01");
    c.category = QStringLiteral("english");
    c.language = QStringLiteral("en");
    c.intended = QStringLiteral("Hello there.");
    c.audioFile = id + QStringLiteral(".wav");
    c.recordedAt = at;
    c.duration = 0.5;
    return c;
}

const QDateTime t0 = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC);

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class EvalStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    EnvGuard env{"TOVIK_EVAL_DIR", dir.path().toUtf8()};
    QString clips() const { return dir.filePath(QStringLiteral("clips")); }
};

TEST_F(EvalStoreTest, ASavedClipIsAWavAndASortedRecordThatReadsBack)
{
    EvalClip full = clip(QStringLiteral("en-01-2026-03-05T14-07-09Z"), t0);
    full.spoken = QStringLiteral("hello there");
    full.liveTranscript = QStringLiteral("hello there");
    full.liveProvider = QStringLiteral("local");
    full.appBundleID = QStringLiteral("mousepad");
    full.notes = QStringLiteral("No speech");
    const QByteArray pcm(16000, '\x01');
    EvalStore::save(pcm, full);

    QFile record(QDir(clips()).filePath(full.id + QStringLiteral(".json")));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray json = record.readAll();
    const QStringList order{u"appBundleID"_s, u"audioFile"_s, u"category"_s,  u"duration"_s, u"id"_s,
                            u"intended"_s,    u"language"_s,  u"liveProvider"_s, u"liveTranscript"_s,
                            u"notes"_s,       u"promptID"_s,  u"recordedAt"_s, u"spoken"_s};
    qsizetype last = -1;
    for (const QString& key : order) {
        const qsizetype at = json.indexOf(QByteArray("\"") + key.toUtf8() + "\":");
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
    EXPECT_TRUE(json.contains("\"recordedAt\": \"2026-03-05T14:07:09Z\""));
    EXPECT_GT(json.count('\n'), 12); // one key per line

    const QList<EvalClip> read = EvalStore::all();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first(), full);
    EXPECT_EQ(EvalStore::pcm(full), pcm);
    QFile wav(QDir(clips()).filePath(full.audioFile));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    EXPECT_EQ(wav.readAll(), PCM::wav(pcm, 16000));
    // The clips folder is made the owner's alone, like the data folder it usually sits in.
    EXPECT_EQ(QFileInfo(clips()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());

    // Without its optional fields the record has no such keys and reads them back absent.
    EvalClip bare = clip(QStringLiteral("bare"), t0.addSecs(1));
    bare.promptID.reset();
    EvalStore::save(QByteArray(), bare);
    QFile bareRecord(QDir(clips()).filePath(QStringLiteral("bare.json")));
    ASSERT_TRUE(bareRecord.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(bareRecord.readAll()).object().keys(),
              (QStringList{u"audioFile"_s, u"category"_s, u"duration"_s, u"id"_s, u"intended"_s, u"language"_s, u"recordedAt"_s}));
    EXPECT_EQ(EvalStore::all().last(), bare);
}

TEST_F(EvalStoreTest, AllSkipsWhatItCannotReadAndSortsByTime)
{
    EXPECT_TRUE(EvalStore::all().isEmpty());
    EXPECT_TRUE(QFileInfo(clips()).isDir()); // all() makes the folder

    EvalStore::save(QByteArray(4, '\0'), clip(QStringLiteral("late"), t0.addSecs(60)));
    EvalStore::save(QByteArray(4, '\0'), clip(QStringLiteral("early"), t0));
    QJsonObject noDuration = QJsonDocument::fromJson(EvalClipJSON::encode(clip(QStringLiteral("x"), t0))).object();
    noDuration.remove(QStringLiteral("duration"));
    put(QDir(clips()).filePath(QStringLiteral("x.json")), QJsonDocument(noDuration).toJson());
    put(QDir(clips()).filePath(QStringLiteral("broken.json")), "{");
    put(QDir(clips()).filePath(QStringLiteral("upper.JSON")), EvalClipJSON::encode(clip(QStringLiteral("upper"), t0)));

    QStringList ids;
    for (const EvalClip& c : EvalStore::all())
        ids.append(c.id);
    EXPECT_EQ(ids, (QStringList{u"early"_s, u"late"_s}));
}

TEST_F(EvalStoreTest, FilesListsOnlyJsonAndWavByNameAndCreatesNothing)
{
    EXPECT_TRUE(EvalStore::files().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(clips()));

    QDir().mkpath(clips());
    for (const char* name : {"b.wav", "a.json", "a.wav", "notes.txt", "c.WAV"})
        put(QDir(clips()).filePath(QString::fromUtf8(name)), "x");
    QStringList names;
    for (const QString& path : EvalStore::files())
        names.append(QFileInfo(path).fileName());
    EXPECT_EQ(names, (QStringList{u"a.json"_s, u"a.wav"_s, u"b.wav"_s}));
}

TEST_F(EvalStoreTest, TheSameIdTwiceLeavesOnePairAndDeleteToleratesAMissingAudioFile)
{
    EvalClip first = clip(QStringLiteral("en-01-x"), t0);
    EvalStore::save(QByteArray(2, '\1'), first);
    EvalClip second = first;
    second.intended = QStringLiteral("Second.");
    EvalStore::save(QByteArray(6, '\2'), second);
    EXPECT_EQ(EvalStore::files().size(), 2);
    EXPECT_EQ(EvalStore::all(), QList<EvalClip>{second});
    EXPECT_EQ(EvalStore::pcm(second), QByteArray(6, '\2'));

    second.notes = QStringLiteral("checked");
    EvalStore::update(second);
    EXPECT_EQ(EvalStore::all().first().notes, QStringLiteral("checked"));

    QFile::remove(QDir(clips()).filePath(second.audioFile));
    EXPECT_FALSE(EvalStore::pcm(second));
    EvalStore::remove(second);
    EXPECT_TRUE(EvalStore::files().isEmpty());

    put(QDir(clips()).filePath(QStringLiteral("short.wav")), "RIFF");
    EvalClip shortClip = clip(QStringLiteral("short"), t0);
    EXPECT_FALSE(EvalStore::pcm(shortClip));
    EXPECT_TRUE(QFileInfo(EvalStore::runsDirectory()).isDir());
}

// A clip's names come from records on disk and from the recording window: none may lead
// out of the clips folder, whether saving, reading, deleting or listing.
TEST_F(EvalStoreTest, AClipNameNeverLeavesTheClipsFolder)
{
    const QString outside = dir.filePath(QStringLiteral("outside.wav"));
    put(outside, PCM::wav(QByteArray(4, '\3'), 16000));
    const struct {
        const char* id;
        const char* audio;
    } cases[] = {
        {"../escape", "ok.wav"}, {"ok", "../outside.wav"}, {"a/b", "ok.wav"}, {"ok", "a\\b.wav"},
        {"..", "ok.wav"},        {"ok", ".."},             {"", "ok.wav"},    {"ok", ""},
    };
    for (const auto& c : cases) {
        EvalClip bad = clip(QString::fromUtf8(c.id), t0);
        bad.audioFile = QString::fromUtf8(c.audio);
        EXPECT_THROW(EvalStore::save(QByteArray(2, '\0'), bad), Error) << c.id << " " << c.audio;
        EXPECT_FALSE(EvalStore::pcm(bad)) << c.id << " " << c.audio;
        EvalStore::remove(bad);
        EXPECT_TRUE(QFileInfo::exists(outside));
    }
    EvalClip nulName = clip(QStringLiteral("ok"), t0);
    nulName.audioFile = QStringLiteral("a") + QChar(0) + QStringLiteral("b.wav");
    EXPECT_THROW(EvalStore::save(QByteArray(), nulName), Error);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escape.json"))));

    // A record on disk that names a file outside is not a clip.
    QJsonObject record = QJsonDocument::fromJson(EvalClipJSON::encode(clip(QStringLiteral("rec"), t0))).object();
    record.insert(QStringLiteral("audioFile"), QStringLiteral("../outside.wav"));
    put(QDir(EvalStore::directory()).filePath(QStringLiteral("rec.json")), QJsonDocument(record).toJson());
    EXPECT_TRUE(EvalStore::all().isEmpty());
}

TEST(EvalStoreBase, TheEnvironmentFolderOrEvalInTheSupportFolder)
{
    isolateUserFolders();
    {
        EnvGuard env("TOVIK_EVAL_DIR", std::nullopt);
        EXPECT_EQ(EvalStore::base(), QDir(Brand::supportDirectory()).filePath(QStringLiteral("eval")));
        EXPECT_EQ(EvalStore::directory(), QDir(Brand::supportDirectory()).filePath(QStringLiteral("eval/clips")));
    }
    EnvGuard env("TOVIK_EVAL_DIR", QByteArray(" /tmp/x "));
    EXPECT_EQ(EvalStore::base(), QStringLiteral(" /tmp/x ")); // unchanged, not trimmed
}

TEST(EvalScriptTest, ThePromptsTheirFormsAndTheirCounts)
{
    const QList<EvalPrompt>& prompts = EvalScript::prompts();
    ASSERT_EQ(prompts.size(), 35);
    EXPECT_EQ(prompts[2].id, QStringLiteral("es-01"));
    QMap<QString, int> languages;
    int freeForm = 0;
    QSet<QString> ids;
    for (const EvalPrompt& p : prompts) {
        ++languages[p.language];
        ids.insert(p.id);
        if (p.freeForm()) {
            ++freeForm;
            EXPECT_EQ(p.category, QStringLiteral("free"));
            EXPECT_TRUE(p.line.startsWith(QStringLiteral("[Free] ")));
            EXPECT_FALSE(p.spoken());
            EXPECT_TRUE(p.intended.isEmpty());
        }
    }
    EXPECT_EQ(ids.size(), 35);
    EXPECT_EQ(freeForm, 10);
    EXPECT_EQ(languages, (QMap<QString, int>{{u"en"_s, 22}, {u"es"_s, 7}, {u"mixed"_s, 6}}));

    auto byId = [&](const char* id) {
        for (const EvalPrompt& p : prompts)
            if (p.id == QString::fromUtf8(id))
                return p;
        return EvalPrompt{};
    };
    EXPECT_TRUE(byId("ram-01").spoken()->startsWith(QStringLiteral("So the thing is we, we need to, okay,")));
    EXPECT_EQ(byId("sil-01").spoken(), QString());
    EXPECT_EQ(byId("en-01").intended, byId("en-01").spoken());
    EXPECT_EQ(byId("ls-01").intended, QStringLiteral("I need three things:\n1. The deck\n2. The budget\n3. The timeline"));

    // Directions anywhere in a line, and one left open.
    EvalPrompt p{QStringLiteral("t"), {}, {}, QStringLiteral("a [x] b  [y]c [open"), {}};
    EXPECT_EQ(p.spoken(), QStringLiteral("a b c [open"));
}

} // namespace
} // namespace tovik::test
