#include "app/pipeline/controller_fixture.h"
#include "app/qa/eval_capture_model.h"
#include "app/qa/eval_capture_view.h"
#include "app/qa/eval_capture_window.h"
#include "app/shell/window_keeper.h"
#include "core/concurrency/virtual_clock.h"
#include "core/qa/eval_store.h"
#include "ui/access/accessibility.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;

// A stored clip for a prompt, so that the model counts it as recorded.
void recorded(const QString& promptID)
{
    EvalClip clip;
    clip.id = promptID + u"-old"_s;
    clip.promptID = promptID;
    clip.category = u"x"_s;
    clip.language = u"en"_s;
    clip.audioFile = clip.id + u".wav"_s;
    clip.recordedAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    EvalStore::save(QByteArray(4, '\0'), clip);
}

CapturedDictation heard(const QString& text, const std::optional<QString>& cleaned = std::nullopt)
{
    CapturedDictation d;
    d.pcm = QByteArray(32000, '\1'); // one second
    Transcript t;
    t.text = text;
    t.provider = u"local"_s;
    d.transcript = t;
    if (cleaned) {
        Cleaner::Result r;
        r.text = *cleaned;
        d.cleaned = r;
    }
    d.context.bundleID = u"mousepad"_s;
    return d;
}

QJsonObject record(const QString& id)
{
    QFile file(QDir(EvalStore::directory()).filePath(id + u".json"_s));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << id.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

class EvalCaptureTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    EnvGuard env{"TOVIK_EVAL_DIR", dir.path().toUtf8()};
};

// The controller hands the finished dictation to the window's model instead of typing it;
// once the window closes, dictation types again.
TEST_F(EvalCaptureTest, ADictationBecomesAClipWhileTheWindowIsOpenAndTypesAgainAfterItCloses)
{
    ControllerFixture f;
    f.clock.setNow(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 400), Qt::UTC));
    WindowKeeper keeper;
    auto eval = std::make_unique<EvalCaptureWindow>(f.controller.get());
    EvalCaptureModel& model = eval->model();
    ASSERT_TRUE(keeper.show(u"eval"_s, &eval->window(), {u"Record Eval Clips"_s, false, eval->contentSize(), {}, {}},
                            [&] { f.controller->captureSink = nullptr; }));
    model.activate();
    const QSize waiting = eval->window().size();

    f.dictate(speechLike());
    ASSERT_TRUE(model.captured());
    EXPECT_EQ(model.captured()->transcript->text, u"hello there"_s);
    EXPECT_FALSE(f.store->all().first().insertedText); // nothing was typed
    EXPECT_EQ(model.intended(), EvalScript::prompts()[0].intended);
    EXPECT_TRUE(waitUntil([&] { return eval->window().height() > waiting.height(); })); // the editors show

    // Opening it again only brings it forward: the capture stays with this model.
    auto second = std::make_unique<EvalCaptureWindow>(f.controller.get());
    EXPECT_FALSE(keeper.show(u"eval"_s, &second->window(), {u"Record Eval Clips"_s, false, {}, {}, {}}));

    // Return in a text editor is a line break; Return anywhere else in the window saves.
    eval->window().host().renderNow();
    const QList<QPlainTextEdit*> editors = eval->window().findChildren<QPlainTextEdit*>();
    ASSERT_EQ(editors.size(), 2);
    QKeyEvent inEditor(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QCoreApplication::sendEvent(editors.first(), &inEditor);
    EXPECT_TRUE(model.captured());

    model.setSpoken(u"  hey, can you send me the deck\n "_s);
    EXPECT_TRUE(eval->window().host().key(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(model.savedMessage(), u"Saved en-01"_s);
    EXPECT_FALSE(model.captured());
    EXPECT_EQ(model.index(), 1);
    const QString id = u"en-01-2026-03-05T14-07-09Z"_s;
    const QJsonObject saved = record(id);
    EXPECT_EQ(saved.value(u"spoken"_s).toString(), u"hey, can you send me the deck"_s);
    EXPECT_EQ(saved.value(u"liveTranscript"_s).toString(), u"hello there"_s);
    EXPECT_EQ(saved.value(u"audioFile"_s).toString(), id + u".wav"_s);
    EXPECT_EQ(saved.value(u"recordedAt"_s).toString(), u"2026-03-05T14:07:09Z"_s);
    EXPECT_TRUE(QFile::exists(QDir(EvalStore::directory()).filePath(id + u".wav"_s)));
    EXPECT_TRUE(model.recordedIDs().contains(u"en-01"_s));

    keeper.close(u"eval"_s);
    EXPECT_FALSE(f.controller->captureSink);
    eval.reset();
    f.dictate(speechLike());
    const QList<DictationRecord> records = f.store->all();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(std::count_if(records.cbegin(), records.cend(), [](const DictationRecord& r) { return r.insertedText.has_value(); }), 1);
}

TEST_F(EvalCaptureTest, TheModelStartsAtTheFirstUnrecordedPromptAndStepsPastRecordedOnes)
{
    recorded(u"en-01"_s);
    recorded(u"en-02"_s);
    EvalCaptureModel model(nullptr);
    model.activate(); // no controller: nothing to divert
    EXPECT_EQ(model.prompt().id, u"es-01"_s);

    // Save & Next from en-01 with en-02 recorded lands on es-01.
    model.previous();
    model.previous();
    ASSERT_EQ(model.index(), 0);
    model.received(heard(u"hey"_s));
    model.save();
    EXPECT_EQ(model.prompt().id, u"es-01"_s);

    // Skip with everything after recorded moves one step; on the last prompt it stays.
    const int last = int(EvalScript::prompts().size()) - 1;
    recorded(EvalScript::prompts()[last].id);
    model.refreshRecorded();
    while (model.index() < last - 1)
        model.next();
    model.next();
    EXPECT_EQ(model.index(), last);
    model.next();
    EXPECT_EQ(model.index(), last);
    EXPECT_EQ(model.savedMessage(), u"Saved en-01"_s); // stays through Skip and Previous

    // Previous on the first prompt drops the capture and stays.
    while (model.index() > 0)
        model.previous();
    model.received(heard(u"x"_s));
    EXPECT_FALSE(model.savedMessage());
    model.previous();
    EXPECT_EQ(model.index(), 0);
    EXPECT_FALSE(model.captured());

    for (const EvalPrompt& p : EvalScript::prompts())
        recorded(p.id);
    EXPECT_EQ(EvalCaptureModel(nullptr).index(), 0); // everything recorded: the first prompt
}

TEST_F(EvalCaptureTest, TheTextsAFreeFormOrSilencePromptStartsWithAndWhatIsStored)
{
    EvalCaptureModel model(nullptr);
    while (model.prompt().id != u"free-01"_s)
        model.next();
    model.received(heard(u"raw words"_s, u"Clean words."_s));
    EXPECT_EQ(model.intended(), u"Clean words."_s);
    model.received(heard(u"raw words"_s));
    EXPECT_EQ(model.intended(), u"raw words"_s); // a second dictation replaces the first
    CapturedDictation failed;
    failed.error = u"No speech"_s;
    model.received(failed);
    EXPECT_TRUE(model.intended().isEmpty());
    model.setIntended(u"\n  Line one\nline two  \n"_s);
    model.save();
    const QJsonObject free = record(EvalStore::all().first().id);
    EXPECT_FALSE(free.contains(u"spoken"_s));
    EXPECT_FALSE(free.contains(u"liveTranscript"_s));
    EXPECT_EQ(free.value(u"intended"_s).toString(), u"Line one\nline two"_s);
    EXPECT_EQ(free.value(u"notes"_s).toString(), u"No speech"_s);

    EvalCaptureModel silence(nullptr);
    while (silence.prompt().id != u"sil-01"_s)
        silence.next();
    silence.setSpoken(u"old"_s);
    silence.received(heard(u"um"_s));
    EXPECT_TRUE(silence.spoken().isEmpty());
    EXPECT_TRUE(silence.intended().isEmpty());
}

TEST_F(EvalCaptureTest, AFailedSaveKeepsTheCaptureAndSaysWhy)
{
    // The set's folder is a file: nothing can be written under it.
    QFile blocker(dir.filePath(u"file"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EnvGuard blocked("TOVIK_EVAL_DIR", blocker.fileName().toUtf8());
    EvalCaptureModel model(nullptr);
    model.received(heard(u"hey"_s));
    model.setIntended(u"edited"_s);
    model.save();
    ASSERT_TRUE(model.savedMessage());
    EXPECT_TRUE(model.savedMessage()->startsWith(u"Save failed: "_s)) << model.savedMessage()->toStdString();
    EXPECT_TRUE(model.captured());
    EXPECT_EQ(model.intended(), u"edited"_s);
    EXPECT_EQ(model.index(), 0);
}

// Two takes of one prompt saved within the same second are two clips: the second never
// writes over the first.
TEST_F(EvalCaptureTest, TwoSavesWithinOneSecondKeepBothClips)
{
    VirtualClock clock;
    ScopedClock scoped{clock};
    EvalCaptureModel model(nullptr);
    for (const QString& words : {u"first take"_s, u"second take"_s}) {
        while (model.index() > 0) // back to the same prompt after the first save moved on
            model.previous();
        model.received(heard(words));
        model.setIntended(words);
        model.save();
    }
    QStringList intended;
    for (const EvalClip& clip : EvalStore::all())
        intended.append(clip.intended);
    intended.sort();
    EXPECT_EQ(intended, (QStringList{u"first take"_s, u"second take"_s}));
}

TEST_F(EvalCaptureTest, TheViewShowsTheStateItsModelIsIn)
{
    recorded(u"en-01"_s);
    EvalCaptureModel model(nullptr);
    model.previous();
    auto tree = [&] {
        ui::Runtime runtime;
        return ui::accessibilityTree(
            ui::layoutRoot(EvalCaptureView(model), QRectF(0, 0, 560, 900), runtime, ui::RenderOptions::snapshotEnvironment()));
    };
    const QImage waiting = ui::renderImage(EvalCaptureView(model), {.scale = 1});
    EXPECT_EQ(waiting.width(), 560);
    ui::AccessibilityNode root = tree();
    for (const QString& label : {u"Clip 1 of 35"_s, u"recorded"_s, u"1 recorded"_s, u"Previous"_s, u"Skip"_s})
        EXPECT_TRUE(ui::findAccessible(root, label)) << label.toStdString();
    EXPECT_FALSE(ui::findAccessible(root, u"Save & Next"_s));

    model.received(heard(u"hello"_s));
    const QImage captured = ui::renderImage(EvalCaptureView(model), {.scale = 1});
    EXPECT_GT(captured.height(), waiting.height());
    root = tree();
    for (const QString& label : {u"Heard (local): hello"_s, u"Redo"_s, u"Save & Next"_s, u"What you meant to write"_s})
        EXPECT_TRUE(ui::findAccessible(root, label)) << label.toStdString();
    EXPECT_FALSE(ui::findAccessible(root, u"Skip"_s));
}

} // namespace
} // namespace tovik::test
