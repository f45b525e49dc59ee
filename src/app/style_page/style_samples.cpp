#include "app/style_page/style_samples.h"

#include <QHash>

namespace tovik {

using DictationStyle::Cleanup;
using DictationStyle::Context;
using DictationStyle::Tone;

const QList<StyleTab>& StyleTab::all()
{
    static const QList<StyleTab> tabs = {of(Context::personal), of(Context::work), of(Context::email),
                                         of(Context::other), cleanup()};
    return tabs;
}

QString StyleTab::label() const
{
    if (!context)
        return QStringLiteral("Cleanup");
    static const QStringList labels = {QStringLiteral("Personal messages"), QStringLiteral("Work messages"),
                                       QStringLiteral("Email"), QStringLiteral("Other")};
    return labels.at(int(*context));
}

namespace StyleSamples {

namespace {

using Paras = QStringList;

const QHash<int, QHash<int, Paras>>& toneTable()
{
    static const QHash<int, QHash<int, Paras>> table = {
        {int(Context::personal),
         {{int(Tone::formal), {QStringLiteral("[A]re we still on for dinner {on} [F]riday[?] [I] can book the place near your office[.]")}},
          {int(Tone::casual), {QStringLiteral("[A]re we still on for dinner [F]riday[?] [I] can book the place near your office")}},
          {int(Tone::veryCasual), {QStringLiteral("are we still on for dinner friday[?] i can book the place near your office")}}}},
        {int(Context::work),
         {{int(Tone::formal), {QStringLiteral("[C]an we move the review to [T]hursday[?] [I] {would like} to see the new build first[.]")}},
          {int(Tone::casual), {QStringLiteral("[C]an we move the review to [T]hursday[?] [I] want to see the new build first")}},
          {int(Tone::excited), {QStringLiteral("[C]an we move the review to [T]hursday[?] [I] want to see the new build first[!]")}}}},
        {int(Context::email),
         {{int(Tone::formal),
           {QStringLiteral("[H]i [M]aren[,]"),
            QStringLiteral("{Thank you} for the notes on the budget[.] [I] {will} send the revised version before lunch tomorrow[.]"),
            QStringLiteral("[B]est {regards}[,]"), QStringLiteral("[T]amsel")}},
          {int(Tone::casual),
           {QStringLiteral("[H]i [M]aren[,]"),
            QStringLiteral("[T]hanks for the notes on the budget[.] [I][\u2019]ll send the revised version before lunch tomorrow[.]"),
            QStringLiteral("[B]est[,]"), QStringLiteral("[T]amsel")}},
          {int(Tone::excited),
           {QStringLiteral("[H]i [M]aren[!]"),
            QStringLiteral("[T]hanks {so much} for the notes on the budget[!] [I][\u2019]ll send the revised version before lunch tomorrow[.]"),
            QStringLiteral("[B]est[,]"), QStringLiteral("[T]amsel")}}}},
        {int(Context::other),
         {{int(Tone::formal),
           {QStringLiteral("[L]aunch ideas[:] a short video[,] a waitlist[,] and early access for friends[.]"),
            QStringLiteral("[N]ext[,] [I] {will} draft the waitlist page[.]")}},
          {int(Tone::casual),
           {QStringLiteral("[L]aunch ideas[:] a short video[,] a waitlist and early access for friends"),
            QStringLiteral("[N]ext [I][\u2019]ll draft the waitlist page")}},
          {int(Tone::excited),
           {QStringLiteral("[L]aunch ideas[:] a short video[,] a waitlist and early access for friends[!]"),
            QStringLiteral("[N]ext [I][\u2019]ll draft the waitlist page[!]")}}}},
    };
    return table;
}

const QHash<int, QString>& cleanupTable()
{
    static const QHash<int, QString> table = {
        {int(Cleanup::none),
         QStringLiteral("um so i think we should maybe leave a bit earlier because uh there might be traffic what do you think")},
        {int(Cleanup::light),
         QStringLiteral("[S]o [I] think we should leave a bit earlier[,] because there might be traffic[.] [W]hat do you think[?]")},
        {int(Cleanup::medium), QStringLiteral("{Let\u2019s} leave a bit earlier[,] there might be traffic[.] [W]hat do you think[?]")},
    };
    return table;
}

// By tab, in StyleTab::all() order: the raw utterance, the banner's apps, the modal's apps.
struct TabFacts {
    QString raw;
    QStringList apps;
    QStringList known;
};

const TabFacts& facts(const StyleTab& tab)
{
    static const QList<TabFacts> table = {
        {QStringLiteral("are we still on for dinner friday i can book the place near your office"),
         {QStringLiteral("Messages"), QStringLiteral("WhatsApp"), QStringLiteral("Telegram"), QStringLiteral("Instagram")},
         {QStringLiteral("Messages"), QStringLiteral("WhatsApp"), QStringLiteral("Telegram"), QStringLiteral("Discord"),
          QStringLiteral("Instagram")}},
        {QStringLiteral("can we move the review to thursday i want to see the new build first"),
         {QStringLiteral("Slack"), QStringLiteral("Teams"), QStringLiteral("LinkedIn")},
         {QStringLiteral("Slack"), QStringLiteral("Teams"), QStringLiteral("LinkedIn"), QStringLiteral("Zoom")}},
        {QStringLiteral("hi maren thanks for the notes on the budget ill send the revised version before lunch tomorrow best tamsel"),
         {QStringLiteral("Mail"), QStringLiteral("Gmail"), QStringLiteral("Outlook")},
         {QStringLiteral("Mail"), QStringLiteral("Gmail"), QStringLiteral("Outlook")}},
        {QStringLiteral("launch ideas a short video a waitlist and early access for friends next ill draft the waitlist page"),
         {QStringLiteral("Notes"), QStringLiteral("Notion"), QStringLiteral("ChatGPT"), QStringLiteral("Claude")},
         {QStringLiteral("Notes"), QStringLiteral("Notion"), QStringLiteral("ChatGPT"), QStringLiteral("Claude"),
          QStringLiteral("Chrome"), QStringLiteral("Reminders"), QStringLiteral("Calendar")}},
        {QStringLiteral("um so i think we should maybe leave a bit earlier because uh there might be traffic what do you think"),
         {QStringLiteral("Messages"), QStringLiteral("Slack"), QStringLiteral("Mail"), QStringLiteral("Notes")},
         {QStringLiteral("Messages"), QStringLiteral("WhatsApp"), QStringLiteral("Slack"), QStringLiteral("Teams"),
          QStringLiteral("Mail"), QStringLiteral("Gmail"), QStringLiteral("Outlook"), QStringLiteral("Notes"),
          QStringLiteral("Notion"), QStringLiteral("ChatGPT"), QStringLiteral("Claude")}},
    };
    return table.at(tab.context ? int(*tab.context) : 4);
}

bool hasLetter(const QString& text)
{
    for (const QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

} // namespace

QString raw(const StyleTab& tab)
{
    return facts(tab).raw;
}

QStringList apps(const StyleTab& tab)
{
    return facts(tab).apps;
}

QStringList known(const StyleTab& tab)
{
    return facts(tab).known;
}

Kind kind(const StyleTab& tab)
{
    return tab.context ? Kind(int(*tab.context)) : Kind::clean;
}

QList<Option> options(const StyleTab& tab)
{
    QList<Option> out;
    if (tab.isCleanup()) {
        for (const Cleanup level : DictationStyle::allCleanups())
            out.append({DictationStyle::rawValue(level), DictationStyle::name(level), DictationStyle::how(level),
                        {parse(cleanupTable().value(int(level)))}});
        return out;
    }
    const QHash<int, Paras> tones = toneTable().value(int(*tab.context));
    for (const Tone tone : DictationStyle::tones(*tab.context)) {
        QList<Paragraph> paragraphs;
        for (const QString& text : tones.value(int(tone)))
            paragraphs.append(parse(text));
        out.append({DictationStyle::rawValue(tone), DictationStyle::name(tone), DictationStyle::how(tone), paragraphs});
    }
    return out;
}

QList<Segment> parse(const QString& text)
{
    QList<Segment> out;
    QString buffer;
    const auto flush = [&] {
        if (!buffer.isEmpty())
            out.append({buffer, Segment::K::plain});
        buffer.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const QChar close = c == u'[' ? u']' : c == u'{' ? u'}' : QChar();
        const qsizetype end = close.isNull() ? -1 : text.indexOf(close, i + 1);
        if (end < 0) {
            buffer.append(c);
            ++i;
            continue;
        }
        flush();
        const QString inner = text.mid(i + 1, end - i - 1);
        const Segment::K k = c == u'{' ? Segment::K::word : hasLetter(inner) ? Segment::K::cap : Segment::K::punct;
        out.append({inner, k});
        i = end + 1;
    }
    flush();
    return out;
}

QList<QList<Segment>> words(const QList<Segment>& segments)
{
    QList<QList<Segment>> out;
    QList<Segment> current;
    const auto close = [&] {
        if (!current.isEmpty())
            out.append(current);
        current.clear();
    };
    for (const Segment& segment : segments) {
        if (segment.kind == Segment::K::word) {
            current.append(segment);
            continue;
        }
        const QStringList pieces = segment.text.split(u' ');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                close();
            if (!pieces.at(i).isEmpty())
                current.append({pieces.at(i), segment.kind});
        }
    }
    close();
    return out;
}

} // namespace StyleSamples

} // namespace tovik
