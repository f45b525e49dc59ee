#include "app/render/insights_sample.h"

#include "core/insights/calendar.h"
#include "core/pipeline/voice_stats.h"
#include "core/store/dictation_store.h"

#include <QJsonDocument>
#include <array>
#include <cmath>

namespace tovik::render {

namespace {

// The renders' seeded generator: a 64-bit linear congruential step, 53 bits out.
class SampleRandom {
public:
    explicit SampleRandom(quint64 seed) : m_state(seed) {}
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(m_state >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    quint64 m_state;
};

constexpr std::array<double, 24> kWeekday{0, 0, 0, 0, 0, 0, 0.05, 0.25, 0.9, 2.7, 3.3, 2.3,
                                          0.35, 0.45, 1.1, 1.5, 2.3, 2.5, 1.5, 0.6, 0.45, 0.35, 0.15, 0};
constexpr std::array<double, 24> kWeekend{0, 0, 0, 0, 0, 0, 0, 0, 0.1, 0.6, 1.2, 1.4,
                                          0.7, 0.5, 0.8, 0.9, 1.1, 1.2, 1.0, 0.9, 0.8, 0.6, 0.3, 0};

struct App {
    const char* name;
    const char* bundle;
    double weight;
};
constexpr std::array<App, 7> kApps{{{"Slack", "com.tinyspeck.slackmacgap", 0.31},
                                    {"Mail", "com.apple.mail", 0.19},
                                    {"Claude", "com.anthropic.claudefordesktop", 0.14},
                                    {"WhatsApp", "net.whatsapp.WhatsApp", 0.12},
                                    {"Notes", "com.apple.Notes", 0.11},
                                    {"Cursor", "com.todesktop.230313mzl4w4u92", 0.09},
                                    {"Safari", "com.apple.Safari", 0.04}}};

struct Phrase {
    const char* spoken;
    const char* written;
};
constexpr std::array<Phrase, 18> kPhrases{{
    {"um the thing is the draft is fine it's the timing i'm worried about",
     "The thing is, the draft is fine. It's the timing I'm worried about."},
    {"i think we could maybe move it to thursday if that works for you",
     "I think we could maybe move it to Thursday, if that works for you."},
    {"can we push the review to tuesday no wait wednesday afternoon", "Can we push the review to Wednesday afternoon?"},
    {"so uh the cluster is back up and the deploy went through on cooper netties",
     "So the cluster is back up and the deploy went through on Kubernetes."},
    {"just checking in on the norvale proposal do you need anything from me",
     "Just checking in on the Norvale proposal. Do you need anything from me?"},
    {"thanks for sending the deck i'll go through it tonight and send notes before lunch",
     "Thanks for sending the deck. I'll go through it tonight and send notes before lunch."},
    {"the thing is we promised them friday so let's keep it simple and ship",
     "The thing is, we promised them Friday, so let's keep it simple and ship."},
    {"um ideas for the launch a short video a launch post and a note to friends first",
     "Ideas for the launch: a short video, a launch post, and a note to friends first."},
    {"i mean honestly i think the second option reads better it's shorter and says the same thing",
     "Honestly, I think the second option reads better. It's shorter and says the same thing."},
    {"before we pick a date let me walk you through what happened with the venue because it changes the order we do this in",
     "Before we pick a date, let me walk you through what happened with the venue, because it changes the order we do this in."},
    {"quick update the new build is ready and the sign in flow feels much faster now",
     "Quick update: the new build is ready, and the sign-in flow feels much faster now."},
    {"sorry for the delay uh the okafor forms are in and the rest follows tomorrow",
     "Sorry for the delay. The Okafor forms are in and the rest follows tomorrow."},
    {"the cooper netties upgrade should move to next sprint it's kind of risky right now",
     "The Kubernetes upgrade should move to next sprint. It's kind of risky right now."},
    {"um can we do a call at five lisbon time and go through the numbers together",
     "Can we do a call at five, Lisbon time, and go through the numbers together?"},
    {"the thing is nobody reads the long version so maybe we just send the summary",
     "The thing is, nobody reads the long version, so maybe we just send the summary."},
    {"refactor this function so it returns early when the list is empty and add a test",
     "Refactor this function so it returns early when the list is empty, and add a test."},
    {"can you ask shivon to send the numbers before the call", "Can you ask Siobhan to send the numbers before the call?"},
    {"like the offsite is in lisbon so we should book the flights this week",
     "The offsite is in Lisbon, so we should book the flights this week."},
}};

const std::array<int, 8> kDaysOff{11, 23, 24, 38, 47, 61, 62, 75};

} // namespace

const QStringList& insightsSampleDictionary()
{
    static const QStringList words{QStringLiteral("Norvale"), QStringLiteral("Okafor"), QStringLiteral("Lisbon")};
    return words;
}

std::shared_ptr<DictationStore> insightsSampleStore(int days, const QDateTime& now)
{
    std::shared_ptr<DictationStore> store;
    try {
        store = std::make_shared<DictationStore>();
    } catch (...) {
        return nullptr;
    }
    SampleRandom random(0x5EED);
    const Calendar calendar;
    const QDateTime today = calendar.startOfDay(now);
    const int nowHour = calendar.fields(now).hour;
    for (int d = days - 1; d >= 0; --d) {
        const QDateTime dayStart = calendar.addDays(today, -d);
        if (std::find(kDaysOff.begin(), kDaysOff.end(), d) != kDaysOff.end())
            continue;
        const int weekday = calendar.fields(dayStart).weekday;
        const bool weekend = weekday == 1 || weekday == 7;
        const int n = weekend ? 3 + int(5 * random.next()) : 10 + int(9 * random.next());
        const std::array<double, 24>& weights = weekend ? kWeekend : kWeekday;
        double total = 0;
        for (double w : weights)
            total += w;
        for (int attempt = 0; attempt < n; ++attempt) {
            double x = random.next() * total;
            int hour = 0;
            for (int h = 0; h < 24; ++h) {
                x -= weights[size_t(h)];
                if (x <= 0) {
                    hour = h;
                    break;
                }
            }
            if (d == 0 && hour > nowHour)
                continue;
            const int minute = int(59 * random.next());
            const QDateTime createdAt = dayStart.addSecs(qint64(60 * hour + minute) * 60);
            double y = random.next();
            const App* app = &kApps[0];
            for (const App& candidate : kApps) {
                y -= candidate.weight;
                if (y <= 0) {
                    app = &candidate;
                    break;
                }
            }
            const int k = 1 + int(3 * random.next());
            QStringList raw, clean;
            for (int i = 0; i < k; ++i) {
                const Phrase& phrase = kPhrases[size_t(int(18 * random.next()))];
                raw.append(QString::fromUtf8(phrase.spoken));
                clean.append(QString::fromUtf8(phrase.written));
            }
            const QString rawText = raw.join(u' ');
            const qsizetype words = rawText.split(u' ', Qt::SkipEmptyParts).size();
            const double bonus = hour < 12 ? 6 : hour > 16 ? -12 : 0;
            const double wpm = 150 + (random.next() - 0.5) * 40 + bonus;
            const double duration = double(words) / wpm * 60 * 1.12;
            const double r1 = random.next(), r2 = random.next();
            const double c = random.next(), dd = random.next(), e = random.next(), f = random.next(), g = random.next(),
                         h = random.next();
            VoiceStats voice;
            voice.speechSeconds = 0.86 * duration;
            voice.startDelay = 0.5 + 0.8 * dd;
            voice.pauseCount = std::max(0, int(duration / 10));
            voice.pauseSeconds = 0.14 * duration;
            voice.longestPause = 0.6 + 2.4 * c;
            voice.loudnessDB = -22 + 4 * g;
            voice.dynamicRangeDB = 9 + 6 * h;
            voice.pitchMedianHz = 188 + (e - 0.5) * 50;
            voice.pitchRangeSemitones = 5.6 + 1.8 * f;
            voice.voicedFrames = 100;

            DictationRecord record(createdAt, duration, true);
            record.appName = QString::fromLatin1(app->name);
            record.appBundleID = QString::fromLatin1(app->bundle);
            record.rawText = rawText;
            record.cleanedText = record.insertedText = clean.join(u' ');
            record.latInserted = r1 * r2 * 0.9 + 0.28;
            record.setVoice(voice);
            try {
                store->insert(std::move(record));
            } catch (...) {
                // One record missing leaves the others.
            }
        }
    }
    return store;
}

} // namespace tovik::render
