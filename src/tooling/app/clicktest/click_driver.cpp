#include "app/clicktest/click_driver.h"

#include "app/clicktest/element_search.h"
#include "app/clicktest/window_events.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace tovik::clicktest {

namespace {

void line(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

} // namespace

ClickDriver::ClickDriver(QList<Check> checks, std::function<QRect()> window, Timing timing)
    : m_checks(std::move(checks)), m_window(std::move(window)), m_timing(timing)
{
    m_debug = qEnvironmentVariableIsSet("CLICKTEST_DEBUG");
    m_walk = qEnvironmentVariable("CLICKTEST_DEBUG") == QStringLiteral("walk");
}

ClickDriver::~ClickDriver() = default;

void ClickDriver::start(std::function<void(bool)> done)
{
    m_done = std::move(done);
    step(0);
}

void ClickDriver::step(qsizetype index)
{
    if (index >= m_checks.size()) {
        if (auto done = std::exchange(m_done, {}))
            done(m_failures == 0);
        return;
    }
    const quint64 generation = ++m_generation;
    QPointer<ClickDriver> self(this);
    // Whatever the check waits for, it ends by its time-out.
    const int timeoutMs = m_checks.at(index).timeoutMs > 0 ? m_checks.at(index).timeoutMs : m_timing.timeoutMs;
    QTimer::singleShot(timeoutMs, this, [this, index, generation, timeoutMs] {
        if (generation == m_generation)
            finish(index, false, QStringLiteral("timed out after %1 s").arg(timeoutMs / 1000));
    });
    const Check& check = m_checks.at(index);
    check.setUp();
    QTimer::singleShot(check.settleMs >= 0 ? check.settleMs : m_timing.settleMs, this, [this, self, index, generation] {
        if (generation != m_generation)
            return;
        const Check& check = m_checks.at(index);
        if (check.custom) {
            check.custom([self, index, generation](bool ok) {
                if (self && generation == self->m_generation)
                    self->finish(index, ok, {});
            });
            return;
        }
        search(index, generation, 0);
    });
}

void ClickDriver::search(qsizetype index, quint64 generation, int scrolls, int direction, std::optional<int> lastY, int misses)
{
    const Check& check = m_checks.at(index);
    if (m_debug)
        line(QStringLiteral("  looking for \u201C") + check.button + QStringLiteral("\u201D"));
    ButtonSearch wanted;
    wanted.title = check.button;
    wanted.window = m_window();
    wanted.anywhere = check.floating;
    wanted.budgetMs = std::max(1000, m_timing.timeoutMs / 2);
    wanted.printWalk = m_walk;
    wanted.accept = check.accept;
    wanted.press = check.press || check.floating;
    QPointer<ClickDriver> self(this);
    QElapsedTimer walkClock;
    walkClock.start();
    findButton(wanted, [self, index, generation, scrolls, direction, lastY, misses, window = wanted.window,
                        walkClock](const SearchAnswer& answer) {
        if (!self || generation != self->m_generation)
            return;
        const Check& check = self->m_checks.at(index);
        if (self->m_debug)
            line(QStringLiteral("  found: ")
                 + (answer.button ? QStringLiteral("(%1, %2)").arg(answer.button->center().x()).arg(answer.button->center().y())
                                  : QStringLiteral("nil"))
                 + QStringLiteral(" after %1 elements in %2 ms").arg(answer.visited).arg(walkClock.elapsed()));
        // A press that did not go through (the menu was being redrawn) gets another look too.
        const bool pressWanted = check.press || check.floating;
        if ((!answer.button || (pressWanted && !answer.pressed)) && misses + 1 < self->m_timing.searches) {
            QTimer::singleShot(self->m_timing.retryMs, self.data(), [self, index, generation, scrolls, direction, lastY, misses] {
                if (self && generation == self->m_generation)
                    self->search(index, generation, scrolls, direction, lastY, misses + 1);
            });
            return;
        }
        if (!answer.button) {
            self->finish(index, false,
                         QStringLiteral("no \u201C") + check.button + QStringLiteral("\u201D button on screen (") + answer.trouble
                             + u')');
            return;
        }
        if (answer.pressed) {
            self->judge(index);
            return;
        }
        if (pressWanted) {
            self->finish(index, false, answer.trouble);
            return;
        }
        const QPoint at = answer.button->center();
        // A button of the window's scrolled content that lies outside it: the wheel brings
        // it in, as a hand would, over the column it is in.
        if (!check.floating && !window.contains(at) && at.x() >= window.left() && at.x() <= window.right()) {
            if (scrolls >= self->m_timing.maxScrolls) {
                self->finish(index, false,
                             QStringLiteral("the \u201C") + check.button + QStringLiteral("\u201D button stays outside the window"));
                return;
            }
            // Toward the button; when the last turn did not move it, the other way round.
            int way = direction != 0 ? direction : (at.y() > window.bottom() ? 1 : -1);
            if (lastY && *lastY == at.y())
                way = -way;
            wheelAt({at.x(), window.center().y()}, 3 * way);
            const int y = at.y();
            QTimer::singleShot(self->m_timing.scrollMs, self.data(), [self, index, generation, scrolls, way, y] {
                if (self && generation == self->m_generation)
                    self->search(index, generation, scrolls + 1, way, y);
            });
            return;
        }
        self->click(index, *answer.button);
    });
}

void ClickDriver::click(qsizetype index, QRect button)
{
    clickAt(button.center());
    judge(index);
}

void ClickDriver::judge(qsizetype index)
{
    const quint64 generation = m_generation;
    QTimer::singleShot(m_timing.settleMs, this, [this, index, generation] {
        if (generation == m_generation)
            finish(index, m_checks.at(index).passed(), {});
    });
}

void ClickDriver::finish(qsizetype index, bool ok, const QString& why)
{
    ++m_generation;
    if (!ok)
        ++m_failures;
    QString text = (ok ? QStringLiteral("PASS ") : QStringLiteral("FAIL ")) + m_checks.at(index).name;
    if (!why.isEmpty())
        text += QStringLiteral(": ") + why;
    line(text);
    if (m_after)
        m_after(index);
    // The next check starts from a fresh turn of the event loop, never inside a callback.
    QTimer::singleShot(0, this, [this, index] { step(index + 1); });
}

} // namespace tovik::clicktest
