#pragma once

#include "app/insertion/frontmost_context.h"
#include "app/insertion/inserter.h"
#include "app/insertion/keyboard_layout.h"
#include "app/insertion/waiter.h"
#include "core/concurrency/virtual_clock.h"
#include "platform/fake/fake_accessibility.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/fake/fake_layout_source.h"
#include "platform/fake/fake_workspace.h"
#include "platform/fake/in_memory_clipboard.h"

#include <memory>

namespace tovik::test {

// Sleeps move a virtual clock, firing what falls due on the way (scripted writes of
// other programs, the watch's timer).
class VirtualWaiter final : public Waiter {
public:
    explicit VirtualWaiter(VirtualClock& clock) : m_clock(clock) {}
    double uptime() const override { return m_clock.uptime(); }
    void sleep(double seconds) override { m_clock.advance(seconds); }
    std::function<void()> repeat(double period, std::function<void()> tick) override
    {
        auto stopped = std::make_shared<bool>(false);
        auto step = std::make_shared<std::function<void()>>();
        *step = [this, period, tick, stopped, weak = std::weak_ptr<std::function<void()>>(step)] {
            if (*stopped)
                return;
            tick();
            if (*stopped)
                return;
            if (auto next = weak.lock())
                m_clock.after(period, [next] { (*next)(); });
        };
        m_steps.append(step);
        m_clock.after(period, [step] { (*step)(); });
        return [stopped] { *stopped = true; };
    }

private:
    VirtualClock& m_clock;
    QList<std::shared_ptr<std::function<void()>>> m_steps;
};

// An inserter over fakes: a front application (pid 100), a us layout ("v" 55, "c" 54,
// "z" 52) and a virtual clock.
struct InsertionFixture {
    VirtualClock clock;
    ScopedClock scopedClock{clock};
    VirtualWaiter waiter{clock};
    platform::InMemoryClipboard clipboard;
    platform::FakeKeyPoster poster;
    platform::FakeKeyboardState keyboard;
    platform::FakeAccessibility accessibility;
    platform::FakeWorkspace workspace;
    std::shared_ptr<platform::FakeLayoutSource> layout = std::make_shared<platform::FakeLayoutSource>();
    std::unique_ptr<Inserter> inserter;

    static constexpr qint32 appPid = 100;

    InsertionFixture()
    {
        layout->setKeys({{52, QStringLiteral("z")}, {53, QStringLiteral("x")}, {54, QStringLiteral("c")}, {55, QStringLiteral("v")}});
        KeyboardLayout::setSource(layout);
        workspace.setFrontmost(platform::RunningApp{appPid, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), {}});
        inserter = std::make_unique<Inserter>(Inserter::Services{clipboard, poster, keyboard, accessibility, workspace, waiter});
        inserter->contextAwareness = [this] { return contextAwareness; };
        inserter->bundleID = QStringLiteral("com.kelm.tovik");
    }

    bool contextAwareness = true;
};

} // namespace tovik::test
