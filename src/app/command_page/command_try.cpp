#include "app/command_page/command_try.h"

namespace tovik::CommandTry {

namespace {

template <class E>
struct Raw {
    E value;
    const char16_t* raw;
};

constexpr Raw<TryMode> modes[] = {{TryMode::selected, u"selected"}, {TryMode::nothing, u"nothing"}};
constexpr Raw<Phrase> phrases[] = {{Phrase::reply, u"reply"}, {Phrase::summary, u"summary"}, {Phrase::translate, u"translate"}};

template <class E, size_t N>
QString rawOf(const Raw<E> (&table)[N], E value)
{
    for (const auto& entry : table)
        if (entry.value == value)
            return QString::fromUtf16(entry.raw);
    return {};
}

template <class E, size_t N>
std::optional<E> caseOf(const Raw<E> (&table)[N], const QString& raw)
{
    for (const auto& entry : table)
        if (raw == QString::fromUtf16(entry.raw))
            return entry.value;
    return std::nullopt;
}

template <class E, size_t N>
QList<E> casesOf(const Raw<E> (&table)[N])
{
    QList<E> out;
    for (const auto& entry : table)
        out.append(entry.value);
    return out;
}

} // namespace

QString rawValue(TryMode mode) { return rawOf(modes, mode); }
QString rawValue(Phrase phrase) { return rawOf(phrases, phrase); }
std::optional<TryMode> tryMode(const QString& raw) { return caseOf(modes, raw); }
std::optional<Phrase> phrase(const QString& raw) { return caseOf(phrases, raw); }

const QList<TryMode>& allTryModes()
{
    static const QList<TryMode> list = casesOf(modes);
    return list;
}

const QList<Phrase>& allPhrases()
{
    static const QList<Phrase> list = casesOf(phrases);
    return list;
}

} // namespace tovik::CommandTry
