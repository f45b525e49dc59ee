#include "app/insertion/screen_reader.h"

#include "app/insertion/screen_text.h"
#include "core/concurrency/task.h"
#include "core/log/log.h"
#include "platform/accessibility/ax.h"
#include "platform/accessibility/ax_names.h"

#include <QSet>
#include <deque>

namespace tovik::ScreenReader {

namespace N = platform::AXNames;
using platform::AX::attribute;
using platform::AXElementRef;

namespace {

constexpr double retryPause = 0.35;
constexpr int webAreaExamined = 400;
constexpr int webAreaDepth = 11;
constexpr int runGap = 40;

const QSet<QString>& textRoles()
{
    static const QSet<QString> roles{N::staticText, N::textField, N::textArea, N::heading, N::link, N::cell, N::comboBox};
    return roles;
}

const QSet<QString>& skippedRoles()
{
    static const QSet<QString> roles{QStringLiteral("AXMenuBar"), QStringLiteral("AXMenu"), QStringLiteral("AXScrollBar"),
                                     QStringLiteral("AXToolbar"), QStringLiteral("AXImage"), N::slider};
    return roles;
}

const QSet<QString>& leafRoles()
{
    static const QSet<QString> roles{N::staticText, N::textField, N::textArea};
    return roles;
}

std::optional<QString> nonEmpty(const AXElementRef& element, const QString& name)
{
    auto value = attribute<QString>(element, name);
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

struct Walker {
    std::optional<QRectF> bounds;
    double deadline = 0;
    Options options;
    std::function<double()> uptime;
    QList<Piece> pieces;
    int nodes = 0;
    std::optional<QString> stoppedBy;

    void visit(const AXElementRef& element, int depth)
    {
        if (stoppedBy)
            return;
        ++nodes;
        if (nodes > options.nodeBudget) {
            stoppedBy = QStringLiteral("nodes");
            return;
        }
        if (uptime() > deadline) {
            stoppedBy = QStringLiteral("time");
            return;
        }
        const auto role = attribute<QString>(element, N::role);
        const auto subrole = attribute<QString>(element, N::subrole);
        if (subrole == N::secureTextField)
            return;
        if (role && skippedRoles().contains(*role))
            return;
        std::optional<QRectF> frame;
        if (bounds || options.keepDetail) {
            frame = platform::AX::frame(element);
            if (bounds && frame && frame->width() > 0 && frame->height() > 0 && !frame->intersects(*bounds))
                return;
        }
        if (role && textRoles().contains(*role)) {
            std::optional<QString> text = nonEmpty(element, N::value);
            if (!text)
                text = nonEmpty(element, N::title);
            if (!text && (*role == N::link || *role == N::heading))
                text = nonEmpty(element, N::description);
            if (text)
                pieces.append({*text, *role, options.keepDetail ? frame : std::nullopt});
            if (leafRoles().contains(*role))
                return;
        }
        if (depth >= options.depthLimit)
            return;
        std::optional<QList<AXElementRef>> children = attribute<QList<AXElementRef>>(element, N::visibleChildren);
        if (!children)
            children = attribute<QList<AXElementRef>>(element, N::children);
        if (!children)
            return;
        for (const AXElementRef& child : std::as_const(*children))
            visit(child, depth + 1);
    }
};

std::optional<Reading> walkOnce(const Environment& env, qint32 pid, const Options& options)
{
    const double start = env.uptime();
    const AXElementRef app = env.accessibility.applicationElement(pid);
    if (!app)
        return std::nullopt;
    app->setMessagingTimeout(0.25);
    AXElementRef window = attribute<AXElementRef>(app, N::focusedWindow).value_or(nullptr);
    if (!window)
        window = attribute<AXElementRef>(app, N::mainWindow).value_or(nullptr);
    if (!window)
        return std::nullopt;
    Reading reading;
    reading.windowFrame = platform::AX::frame(window);
    Walker walker;
    walker.bounds = options.clipToWindow ? reading.windowFrame : std::nullopt;
    walker.deadline = start + options.timeBudget;
    walker.options = options;
    walker.uptime = env.uptime;
    reading.windowTitle = attribute<QString>(window, N::title);
    bool walked = false;
    if (options.contentFirst) {
        const QList<AXElementRef> areas = webAreas(window, start + std::min(options.timeBudget, 0.3), env.uptime);
        reading.webAreas = int(areas.size());
        if (!areas.isEmpty()) {
            if (const auto url = attribute<QUrl>(areas.first(), N::url))
                reading.url = url->toString();
            walker.visit(areas.first(), 0);
            walked = true;
        }
    }
    if (!walked)
        walker.visit(window, 0);
    if (!reading.url)
        reading.url = attribute<QString>(window, N::document);
    reading.pieces = walker.pieces;
    reading.nodes = walker.nodes;
    reading.stoppedBy = walker.stoppedBy;
    reading.seconds = env.uptime() - start;
    return reading;
}

std::optional<Reading> pageAroundWindow(const Environment& env, qint32 pid, const Options& options)
{
    Options whole = options;
    whole.clipToWindow = false;
    whole.keepDetail = true;
    auto reading = walkOnce(env, pid, whole);
    if (!reading)
        return std::nullopt;
    QList<int> words;
    int total = 0;
    for (const Piece& piece : std::as_const(reading->pieces)) {
        words.append(CommandRequest::wordCount(piece.text));
        total += words.last();
    }
    if (total <= contextLimitWords || !reading->windowFrame)
        return reading;

    QList<std::pair<int, int>> runs;
    for (int i = 0; i < reading->pieces.size(); ++i) {
        const auto& frame = reading->pieces[i].frame;
        if (!frame || frame->width() <= 0 || frame->height() <= 0 || !frame->intersects(*reading->windowFrame))
            continue;
        if (runs.isEmpty() || i > runs.last().second + runGap)
            runs.append({i, i});
        else
            runs.last().second = i;
    }
    if (runs.isEmpty())
        return reading;
    const auto sum = [&](int from, int to) {
        int n = 0;
        for (int i = from; i <= to; ++i)
            n += words[i];
        return n;
    };
    std::pair<int, int> best = runs.first();
    int bestWords = sum(best.first, best.second);
    for (const auto& run : std::as_const(runs)) {
        const int n = sum(run.first, run.second);
        if (n > bestWords) {
            best = run;
            bestWords = n;
        }
    }
    bool after = true;
    const int last = int(reading->pieces.size()) - 1;
    while (bestWords < contextLimitWords) {
        const bool canAfter = best.second < last;
        const bool canBefore = best.first > 0;
        if (!canAfter && !canBefore)
            break;
        const bool takeAfter = (after && canAfter) || !canBefore;
        if (takeAfter) {
            ++best.second;
            bestWords += words[best.second];
        } else {
            --best.first;
            bestWords += words[best.first];
        }
        after = !after;
    }
    QList<Piece> kept = reading->pieces.mid(best.first, best.second - best.first + 1);
    if (!options.keepDetail) {
        for (Piece& piece : kept)
            piece.frame.reset();
    }
    reading->pieces = kept;
    reading->fellBackToWindow = true;
    return reading;
}

std::optional<Reading> walkWith(const Environment& env, qint32 pid, const Options& options)
{
    return options.wholePageIfFits ? pageAroundWindow(env, pid, options) : walkOnce(env, pid, options);
}

} // namespace

Options Options::shipped2026_10()
{
    return {0.6, 6000, 60, true, false, false, false, false};
}

Options Options::forRead()
{
    return {1.5, 20000, 80, true, false, false, true, true};
}

std::optional<QString> Reading::text() const
{
    QStringList texts;
    for (const Piece& piece : pieces)
        texts.append(piece.text);
    return CommandRequest::screenText(texts, contextLimitWords);
}

QList<AXElementRef> webAreas(const AXElementRef& window, double deadline, const std::function<double()>& uptime)
{
    std::deque<std::pair<AXElementRef, int>> queue{{window, 0}};
    QList<std::pair<AXElementRef, double>> found;
    int examined = 0;
    while (uptime() < deadline && !queue.empty()) {
        const auto [element, depth] = queue.front();
        queue.pop_front();
        ++examined;
        if (attribute<QString>(element, N::role) == N::webArea) {
            const auto frame = platform::AX::frame(element);
            found.append({element, frame ? frame->width() * frame->height() : 0.0});
        } else if (depth <= webAreaDepth) {
            for (const AXElementRef& child : attribute<QList<AXElementRef>>(element, N::children).value_or(QList<AXElementRef>()))
                queue.emplace_back(child, depth + 1);
        }
        if (examined >= webAreaExamined)
            break;
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QList<AXElementRef> out;
    for (const auto& [element, area] : std::as_const(found))
        out.append(element);
    return out;
}

std::optional<Reading> walk(const Environment& env, qint32 pid, const Options& options)
{
    auto first = walkWith(env, pid, options);
    if (!first)
        return std::nullopt;
    const auto firstText = first->text();
    const int firstWords = firstText ? CommandRequest::wordCount(*firstText) : 0;
    if (options.retryWhenEmpty && (first->pieces.isEmpty() || firstWords <= 4)) {
        env.sleep(retryPause);
        if (auto second = walkWith(env, pid, options)) {
            second->retried = true;
            second->seconds = first->seconds + retryPause + second->seconds;
            return second;
        }
    }
    return first;
}

Task<std::optional<QString>> read(Environment env, qint32 pid)
{
    return Task<std::optional<QString>>::run([env, pid]() -> std::optional<QString> {
        const auto reading = walk(env, pid, Options::forRead());
        if (!reading)
            return std::nullopt;
        QString line = QStringLiteral("Read the screen: ") + QString::number(reading->pieces.size())
        + QStringLiteral(" pieces from ") + QString::number(reading->nodes) + QStringLiteral(" elements");
        if (reading->stoppedBy)
            line += QStringLiteral(" (stopped at the budget)");
        Log::info(line);
        return reading->text();
    });
}

} // namespace tovik::ScreenReader
