#include "app/render/history_renders.h"

#include "app/history_page/history_model.h"
#include "app/history_page/history_scenario.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/render_frame.h"
#include "app/render/render_window.h"
#include "app/render/sample_identity.h"
#include "app/render/render_switches.h"
#include "core/account/account.h"
#include "core/audio/pcm.h"
#include "core/store/dictation_store.h"
#include "app/render/render_load.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <cmath>
#include <cstdio>
#include <functional>

namespace tovik::render {

namespace {

constexpr double kPi = 3.14159265358979323846;

const QString kSpokenRaw = QStringLiteral(
    "hey um i'm running about ten minutes late because parking here is you know really terrible so order for me please "
    "the pasta no the mushroom risotto and tell jos\u00E9 to save me a chair");
const QString kSpokenClean = QStringLiteral(
    "Hey, I'm running about ten minutes late because parking here is really terrible. Order for me please, the mushroom "
    "risotto, and tell Jos\u00E9 to save a chair.");

struct Ids {
    std::optional<qint64> c1;
    std::optional<qint64> c4;
    std::optional<qint64> spoken;
};

struct Run {
    MainModel& model;
    HistoryScenario preset;
    Ids ids;
};

struct Row {
    QString name;
    std::function<std::optional<HistoryItemID>(const Run&)> selection;
    std::function<void(Run&)> setup;
};

DictationRecord typed(const QDateTime& now, qint64 age, const QString& app, const QString& bundle, const QString& text)
{
    DictationRecord r(now.addSecs(-age), double(text.size()) / 14.0, true);
    r.appName = app;
    r.appBundleID = bundle;
    r.rawText = r.cleanedText = r.insertedText = text;
    return r;
}

CommandRecord command(const QDateTime& now, qint64 age, const QString& app, const QString& bundle, const QString& instruction,
                      const std::optional<QString>& selected, const QString& result, const QString& mode)
{
    CommandRecord r(now.addSecs(-age));
    r.appName = app;
    r.appBundleID = bundle;
    r.instruction = instruction;
    r.selectedText = selected;
    r.resultText = result;
    r.insertionMode = mode;
    return r;
}

template <class Record>
std::optional<qint64> insert(DictationStore& store, Record record)
{
    try {
        return store.insert(std::move(record)).id;
    } catch (...) {
        return std::nullopt; // the row is left out; a selection pointing at it keeps the previous one
    }
}

std::optional<qint64> insertSpoken(DictationStore& store, const QDateTime& now)
{
    double duration = 0;
    const QList<TranscriptWord> words = historySpokenWords(kSpokenRaw, &duration);
    DictationRecord r(now.addSecs(-120), duration, true);
    r.appName = QStringLiteral("WhatsApp");
    r.appBundleID = QStringLiteral("net.whatsapp.WhatsApp");
    r.rawText = kSpokenRaw;
    r.setWords(words);
    r.cleanedText = r.insertedText = kSpokenClean;
    const QString path = renderScratchFile(QStringLiteral("tovik-render-history.wav"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(PCM::wav(historySpokenPCM(words, duration), PCM::sampleRate));
    r.audioPath = path;
    return insert(store, r);
}

Ids fill(DictationStore& store, const QDateTime& now)
{
    const QString slack = QStringLiteral("Slack");
    const QString slackID = QStringLiteral("com.tinyspeck.slackmacgap");
    Ids ids;
    insert(store, typed(now, 24000, slack, slackID, QStringLiteral("Can you send me the latest numbers before the board call?")));
    ids.c1 = insert(store, command(now, 14400, QStringLiteral("Mail"), QStringLiteral("com.apple.mail"),
                                   QStringLiteral("make this more formal"),
                                   QStringLiteral("hey can u send me the deck before lunch, need to check the numbers w finance"),
                                   QStringLiteral("Could you please send me the deck before lunch? I need to review the numbers with Finance."),
                                   QStringLiteral("pasted")));
    insert(store, typed(now, 10800, QStringLiteral("WhatsApp"), QStringLiteral("net.whatsapp.WhatsApp"),
                        QStringLiteral("Ma\u00F1ana hay meeting con el team de Norvale a las seis, ven")));
    insert(store, command(now, 5700, slack, slackID, QStringLiteral("translate to English"),
                          QStringLiteral("Oye, no voy a poder llegar a la reuni\u00F3n de ma\u00F1ana. \u00BFLa movemos a jueves?"),
                          QStringLiteral("Hey, I won't be able to make tomorrow's meeting. Can we move it to Thursday?"),
                          QStringLiteral("pasted")));
    const QString sla = QStringLiteral("Per our SLA, P1 incidents get a 15-minute response.");
    insert(store, command(now, 3600, QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"),
                          QStringLiteral("what does this mean"), sla, sla, QStringLiteral("unchanged")));
    ids.c4 = insert(store, command(now, 720, slack, slackID, QStringLiteral("write a reply saying I'll be ten minutes late"),
                                   std::nullopt, QStringLiteral("I'll be 10 minutes late. Sorry!"), QStringLiteral("pasted")));
    insert(store, typed(now, 240, QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"),
                        QStringLiteral("Let's push the launch review to Thursday at 3 pm.")));
    ids.spoken = insertSpoken(store, now);
    return ids;
}

std::function<std::optional<HistoryItemID>(const Run&)> command(std::optional<qint64> Ids::*which)
{
    return [which](const Run& run) -> std::optional<HistoryItemID> {
        const std::optional<qint64> id = run.ids.*which;
        return id ? std::optional(HistoryItemID::command(*id)) : std::nullopt;
    };
}

std::optional<HistoryItemID> spoken(const Run& run)
{
    return run.ids.spoken ? std::optional(HistoryItemID::dictation(*run.ids.spoken)) : std::nullopt;
}

std::optional<HistoryItemID> firstDictation(const Run& run)
{
    for (const HistoryItem& item : run.model.history().items())
        if (!item.isCommand())
            return item.id;
    return std::nullopt;
}

const std::vector<Row>& rows()
{
    static const std::vector<Row> list = {
        {QStringLiteral("history-command-rewrite"), command(&Ids::c1), {}},
        {QStringLiteral("history-command-write"), command(&Ids::c4), {}},
        {QStringLiteral("history-dictation"), firstDictation, {}},
        {QStringLiteral("history-spoken"), spoken, {}},
        {QStringLiteral("history-original"), spoken, [](Run& run) { run.preset.original = true; }},
        {QStringLiteral("history-search"), {},
         [](Run& run) {
             run.preset.original = false;
             run.model.history().setSearch(QStringLiteral("Thursday"));
         }},
        {QStringLiteral("history-app-filter"), {},
         [](Run& run) {
             run.model.history().setSearch(QString());
             run.model.history().setApp(QStringLiteral("Slack"));
         }},
        {QStringLiteral("history-empty-search"), {},
         [](Run& run) {
             run.model.history().setApp(std::nullopt);
             run.model.history().setSearch(QStringLiteral("invoice"));
         }},
    };
    return list;
}

} // namespace

QList<TranscriptWord> historySpokenWords(const QString& raw, double* duration)
{
    QList<TranscriptWord> words;
    double t = 0.2;
    const QStringList pieces = raw.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i == 9 || i == 23)
            t += 0.9;
        TranscriptWord w;
        w.text = pieces[i];
        w.start = t;
        w.end = t + 0.3;
        w.confidence = 0.95;
        words.append(w);
        t += 0.36;
    }
    if (duration)
        *duration = t + 0.4;
    return words;
}

QByteArray historySpokenPCM(const QList<TranscriptWord>& words, double duration)
{
    const auto count = qint64(duration * PCM::sampleRate);
    QByteArray pcm;
    pcm.reserve(count * 2);
    for (qint64 n = 0; n < count; ++n) {
        const double x = double(n) / PCM::sampleRate;
        double envelope = 0.01;
        for (const TranscriptWord& w : words) {
            if (w.start <= x && x <= w.end) {
                envelope = std::sin((x - w.start) * kPi / 0.3) * (0.3 * std::sin(3.1 * x) + 0.35);
                break;
            }
        }
        double value = envelope * std::sin(2 * kPi * 180 * x) * (0.3 * std::sin(2 * kPi * 7 * x) + 0.7);
        value = std::clamp(value, -1.0, 1.0);
        const auto sample = std::int16_t(value * 20000);
        pcm.append(char(sample & 0xFF));
        pcm.append(char((sample >> 8) & 0xFF));
    }
    return pcm;
}

QString historySpokenRaw()
{
    return kSpokenRaw;
}

QString historySpokenClean()
{
    return kSpokenClean;
}

QStringList historyRenderNames()
{
    QStringList names;
    for (const Row& row : rows())
        names.append(row.name);
    return names;
}

void renderHistory(const QDir& folder)
{
    std::shared_ptr<DictationStore> store;
    try {
        store = std::make_shared<DictationStore>();
    } catch (const std::exception&) {
        renderExitStatus() = 1;
        return;
    }
    const Ids ids = fill(*store, QDateTime::currentDateTime());
    Account account;
    previewAccount(account);
    MainModel model(store, account, renderWindowServices());
    waitForLoad(model);

    Run run{model, {}, ids};
    for (const Row& row : rows()) {
        model.setSection(MainSection::history);
        if (row.setup)
            row.setup(run);
        if (row.selection) {
            if (const std::optional<HistoryItemID> id = row.selection(run))
                model.history().setSelection(id);
        }
        writeWindow(model, account, {}, [&run](RenderScenario& shot) { shot.history = run.preset; }, row.name, folder,
                    {QSizeF(1440, 900), 2});
    }
    wroteTo(QStringLiteral("history renders"), folder);
}

} // namespace tovik::render
