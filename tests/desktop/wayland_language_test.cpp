// Dictation in German on the Wayland desktop: the multilingual Whisper model
// (TOVIK_TEST_WHISPER_MODEL_MULTI, a checkpoint folder), German chosen in the settings,
// espeak-ng's German sentence played into the virtual microphone with the trigger held on
// the test's virtual keyboard, and the native GTK editor's text read through accessibility.

#include "wayland_desktop.h"

#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <algorithm>

namespace tovik::desktop {
namespace {

const QString sentence = QStringLiteral("Guten Morgen, ich möchte bitte einen Termin für nächste Woche vereinbaren.");
// The sentence's words: German heard as German shows several of them; the English model's
// guess from the same sounds ("Golden Morgan is most of it…") shows none.
const QStringList heard = sentence.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts);

qsizetype wordsHeard(const QString& text)
{
    return wordsAmong(text, heard);
}

class WaylandLanguage : public testing::Test {
protected:
    static inline std::unique_ptr<Program> tovik;
    static inline QString setupError;

    static QString speech() { return workFolder() + QStringLiteral("/german.wav"); }

    static void SetUpTestSuite()
    {
        const QByteArray multilingual = qgetenv("TOVIK_TEST_WHISPER_MODEL_MULTI");
        if (!waylandApps().error.isEmpty()) {
            setupError = QStringLiteral("the desktop did not start: ") + waylandApps().error;
            return;
        }
        if (multilingual.isEmpty()) {
            setupError = QStringLiteral("TOVIK_TEST_WHISPER_MODEL_MULTI names no multilingual model");
            return;
        }
        if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("de"), QStringLiteral("-s"),
                                                            QStringLiteral("160"), QStringLiteral("-w"), speech(), sentence})
            != 0) {
            setupError = QStringLiteral("espeak-ng did not speak the sentence");
            return;
        }
        TovikSettings::defaults().setString(SettingKeys::localLanguage, QStringLiteral("de-DE"));
        QStringList arguments{QStringLiteral("QT_QPA_PLATFORM=wayland"),
                              QStringLiteral("TOVIK_ON_DEVICE_MODEL=") + QString::fromLocal8Bit(multilingual),
                              qEnvironmentVariable("TOVIK_EXECUTABLE")};
        arguments += waylandApps().tovikArguments;
        // The log is the run's: an earlier suite's Tovik wrote its start there too.
        const int launched = logCount(QStringLiteral("Tovik launched"));
        tovik = std::make_unique<Program>(QStringLiteral("env"), arguments, workFolder() + QStringLiteral("/tovik-german.out"));
        if (!waitFor([&] { return logCount(QStringLiteral("Tovik launched")) > launched || !tovik->isRunning(); }, 60)
            || !tovik->isRunning()) {
            setupError = QStringLiteral("Tovik did not finish its start on Wayland");
            return;
        }
        // Where the desktop shows no tray, the main window opens at start and takes the focus:
        // the test gives it back to the editor once it is there.
        waitFor([] { return showsWindow(tovik->pid()); }, 5);
    }

    static void TearDownTestSuite()
    {
        tovik.reset();
        TovikSettings::defaults().remove(SettingKeys::localLanguage);
    }

    void SetUp() override
    {
        if (!setupError.isEmpty())
            GTEST_SKIP() << setupError.toStdString();
        ASSERT_TRUE(tovik->isRunning()) << "Tovik ended";
    }
};

TEST_F(WaylandLanguage, AGermanSentenceLandsInTheEditorInGerman)
{
    ASSERT_TRUE(focusWindow(waylandApps().editor->pid()));
    const QString before = editorText().value_or(QString());
    const int downs = logCount(QStringLiteral("Right Super down"));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), speech()});
    waylandApps().keyboard->key(KEY_RIGHTMETA, true);
    waitFor([&] { return player.state() == QProcess::NotRunning; }, 60);
    player.waitForFinished(60000);
    pause(0.5);
    waylandApps().keyboard->key(KEY_RIGHTMETA, false);
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("Right Super down")) > downs; }, 30))
        << "the press was not seen";

    // Two of the sentence's words more than before (wherever the caret stood): German heard
    // as German, not English guessed from German sounds.
    QString text;
    waitFor(
        [&] {
            text = editorText().value_or(before);
            return wordsHeard(text) >= wordsHeard(before) + 2;
        },
        60);
    EXPECT_GE(wordsHeard(text), wordsHeard(before) + 2) << "in the editor: " << text.toStdString();
}

} // namespace
} // namespace tovik::desktop
