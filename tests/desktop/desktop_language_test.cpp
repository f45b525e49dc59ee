// Dictation in another language than English on the device: the multilingual Whisper model
// (TOVIK_TEST_WHISPER_MODEL_MULTI, a checkpoint folder), German chosen as the user's language
// in the settings, a German sentence spoken by espeak-ng into the virtual microphone with the
// trigger key held, and the text read back from a GTK editor (mousepad).

#include "desktop_session.h"

#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <algorithm>

namespace tovik::desktop {
namespace {

const QString sentence = QStringLiteral("Guten Morgen, ich möchte bitte einen Termin für nächste Woche vereinbaren.");
// The sentence's words: German heard as German shows several of them; the English model's
// guess from the same sounds ("Golden Morgan is most of it…") shows none.
const QStringList heard = sentence.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts);

class DesktopLanguage : public testing::Test {
protected:
    struct Session {
        X11 x;
        std::unique_ptr<Program> editor;
        std::unique_ptr<Program> tovik;
        unsigned long editorWindow = 0;
    };
    static inline std::unique_ptr<Session> s;
    static inline QString setupError;

    static QString file(const char* name) { return workFolder() + u'/' + QLatin1String(name); }

    static void SetUpTestSuite()
    {
        s = std::make_unique<Session>();
        const QByteArray multilingual = qgetenv("TOVIK_TEST_WHISPER_MODEL_MULTI");
        if (workFolder().isEmpty() || !s->x.isOpen()) {
            setupError = QStringLiteral("run through run_desktop.sh");
            return;
        }
        if (multilingual.isEmpty()) {
            setupError = QStringLiteral("TOVIK_TEST_WHISPER_MODEL_MULTI names no multilingual model");
            return;
        }
        if (QProcess::execute(QStringLiteral("espeak-ng"),
                              {QStringLiteral("-v"), QStringLiteral("de"), QStringLiteral("-s"), QStringLiteral("160"),
                               QStringLiteral("-w"), file("german.wav"), sentence})
            != 0) {
            setupError = QStringLiteral("espeak-ng did not speak the sentence");
            return;
        }
        QFile(file("german.txt")).open(QIODevice::WriteOnly);
        s->editor = std::make_unique<Program>(QStringLiteral("mousepad"), QStringList{file("german.txt")},
                                              file("mousepad-german.log"));
        if (!waitFor([] { return s->x.windowOf(s->editor->pid()).has_value(); }, 60)) {
            setupError = QStringLiteral("the editor did not open a window");
            return;
        }
        s->editorWindow = *s->x.windowOf(s->editor->pid());
        // The user's language, as the language picker stores it; the model, as a folder the
        // user chose (the test's copy of the hub's multilingual checkpoint).
        TovikSettings::defaults().setString(SettingKeys::localLanguage, QStringLiteral("de-DE"));
        // The log is the run's: an earlier suite's Tovik wrote its start there too.
        const int started = logCount(QStringLiteral("Event tap running"));
        const QByteArray english = qgetenv("TOVIK_ON_DEVICE_MODEL");
        qputenv("TOVIK_ON_DEVICE_MODEL", multilingual);
        s->tovik = std::make_unique<Program>(qEnvironmentVariable("TOVIK_EXECUTABLE"), trayStart(),
                                             file("tovik-german.out"));
        if (english.isEmpty())
            qunsetenv("TOVIK_ON_DEVICE_MODEL");
        else
            qputenv("TOVIK_ON_DEVICE_MODEL", english);
        if (!waitFor([&] { return logCount(QStringLiteral("Event tap running")) > started; }, 60))
            setupError = QStringLiteral("Tovik did not start its key watch");
    }

    static void TearDownTestSuite()
    {
        s.reset();
        TovikSettings::defaults().remove(SettingKeys::localLanguage);
    }

    void SetUp() override
    {
        if (!setupError.isEmpty())
            GTEST_SKIP() << setupError.toStdString();
        ASSERT_TRUE(s->tovik->isRunning()) << "Tovik ended";
    }
};

TEST_F(DesktopLanguage, AGermanSentenceLandsInTheEditorInGerman)
{
    ASSERT_TRUE(s->x.activate(s->editorWindow));
    const int downs = logCount(QStringLiteral("Right Super down"));
    QProcess player;
    player.start(QStringLiteral("paplay"),
                 {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), file("german.wav")});
    s->x.key(XK_Super_R, true);
    waitFor([&] { return player.state() == QProcess::NotRunning; }, 60);
    player.waitForFinished(60000);
    pause(0.5);
    s->x.key(XK_Super_R, false);
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("Right Super down")) > downs; }, 30))
        << "the press was not seen";

    const auto found = [](const QString& text) { return wordsAmong(text, heard); };
    const QString text = savedText(s->x, s->editorWindow, file("german.txt"),
                                   [&](const QString& t) { return found(t) >= 2; });
    // Two of the sentence's words: German heard as German, not English guessed from German sounds.
    EXPECT_GE(found(text), 2) << "in the editor: " << text.toStdString();
}

} // namespace
} // namespace tovik::desktop
