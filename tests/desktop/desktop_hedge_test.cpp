// The cleanup's second, identical request as the live program sends it: a dictation played
// into the virtual microphone and typed into a GTK editor (mousepad), the cleanup model a
// local server speaking OpenAI's wire protocol that takes every request and never answers.
// The server notes when each request arrives; the second must follow the first by the
// hedge's delay, the local rules must type the text at the cap, and the saved dictation must
// say its cleanup was capped.

#include "desktop_session.h"

#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"
#include "fakes/fake_http_server.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace tovik::desktop {
namespace {

using Moment = std::chrono::steady_clock::time_point;

double secondsBetween(Moment from, Moment to)
{
    return std::chrono::duration<double>(to - from).count();
}

const QString librivox = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");
// Clips, and how long the key stays down after each ends: a short hold releases before the
// speculation made in the final pause is due its hedge, a long one after.
const struct {
    const char* clip;
    double hold;
} takes[] = {{"0870", 0.5}, {"0890", 1.5}};

// A model that takes each request and stays silent; it notes when each arrived.
class SilentModel {
public:
    SilentModel()
    {
        m_server.on(QByteArrayLiteral("*"), QStringLiteral("/v1/responses"), [this](const fakes::RecordedRequest& request) {
            if (request.method == "POST") {
                std::lock_guard guard(m_lock);
                m_arrivals.append({std::chrono::steady_clock::now(), request.body});
            }
            fakes::Reply silence = fakes::Reply::events({});
            silence.delayMs = 60000; // cut short when the server stops
            return silence;
        });
    }

    QString url() const { return m_server.url(QStringLiteral("/")).toString(); }

    struct Arrival {
        Moment at;
        QByteArray body;
    };
    QList<Arrival> arrivals() const
    {
        std::lock_guard guard(m_lock);
        return m_arrivals;
    }
    void forget()
    {
        std::lock_guard guard(m_lock);
        m_arrivals.clear();
    }

private:
    fakes::FakeHttpServer m_server;
    mutable std::mutex m_lock;
    QList<Arrival> m_arrivals;
};

struct Saved {
    QString cleanupPath;
    QString insertedText;
};

QList<Saved> saved()
{
    const QString db = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/tovik.sqlite");
    if (!QFileInfo::exists(db))
        return {};
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), QStringLiteral("-readonly"), db,
                                             QStringLiteral("SELECT cleanupPath, insertedText FROM dictation ORDER BY id")});
    if (!sqlite.waitForFinished(20000))
        return {};
    QList<Saved> out;
    for (const QJsonValue& row : QJsonDocument::fromJson(sqlite.readAllStandardOutput()).array()) {
        const QJsonObject o = row.toObject();
        out.append({o.value(QStringLiteral("cleanupPath")).toString(), o.value(QStringLiteral("insertedText")).toString()});
    }
    return out;
}

class DesktopHedge : public testing::Test {
protected:
    struct Session {
        X11 x;
        SilentModel model;
        std::unique_ptr<Program> editor;
        std::unique_ptr<Program> tovik;
        unsigned long editorWindow = 0;
    };
    static inline std::unique_ptr<Session> s;
    static inline QString setupError;

    static void SetUpTestSuite()
    {
        s = std::make_unique<Session>();
        if (workFolder().isEmpty() || !s->x.isOpen()) {
            setupError = QStringLiteral("run through run_desktop.sh");
            return;
        }
        // The user's own OpenAI key, and OpenAI's host on this machine; nothing else is reached.
        TovikSettings::defaults().setString(SettingKeys::openaiCleanupBaseURL, s->model.url());
        // Speech is heard on the device: the key must not move it to OpenAI's engine.
        TovikSettings::defaults().setString(SettingKeys::sttProvider, QStringLiteral("apple/speech"));
        qputenv("OPENAI_API_KEY", "sk-desktop-test-0123456789abcdef");
        qputenv("NO_PROXY", "127.0.0.1");

        const QString logs = workFolder() + QStringLiteral("/");
        const QString file = workFolder() + QStringLiteral("/hedge.txt");
        QFile(file).open(QIODevice::WriteOnly);
        s->editor = std::make_unique<Program>(QStringLiteral("mousepad"), QStringList{file}, logs + QStringLiteral("mousepad-hedge.log"));
        if (!waitFor([] { return s->x.windowOf(s->editor->pid()).has_value(); }, 60)) {
            setupError = QStringLiteral("the editor did not open a window");
            return;
        }
        s->editorWindow = *s->x.windowOf(s->editor->pid());
        // Heard by pocketsphinx here: its partial transcripts as the speech goes give the
        // speculation in the final pause that the long hold is about; the Whisper engine has a
        // partial only once a stretch of speech was transcribed.
        const QByteArray model = qgetenv("TOVIK_ON_DEVICE_MODEL");
        qunsetenv("TOVIK_ON_DEVICE_MODEL");
        setupError = startTovik(s->tovik, QStringLiteral("tovik-hedge.out"));
        if (!model.isEmpty())
            qputenv("TOVIK_ON_DEVICE_MODEL", model);
    }

    static void TearDownTestSuite() { s.reset(); }

    void SetUp() override
    {
        if (!setupError.isEmpty())
            GTEST_SKIP() << setupError.toStdString();
        ASSERT_TRUE(s->tovik->isRunning()) << "Tovik ended";
    }

    // Plays the clip into the microphone with the trigger key held, and lets go `hold` seconds
    // after it ends; the moment of the release.
    static std::optional<Moment> dictate(const QString& clip, double hold)
    {
        if (!s->x.activate(s->editorWindow))
            return std::nullopt;
        const int downs = logCount(QStringLiteral("Right Super down"));
        QProcess player;
        player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"),
                                                librivox + clip + QStringLiteral(".wav")});
        s->x.key(XK_Super_R, true);
        waitFor([&] { return player.state() == QProcess::NotRunning; }, 60);
        player.waitForFinished(60000);
        pause(hold);
        s->x.key(XK_Super_R, false);
        const Moment released = std::chrono::steady_clock::now();
        if (!waitFor([&] { return logCount(QStringLiteral("Right Super down")) > downs; }, 30))
            return std::nullopt;
        return released;
    }
};

// The server notes arrivals on the real clock: the bound on the gap leaves a quarter second
// over the 0.7 s delay for thread wake-ups and connections on a loaded machine, and still
// fails a hedge that waited for the release and the final transcript (1.05 to 1.3 s after a
// speculation made in the final pause).
TEST_F(DesktopHedge, TheSecondRequestFollowsTheFirstByTheHedgesDelay)
{
    for (const auto& take : takes) {
        const QString clip = QString::fromLatin1(take.clip);
        SCOPED_TRACE(clip.toStdString());
        s->model.forget();
        const qsizetype before = saved().size();
        const std::optional<Moment> released = dictate(clip, take.hold);
        ASSERT_TRUE(released) << "the press was not seen";
        QList<Saved> after;
        ASSERT_TRUE(waitFor([&] { return (after = saved()).size() > before; }, 120)) << "no dictation was saved\n"
                                                                                  << logText().right(3000).toStdString();
        EXPECT_EQ(after.last().cleanupPath, QStringLiteral("capped"));
        EXPECT_FALSE(after.last().insertedText.isEmpty()) << "the local rules typed nothing";

        // The cleanup's request is the last to arrive with its text; a speculation on an
        // earlier partial text may come before it, with its own pair.
        const QList<SilentModel::Arrival> arrivals = s->model.arrivals();
        ASSERT_FALSE(arrivals.isEmpty()) << "the model was not asked\n" << logText().right(3000).toStdString();
        QList<Moment> twins;
        for (const auto& arrival : arrivals) {
            std::printf("[figures]   clip %s: a request %+.3f s after key-up%s\n", qPrintable(clip),
                        secondsBetween(*released, arrival.at), arrival.body == arrivals.last().body ? "" : " (another text)");
            if (arrival.body == arrivals.last().body)
                twins.append(arrival.at);
        }
        const QString line = logText().section(QStringLiteral("Dictation: "), -1).section(QLatin1Char('\n'), 0, 0);
        std::printf("[figures]   %s\n", qPrintable(line));
        ASSERT_EQ(twins.size(), 2) << "the cleanup's request and its hedge";
        const double gap = secondsBetween(twins[0], twins[1]);
        std::printf("[figures] silent model, key held %.1f s after the speech: the identical second request %.3f s"
                    " after the first (the first %+.3f s after key-up)\n",
                    take.hold, gap, secondsBetween(*released, twins[0]));
        EXPECT_GE(gap, 0.65);
        EXPECT_LE(gap, 0.95);
    }
}

} // namespace
} // namespace tovik::desktop
