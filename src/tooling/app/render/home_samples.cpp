#include "app/render/home_samples.h"
#include "app/render/render_frame.h"

#include "core/insights/calendar.h"
#include "core/pipeline/voice_stats.h"
#include "core/store/dictation_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace tovik::render {

namespace {

struct SampleText {
    const char16_t* text;
    const char16_t* appName;
    const char16_t* bundleID;
};

// The regular user's texts (28, 115, 87, 96, 72, 32, 30, 34, 59, 47, 34, 24, 21 and 27
// words), in this order.
// clang-format off
const SampleText kHomeTexts[] = {
    {u"Running late, the parking is a nightmare. Order for me please, the mushroom risotto. And tell Tomek he still owes me a chair. Save some of the bread!",
     u"WhatsApp", u"net.whatsapp.WhatsApp"},
    {u"Subject: First plan for the November offsite\n\nHi team,\n\nHere is a first plan for our two days away in November. Nothing is fixed yet, so tell me what you would change. I booked the house last week.\n\nDay one: we arrive by ten, start with a short round of what went well this year, then split into three groups for the roadmap. After lunch we walk by the lake and finish with a dinner in town.\n\nDay two: a morning on hiring and onboarding, then one open session where anyone can bring a topic. We leave at three.\n\nPlease send me your dates, any food needs and one topic each by Friday.\n\nThanks,\nNadia",
     u"Mail", u"com.apple.mail"},
    {u"The settings state is spread across four components right now and every one of them keeps its own copy. I want to move all of it into one store that the components read from, with a single place where changes are written and saved.\n\nBefore you write any code at all, propose a structure for that store: which fields it holds, how the components subscribe to it, and how we migrate the existing values. Keep it small and explain the trade-offs in a few short lines, please.",
     u"Cursor", u"com.todesktop.230313mzl4w4u92"},
    {u"To do this busy week\n\n1. Put together the budget for Ilse before Wednesday, with the numbers from the last quarter and a short note on the two new hires we still need.\n2. Finish the onboarding text for the new sign-up flow and send it around for a first read by the end of the week.\n3. Prepare the questions for the three interviews on Thursday and book a quiet room.\n4. Call the dentist and move the appointment to next week, any morning.\n5. Call Mum on Sunday about the family weekend in May.",
     u"Notes", u"com.apple.Notes"},
    {u"Subject: Re: Kitchen quote\n\nHi Bram,\n\nThanks for the quote, it looks very good and we would all like to go ahead with it. Two quick questions before we sign. Does the price include taking out the old cabinets and the worktop? And could you start in the second week of March instead of the first?\n\nLet me know and I will send the signed copy back the same day.\n\nBest,\nNadia",
     u"Mail", u"com.apple.mail"},
    {u"Happy birthday Lotte! Sorry I could not make it on Saturday, the week got away from me. Let me take you out for dinner next week, wherever you would like, my treat.",
     u"WhatsApp", u"net.whatsapp.WhatsApp"},
    {u"Heads up team: we are moving the release to Tuesday. We want one more day of migration tests on the big accounts before we ship. Nothing else changes for now.",
     u"Slack", u"com.tinyspeck.slackmacgap"},
    {u"Does anyone have the recording of the customer call from last Thursday? I want to quote two things they said in the deck for the board, and my own notes are not good enough.",
     u"Slack", u"com.tinyspeck.slackmacgap"},
    {u"One test fails only on the build server and always by exactly one day. I think the date parsing uses the local time zone and the server runs in another one.\n\nMake the date parsing time-zone safe so it reads every date as a plain calendar day. Then add a test that parses the same date in two zones.",
     u"Cursor", u"com.todesktop.230313mzl4w4u92"},
    {u"Quick recap of the pricing call from this morning: we keep the two plans, raise the team plan a little and add a yearly option with a discount. Jonas, can you update the pricing page by Friday? Marta, please draft the email to all the current customers.",
     u"Slack", u"com.tinyspeck.slackmacgap"},
    {u"I think we should push the survey back a week. Only twelve percent of people answered so far, and a reminder plus a few more days would give us numbers we can actually use.",
     u"Slack", u"com.tinyspeck.slackmacgap"},
    {u"Groceries: oat milk, coffee beans, lemons, rice, spinach, two red onions, something for Sunday dinner. Also pick up the parcel at the post office.",
     u"Notes", u"com.apple.Notes"},
    {u"Let's keep Monday's stand-up to fifteen minutes. Bring one short update each and we take anything longer to the thread after.",
     u"Slack", u"com.tinyspeck.slackmacgap"},
    {u"The old flow takes six steps, the new one takes three. The only open question is where we ask for the team name. Any thoughts before Friday?",
     u"Slack", u"com.tinyspeck.slackmacgap"},
};

// The new user's texts (1, 19, 16, 16, 7, 34, 34, 47 and 24 words).
const SampleText kTodayTexts[] = {
    {u"hello",
     u"Terminal", u"com.apple.Terminal"},
    {u"Can we move our sync to Thursday? I would like to see the new build first and bring notes.",
     u"Slack", u"com.tinyspeck.slackmacgap"},
    {u"Ideas for the launch: a short video, a launch post, and a note to friends first.",
     u"Notes", u"com.apple.Notes"},
    {u"Thanks for the deck, it reads really well. I will send my notes before lunch tomorrow.",
     u"Mail", u"com.apple.mail"},
    {u"Ya estoy saliendo, llego en veinte minutos.",
     u"WhatsApp", u"net.whatsapp.WhatsApp"},
    {u"Does anyone have the recording of the customer call from last Thursday? I want to quote two things they said in the deck for the board, and my own notes are not good enough.",
     u"Slack", u"com.tinyspeck.slackmacgap"},
    {u"I think we should push the survey back a week. Only twelve percent of people answered so far, and a reminder plus a few more days would give us numbers we can actually use.",
     u"Slack", u"com.tinyspeck.slackmacgap"},
    {u"One test fails only on the build server and always by exactly one day. I think the date parsing uses the local time zone and the server runs in another one.\n\nMake the date parsing time-zone safe so it reads every date as a plain calendar day.",
     u"Cursor", u"com.todesktop.230313mzl4w4u92"},
    {u"Groceries: oat milk, coffee beans, lemons, rice, spinach, two red onions, something for Sunday dinner. Also pick up the parcel at the post office.",
     u"Notes", u"com.apple.Notes"},
};
// clang-format on

// The seeded generator of the sample stores: one draw steps the state and gives a
// fraction in [0, 1).
class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : m_state(seed) {}
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(m_state >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    std::uint64_t m_state;
};

int wordCount(const QString& text)
{
    static const QRegularExpression runs(QStringLiteral("\\S+"));
    int n = 0;
    for (auto it = runs.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

std::shared_ptr<DictationStore> emptyStore()
{
    try {
        return std::make_shared<DictationStore>();
    } catch (...) {
        return nullptr;
    }
}

void insert(DictationStore& store, const DictationRecord& record)
{
    try {
        store.insert(record);
    } catch (...) {
        // That record is missing; the others follow.
    }
}

DictationRecord sampleRecord(const QDateTime& when, double duration, const SampleText& row)
{
    DictationRecord record(when, duration, true);
    record.appName = QString::fromUtf16(row.appName);
    record.appBundleID = QString::fromUtf16(row.bundleID);
    return record;
}

} // namespace

std::shared_ptr<DictationStore> homeSampleStore()
{
    std::shared_ptr<DictationStore> store = emptyStore();
    if (!store)
        return nullptr;
    SampleRandom random(20261019);
    const Calendar calendar;
    // From the whole minute: today's rows are placed back from it, and each voiceprint stroke
    // takes its ripple from its dictation's second, so a render whose clock had ticked past a
    // second before this point drew other outer rings.
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    const QDateTime today = calendar.startOfDay(now);
    const Calendar::Fields f = calendar.fields(now);
    const QDateTime start = calendar.addMonths(calendar.date(f.year, f.month, 1), -2);
    const int days = calendar.daysBetween(start, today);
    const QDateTime thisMonth = calendar.startOfMonth(now);
    const QDateTime lastMonth = calendar.addMonths(thisMonth, -1);
    static const QList<int> quiet{3, 11, 19, 26, 33, 41, 48, 55, 63};
    int k = 0;
    for (int d = 0; d <= days; ++d) {
        const QDateTime day = calendar.addDays(start, d);
        const int weekday = calendar.fields(day).weekday;
        int count = 0;
        if (d == days)
            count = 9;
        else if (!quiet.contains(d))
            count = weekday == 1 || weekday == 7 ? 3 + int(std::floor(3 * random.next())) : 6 + int(std::floor(7 * random.next()));
        const double base = day >= thisMonth ? 156 : day >= lastMonth ? 149 : 143;
        for (int i = 0; i < count; ++i, ++k) {
            const SampleText& row = kHomeTexts[(7 * k + d) % 14];
            const QString text = QString::fromUtf16(row.text);
            const int words = wordCount(text);
            const double r1 = random.next();
            const QDateTime when = d == days ? now.addSecs(-qint64(i + 1) * 47 * 60)
                                             : day.addSecs(qint64(510 + 70 * i + int(std::floor(40 * random.next()))) * 60);
            const double duration = words / (base + (r1 - 0.5) * 16) * 60 * 1.12;
            QString raw = QString(text).replace(u'\n', u' ');
            if (random.next() < 0.5)
                raw.prepend(QStringLiteral("um "));
            if (random.next() < 0.35) {
                const qsizetype at = raw.indexOf(QStringLiteral(". "));
                if (at >= 0)
                    raw.replace(at, 2, QStringLiteral(". so "));
            }
            DictationRecord record = sampleRecord(when, duration, row);
            record.rawText = raw;
            record.cleanedText = text;
            record.insertedText = text;
            const double r5 = random.next();
            const double r6 = random.next();
            const double r7 = random.next();
            VoiceStats voice;
            voice.speechSeconds = 0.86 * duration;
            voice.pauseCount = int(std::floor(duration / 9));
            voice.pauseSeconds = 0.14 * duration;
            voice.longestPause = 1.2;
            voice.loudnessDB = -24 + (r7 - 0.5) * 8;
            voice.pitchMedianHz = 146 + (r5 - 0.5) * 14;
            voice.pitchRangeSemitones = 4.4 + (r6 - 0.5) * 2.4;
            voice.voicedFrames = 400;
            record.setVoice(voice);
            insert(*store, record);
        }
    }
    return store;
}

std::shared_ptr<DictationStore> todayStore()
{
    std::shared_ptr<DictationStore> store = emptyStore();
    if (!store)
        return nullptr;
    SampleRandom random(20261020);
    const Calendar calendar;
    const QDateTime now = QDateTime::currentDateTime();
    // An empty file stands for the kept recordings of the day before.
    const QString audio = renderScratchFile(QStringLiteral("tovik-render-sample.m4a"));
    {
        QFile file(audio);
        (void)file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    static const int yesterday[3][2] = {{12, 19}, {11, 2}, {9, 40}};
    int k = 0;
    for (int d = 1; d <= 5; ++d) {
        const QDateTime day = calendar.startOfDay(now.addDays(-d));
        const int count = d == 1 ? 3 : 22;
        for (int i = 0; i < count; ++i, ++k) {
            const SampleText& row = kTodayTexts[d == 1 ? i : (3 * k + d) % 9];
            const QString text = QString::fromUtf16(row.text);
            const int words = wordCount(text);
            const double r1 = random.next();
            const QDateTime when = d == 1 ? day.addSecs(qint64(yesterday[i][0] * 60 + yesterday[i][1]) * 60)
                                          : day.addSecs(qint64(540 + 29 * i + int(std::floor(14 * random.next()))) * 60);
            const double duration = std::max(words / (118 + (r1 - 0.5) * 14) * 60, 1.2);
            DictationRecord record = sampleRecord(when, duration, row);
            record.rawText = random.next() < 0.5 ? QStringLiteral("um so ") + text : text;
            record.cleanedText = text;
            record.insertedText = text;
            if (d == 1)
                record.audioPath = audio;
            const double r4 = random.next();
            const double r5 = random.next();
            VoiceStats voice;
            voice.speechSeconds = 0.86 * duration;
            voice.pauseCount = int(std::floor(duration / 9));
            voice.pitchMedianHz = 146 + (r4 - 0.5) * 14;
            voice.pitchRangeSemitones = 4.4 + (r5 - 0.5) * 2.4;
            voice.voicedFrames = 400;
            record.setVoice(voice);
            insert(*store, record);
        }
    }
    return store;
}

} // namespace tovik::render
