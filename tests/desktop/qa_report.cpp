// The QA harness's report: recorded speech fed through the real program in place of the
// microphone (its QA audio folder), dictated into a GTK editor with the real trigger key,
// and for every clip the words it heard against the words said (word error rate) and the
// time from the key's release to the text in the editor. A printed report, not a test of
// speed: it fails only when QA mode is not really on or a clip left no dictation.
// On the Wayland desktop (run_wayland_desktop.sh) both run natively there: the key goes
// through the test's virtual keyboard and the compositor's binding, the focus through sway.
//
// Usage: run_desktop.sh qa_report <tovik> <clips folder>
//        run_wayland_desktop.sh qa_report <tovik> <clips folder>
// The clips folder comes from scripts/make_qa_clips.sh.

#include "app/pipeline/qa_audio.h"
#include "core/brand/qa_harness.h"
#include "core/store/dictation_store.h"
#include "desktop_accessibility.h"
#include "desktop_session.h"
#include "virtual_keyboard.h"
#include "wayland_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <linux/input-event-codes.h>
#include <algorithm>
#include <cstdio>
#include <numeric>

namespace tovik::desktop {
namespace {

const QString suiteName = QStringLiteral("com.kelm.tovik.qa-report");

struct Clip {
    QString file;
    QString said;
};

struct Row {
    QString inserted;
    QString raw;
    double latInserted = -1;
};

QStringList words(const QString& text)
{
    static const QRegularExpression notWord(QStringLiteral("[^\\p{L}\\p{N}']+"));
    return text.toLower().split(notWord, Qt::SkipEmptyParts);
}

// Word-level edit distance against the reference, over its length.
double wordErrorRate(const QStringList& said, const QStringList& heard)
{
    if (said.isEmpty())
        return heard.isEmpty() ? 0 : 1;
    QList<qsizetype> previous(heard.size() + 1);
    for (qsizetype j = 0; j <= heard.size(); ++j)
        previous[j] = j;
    for (qsizetype i = 1; i <= said.size(); ++i) {
        QList<qsizetype> row(heard.size() + 1);
        row[0] = i;
        for (qsizetype j = 1; j <= heard.size(); ++j)
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (said[i - 1] == heard[j - 1] ? 0 : 1)});
        previous = row;
    }
    return double(previous[heard.size()]) / double(said.size());
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QList<Clip> readClips(const QString& folder)
{
    QList<Clip> clips;
    QFile manifest(QDir(folder).filePath(QStringLiteral("clips.tsv")));
    if (!manifest.open(QIODevice::ReadOnly))
        return clips;
    for (const QByteArray& line : manifest.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2)
            clips.append({QDir(folder).filePath(QString::fromUtf8(fields[0])), QString::fromUtf8(fields[1])});
    }
    return clips;
}

double seconds(const QString& wav)
{
    const qint64 bytes = QFileInfo(wav).size() - 44; // 16-bit mono at 16 kHz after the header
    return std::max<qint64>(bytes, 0) / 32000.0;
}

class Report {
public:
    Report(QString tovik, QString clipsFolder)
        : m_tovik(std::move(tovik))
        , m_clipsFolder(std::move(clipsFolder))
        , m_audio(workFolder() + QStringLiteral("/qa-audio"))
        , m_queue(m_audio)
    {
    }

    int run()
    {
        // The program and this driver both read the suite and the audio folder from the
        // environment: the program keeps its log, history and audio apart under it.
        qputenv("TOVIK_DEFAULTS_SUITE", suiteName.toUtf8());
        qputenv("TOVIK_QA_AUDIO_DIR", m_audio.toUtf8());
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!QAHarness::suite(env))
            return refuse(QStringLiteral("QA mode is not on (TOVIK_DEFAULTS_SUITE and TOVIK_QA_AUDIO_DIR)"));
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/");
        m_db = data + DictationStore::defaultFileName(env);
        m_log = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Tovik/tovik-") + suiteName + QStringLiteral(".log");
        const QString everydayDb = data + QStringLiteral("tovik.sqlite");
        const QString everydayLog = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Tovik/tovik.log");

        const QList<Clip> clips = readClips(m_clipsFolder);
        if (clips.isEmpty())
            return refuse(QStringLiteral("no clips in ") + m_clipsFolder + QStringLiteral(" (scripts/make_qa_clips.sh makes them)"));

        if (m_wayland) {
            // The seat has no keyboard until this one exists: made before the applications.
            m_keys = std::make_unique<VirtualKeyboard>();
            if (!m_keys->error().isEmpty())
                return refuse(QStringLiteral("the test's virtual keyboard: ") + m_keys->error());
        }
        const QString editorFile = workFolder() + QStringLiteral("/qa-editor.txt");
        QFile(editorFile).open(QIODevice::WriteOnly);
        // Natively on each desktop: on Wayland GTK would otherwise take XWayland.
        const QStringList native = m_wayland ? QStringList{QStringLiteral("GDK_BACKEND=wayland")} : QStringList{};
        Program editor(QStringLiteral("env"), native + QStringList{QStringLiteral("mousepad"), editorFile},
                       workFolder() + QStringLiteral("/qa-mousepad.log"));
        m_editorPid = editor.pid();
        if (!waitFor([&] { return m_wayland ? showsWindow(m_editorPid) : m_x.windowOf(m_editorPid).has_value(); }, 60))
            return refuse(QStringLiteral("the editor did not open a window"));

        const QStringList qt = m_wayland ? QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland")} : QStringList{};
        Program tovik(QStringLiteral("env"), qt + QStringList{m_tovik} + trayStart(), workFolder() + QStringLiteral("/tovik-qa.out"));
        // Its key source is live: XInput2's on X11; on Wayland once the start is done (sway's
        // bindings are made before it).
        const QString live = m_wayland ? QStringLiteral("Tovik launched") : QStringLiteral("Event tap running");
        const bool started = waitFor([&] { return !tovik.isRunning() || readFile(m_log).contains(live); }, 60);
        if (!tovik.isRunning())
            return refuse(QStringLiteral("the program ended at its start (status %1)").arg(tovik.stop()));
        if (!started)
            return refuse(QStringLiteral("the program did not start in QA mode (no \"") + live + QStringLiteral("\" in ") + m_log +
                          QStringLiteral(")"));
        if (m_wayland && readFile(m_log).contains(QStringLiteral("sway IPC unavailable")))
            return refuse(QStringLiteral("the program could not bind its trigger over sway's IPC"));

        std::printf("[qa] %-48s %6s %6s %9s %9s  %s\n", "clip", "words", "WER", "key-up ms", "program", "heard");
        QList<double> rates, keyUp, program;
        int missing = 0;
        for (const Clip& clip : clips) {
            const auto result = dictate(clip);
            if (!result) {
                ++missing;
                std::printf("[qa] %-48s no dictation was recorded\n", qPrintable(QFileInfo(clip.file).fileName()));
                continue;
            }
            const auto& [row, arrival] = *result;
            const double rate = wordErrorRate(words(clip.said), words(row.raw));
            rates.append(rate);
            if (arrival >= 0)
                keyUp.append(arrival * 1000);
            if (row.latInserted >= 0)
                program.append(row.latInserted * 1000);
            std::printf("[qa] %-48s %6lld %5.0f%% %9.0f %9.0f  %s\n", qPrintable(QFileInfo(clip.file).fileName()),
                        static_cast<long long>(words(clip.said).size()), rate * 100, arrival * 1000, row.latInserted * 1000,
                        qPrintable(row.raw.trimmed()));
        }
        std::printf("[qa] word error rate: median %.0f%%, mean %.0f%% over %lld clips\n", median(rates) * 100,
                    rates.isEmpty() ? -1.0 : std::accumulate(rates.begin(), rates.end(), 0.0) / double(rates.size()) * 100,
                    static_cast<long long>(rates.size()));
        std::printf("[qa] key-up to text in the GTK editor: median %.0f ms, longest %.0f ms; the history's "
                    "latInserted: median %.0f ms\n",
                    median(keyUp), keyUp.isEmpty() ? -1.0 : *std::max_element(keyUp.begin(), keyUp.end()), median(program));

        // What the run must not have touched, and what it must have left.
        int status = missing ? 1 : 0;
        for (const QString& everyday : {everydayDb, everydayLog})
            if (QFileInfo::exists(everyday)) {
                std::fprintf(stderr, "qa_report: the run wrote the everyday file %s\n", qPrintable(everyday));
                status = 1;
            }
        if (readFile(m_audio + QStringLiteral("/consumed.log")).count(QLatin1Char('\n')) < clips.size()) {
            std::fprintf(stderr, "qa_report: consumed.log does not note every clip taken\n");
            status = 1;
        }
        if (missing)
            std::fprintf(stderr, "qa_report: %d of %lld clips left no dictation\n", missing, static_cast<long long>(clips.size()));
        // Ended as the session ends it; a sanitized build checks for leaks on that way out and
        // says so in the status.
        if (const int ended = tovik.stop(); ended != 0) {
            std::fprintf(stderr, "qa_report: the program did not quit cleanly on SIGTERM (status %d)\n", ended);
            status = 1;
        }
        return status;
    }

private:
    int refuse(const QString& why)
    {
        std::fprintf(stderr, "qa_report: %s\n", qPrintable(why));
        return 2;
    }

    QList<Row> rows() const
    {
        if (!QFileInfo::exists(m_db))
            return {};
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), QStringLiteral("-readonly"), m_db,
                                                 QStringLiteral("SELECT insertedText, rawText, latInserted FROM dictation "
                                                                "ORDER BY id")});
        if (!sqlite.waitForFinished(20000))
            return {};
        QList<Row> out;
        for (const QJsonValue& value : QJsonDocument::fromJson(sqlite.readAllStandardOutput()).array()) {
            const QJsonObject o = value.toObject();
            out.append({o.value(QStringLiteral("insertedText")).toString(), o.value(QStringLiteral("rawText")).toString(),
                        o.value(QStringLiteral("latInserted")).toDouble(-1)});
        }
        return out;
    }

    int editorCharacters()
    {
        if (!m_editorText)
            walkApplication(m_editorPid, [this](AtspiAccessible* node) {
                if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_TEXT)
                    m_editorText = atspi_accessible_get_text_iface(node);
                return m_editorText != nullptr;
            });
        return m_editorText ? atspi_text_get_character_count(m_editorText, nullptr) : -1;
    }

    // One clip dictated into the editor: its row, and the seconds from the key's release
    // until the editor's text grew (-1 when it did not).
    std::optional<std::pair<Row, double>> dictate(const Clip& clip)
    {
        if (!focusEditor())
            return std::nullopt;
        const qsizetype before = rows().size();
        const int characters = editorCharacters();
        if (const auto error = m_queue.enqueue(clip.file)) {
            std::fprintf(stderr, "qa_report: could not queue %s: %s\n", qPrintable(clip.file), qPrintable(*error));
            return std::nullopt;
        }
        // Held for the recording and a little room after it, as a person lets go.
        trigger(true);
        pause(seconds(clip.file) + 0.4);
        trigger(false);
        QElapsedTimer sinceKeyUp;
        sinceKeyUp.start();
        double arrival = -1;
        while (characters >= 0 && sinceKeyUp.elapsed() < 60000) {
            if (editorCharacters() > characters) {
                arrival = double(sinceKeyUp.nsecsElapsed()) / 1e9;
                break;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(2);
        }
        QList<Row> after;
        if (!waitFor([&] { return (after = rows()).size() > before; }, 60))
            return std::nullopt;
        pause(0.5); // the clipboard goes back to the user before the next clip
        return std::pair{after.last(), arrival};
    }

    bool focusEditor()
    {
        if (m_wayland)
            return focusWindow(m_editorPid);
        const auto window = m_x.windowOf(m_editorPid);
        return window && m_x.activate(*window);
    }

    // Right Super, the default trigger, as the user's keyboard presses it.
    void trigger(bool down)
    {
        if (m_wayland)
            m_keys->key(KEY_RIGHTMETA, down);
        else
            m_x.key(XK_Super_R, down);
    }

    QString m_tovik;
    QString m_clipsFolder;
    QString m_audio;
    QAAudioQueue m_queue;
    QString m_db;
    QString m_log;
    const bool m_wayland = onWaylandDesktop();
    X11 m_x;
    std::unique_ptr<VirtualKeyboard> m_keys; // on Wayland, one for the whole run
    qint64 m_editorPid = 0;
    AtspiText* m_editorText = nullptr;
};

} // namespace
} // namespace tovik::desktop

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 || tovik::desktop::workFolder().isEmpty()) {
        std::fprintf(stderr, "usage: run_desktop.sh qa_report <tovik> <clips folder>\n");
        return 2;
    }
    atspi_init();
    return tovik::desktop::Report(qEnvironmentVariable("TOVIK_EXECUTABLE"), QString::fromLocal8Bit(argv[1])).run();
}
