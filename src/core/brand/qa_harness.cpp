#include "core/brand/qa_harness.h"

namespace tovik::QAHarness {

namespace {
bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}
} // namespace

std::optional<QString> suite(const QProcessEnvironment& env)
{
    const QString prefix = QStringLiteral("com.kelm.tovik.qa-");
    const QString name = env.value(QStringLiteral("TOVIK_DEFAULTS_SUITE"));
    if (!name.startsWith(prefix) || name.length() <= prefix.length())
        return std::nullopt;
    const QString audioDir = QStringLiteral("TOVIK_QA_AUDIO_DIR");
    if (!env.contains(audioDir) || isBlank(env.value(audioDir)))
        return std::nullopt;
    return name;
}

QString fileSafe(const QString& suite)
{
    QString safe = suite;
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            c = QLatin1Char('_');
    }
    return safe;
}

} // namespace tovik::QAHarness
