#include "fakes/history_generator.h"

#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;

struct App {
    const char* bundle;
    const char* name;
    const char* title; // empty for none
    double weight;
};

// Identifiers as the X11 workspace reports them (WM_CLASS).
// clang-format off
const std::array<App, 12> apps{{
    {"firefox",                    "Firefox",        "Inbox (3) - Gmail — Mozilla Firefox",  3.0},
    {"Google-chrome",              "Google Chrome",  "ChatGPT - Google Chrome",              2.5},
    {"Chromium",                   "Chromium",       "Pull request #412 · GitHub - Chromium", 1.0},
    {"Slack",                      "Slack",          "general - Team - Slack",               2.5},
    {"TelegramDesktop",            "Telegram",       "",                                     1.2},
    {"thunderbird",                "Thunderbird",    "Write: Re: budget",                    1.0},
    {"Code",                       "Code",           "main.cpp - tovik - Visual Studio Code", 2.0},
    {"Gnome-terminal",             "Terminal",       "",                                     0.6},
    {"obsidian",                   "Obsidian",       "Daily note - Obsidian",                1.2},
    {"libreoffice-writer",         "LibreOffice Writer", "report.odt - LibreOffice Writer",  0.8},
    {"discord",                    "Discord",        "#random - Discord",                    0.7},
    {"Gnome-text-editor",          "Text Editor",    "notes.txt",                            0.5},
}};
// clang-format on

const QStringList& vocabulary()
{
    static const QStringList words = u"the a to and of i you it that we is this for in on with so just be "
                                     "can have will not think maybe please send meeting tomorrow project "
                                     "code review today email update team idea time week budget report "
                                     "let's draft change thanks great question point plan list call later "
                                     "client design test build release note quick kind of sort really "
                                     "Tuesday Friday morning afternoon numbers data table screen window "
                                     "message reply issue fix feature branch merge doc summary write read "
                                     "agree check again better maybe perhaps sorry guess feel like little"_s
                                         .split(u' ');
    return words;
}

struct Mishearing {
    const char* heard;
    const char* wrote;
};
const std::array<Mishearing, 6> mishearings{{{"their", "there"},
                                             {"to vic", "Tovik"},
                                             {"get hub", "GitHub"},
                                             {"cue", "queue"},
                                             {"for", "four"},
                                             {"right", "write"}}};
const std::array<const char*, 4> fillerWords{"um", "uh", "erm", "umm"};

class Generator {
public:
    explicit Generator(const HistoryOptions& options) : options_(options), random_(options.seed)
    {
        double total = 0;
        for (const App& app : apps)
            total += app.weight;
        double running = 0;
        for (const App& app : apps) {
            running += app.weight / total;
            appCumulative_.push_back(running);
        }
    }

    QList<DictationRecord> run()
    {
        QList<DictationRecord> records;
        const QTimeZone zone(options_.zoneId.toUtf8());
        const QDate last = options_.end.toTimeZone(zone).date();
        for (int back = options_.days - 1; back >= 0; --back) {
            if (chance(options_.missedDayShare))
                continue;
            const QDate date = last.addDays(-back);
            std::poisson_distribution<int> count(options_.perDay);
            std::vector<int> seconds;
            for (int i = count(random_); i > 0; --i)
                seconds.push_back(uniform(7 * 3600, 23 * 3600 - 1));
            std::sort(seconds.begin(), seconds.end());
            for (const int second : seconds) {
                const QDateTime at = QDateTime(date, QTime(0, 0).addSecs(second), zone);
                if (at < options_.end)
                    records.append(record(at.toUTC()));
            }
        }
        for (qsizetype i = 0; i < records.size(); ++i)
            records[i].id = i + 1;
        std::reverse(records.begin(), records.end());
        return records;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    const App& pickApp()
    {
        const double x = std::uniform_real_distribution<double>(0, 1)(random_);
        const auto it = std::lower_bound(appCumulative_.begin(), appCumulative_.end(), x);
        return apps[size_t(std::min<std::ptrdiff_t>(it - appCumulative_.begin(), apps.size() - 1))];
    }

    // Log-normal around 20 words; about one in a hundred goes over 199.
    int wordCount()
    {
        std::lognormal_distribution<double> words(3.0, 0.9);
        return std::clamp(int(std::lround(words(random_))), 1, 900);
    }

    QString word()
    {
        // Squaring favours the front of the list, as everyday speech favours short words.
        const double x = std::uniform_real_distribution<double>(0, 1)(random_);
        return vocabulary()[qsizetype(x * x * double(vocabulary().size()))];
    }

    DictationRecord record(const QDateTime& at)
    {
        const int count = wordCount();
        QStringList wrote;
        QStringList heard;
        for (int i = 0; i < count; ++i) {
            if (chance(0.04))
                heard.append(QString::fromLatin1(fillerWords[size_t(uniform(0, int(fillerWords.size()) - 1))]));
            if (chance(0.02)) {
                const Mishearing& m = mishearings[size_t(uniform(0, int(mishearings.size()) - 1))];
                heard.append(QString::fromLatin1(m.heard));
                wrote.append(QString::fromLatin1(m.wrote));
                continue;
            }
            if (chance(0.01)) {
                // A spoken correction: the first choice and the marker are dropped.
                heard.append(word());
                heard.append(u"no wait"_s);
            }
            const QString w = word();
            heard.append(w);
            wrote.append(w);
        }
        if (!wrote.isEmpty())
            wrote.first()[0] = wrote.first()[0].toUpper();
        const QString written = wrote.join(u' ') + u'.';

        const double wpm = std::clamp(std::normal_distribution<double>(145, 25)(random_), 70.0, 240.0);
        const double speech = double(heard.size()) / wpm * 60.0;
        const double seconds = speech * std::uniform_real_distribution<double>(1.05, 1.35)(random_) + 0.4;

        DictationRecord r(at, seconds, true);
        const App& app = pickApp();
        r.appBundleID = QString::fromLatin1(app.bundle);
        r.appName = QString::fromLatin1(app.name);
        if (*app.title)
            r.windowTitle = QString::fromUtf8(app.title);
        r.rawText = heard.join(u' ');
        r.languages = u"en"_s;
        r.cleanedText = written;
        r.insertedText = chance(options_.emptyShare) ? QString() : written;
        r.insertionMode = u"pasted"_s;
        r.latInserted = std::uniform_real_distribution<double>(0.35, 2.5)(random_);
        if (chance(options_.voiceShare)) {
            VoiceStats voice;
            voice.source = chance(0.8) ? VoiceStats::Source::audio : VoiceStats::Source::words;
            voice.speechSeconds = speech;
            voice.startDelay = std::uniform_real_distribution<double>(0.1, 0.8)(random_);
            voice.pauseCount = int(speech / 6.0) + uniform(0, 2);
            voice.pauseSeconds = voice.pauseCount * std::uniform_real_distribution<double>(0.4, 1.1)(random_);
            voice.longestPause = voice.pauseCount > 0 ? voice.pauseSeconds / voice.pauseCount * 1.6 : 0;
            voice.voicedFrames = int(speech * 100);
            if (voice.source == VoiceStats::Source::audio) {
                voice.loudnessDB = std::normal_distribution<double>(-22, 4)(random_);
                voice.dynamicRangeDB = std::normal_distribution<double>(18, 3)(random_);
                voice.pitchMedianHz = std::normal_distribution<double>(165, 35)(random_);
                voice.pitchRangeSemitones = std::normal_distribution<double>(7, 2)(random_);
            }
            r.setVoice(voice);
        }
        return r;
    }

    HistoryOptions options_;
    std::mt19937_64 random_;
    std::vector<double> appCumulative_;
};

} // namespace

QList<DictationRecord> generateHistory(const HistoryOptions& options)
{
    return Generator(options).run();
}

} // namespace tovik::test
