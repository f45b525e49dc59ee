// The screen probe's command line ("--pid", "--delay", "--label", "--out" and their values)
// and the focused element's value it keeps: one argument a line.
#include "fuzz_support.h"

#include "app/probe/probe_arguments.h"

#include <cmath>

namespace {

bool isSlug(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!letter && (c != u'-' || i == 0 || i + 1 == text.size() || text.at(i - 1) == u'-'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    fuzz::usePrivateHome();
    QStringList arguments;
    for (const QByteArray& line : fuzz::messages(fuzz::bytes(data, size)))
        arguments.append(QString::fromUtf8(line));

    for (const char* name : {"--pid", "--delay", "--label", "--out", "--bundle"}) {
        const auto value = ProbeArguments::option(arguments, QString::fromLatin1(name));
        const qsizetype at = arguments.indexOf(QString::fromLatin1(name));
        fuzz::require(value.has_value() == (at >= 0 && at + 1 < arguments.size()));
        if (value)
            fuzz::require(*value == arguments[at + 1]);
    }

    for (const QString& argument : arguments) {
        if (const auto pid = ProbeArguments::parsePid(argument))
            fuzz::require(ProbeArguments::parsePid(QString::number(*pid)) == pid);
        const double seconds = ProbeArguments::delay(argument, 5.0);
        fuzz::require(std::isfinite(seconds) && seconds < 1e6);
        fuzz::require(isSlug(ProbeArguments::slug(argument)));
        const QString home = ProbeArguments::expandHome(argument);
        fuzz::require(home == argument || argument == u"~" || argument.startsWith(u"~/"));
        for (const qsizetype limit : {qsizetype(0), argument.size() / 2, qsizetype(4000), qsizetype(-1)}) {
            const QString kept = ProbeArguments::cut(argument, limit);
            fuzz::require(argument.startsWith(kept) && kept.size() <= std::max<qsizetype>(limit, 0));
            fuzz::require(kept.size() == argument.size() || kept.isEmpty() || !kept.back().isHighSurrogate());
        }
    }
    return 0;
}
