#pragma once

#include "app/insertion/frontmost_context.h"
#include "app/insertion/inserter.h"
#include "app/insertion/keyboard_layout.h"
#include "app/insertion/waiter.h"
#include "core/concurrency/virtual_clock.h"
#include "fakes/virtual_waiter.h"
#include "platform/clipboard/in_memory_clipboard.h"
#include "platform/fake/fake_accessibility.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/fake/fake_layout_source.h"
#include "platform/fake/fake_workspace.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

namespace tovik::test {

// An inserter over fakes: a front application (pid 100), a us layout ("v" 55, "c" 54,
// "z" 52) and a virtual clock.
struct InsertionFixture {
    VirtualClock clock;
    ScopedClock scopedClock{clock};
    fakes::VirtualWaiter waiter{clock};
    platform::InMemoryClipboard clipboard;
    platform::InMemoryClipboard primary;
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
        inserter = std::make_unique<Inserter>(Inserter::Services{clipboard, poster, keyboard, accessibility, workspace, waiter, &primary});
        inserter->contextAwareness = [this] { return contextAwareness; };
        inserter->bundleID = QStringLiteral("com.kelm.tovik");
    }

    // Lets a waiting operation run to its end: main-thread work runs, and the clock moves
    // from one timer to the next (as the user's time would pass) until the task is done.
    template <class T>
    T run(const Task<T>& task)
    {
        for (int step = 0; step < 100000; ++step) {
            // Work posted by work that has just run (a wait that ended, resuming the one
            // that awaited it) runs before time passes, as on the real clock.
            for (int round = 0; round < 4; ++round)
                QCoreApplication::processEvents();
            if (task.isDone())
                return task.await();
            if (const auto due = clock.nextDue())
                clock.advance(std::max(0.0, *due - clock.uptime()));
        }
        ADD_FAILURE() << "the operation never ended";
        return task.await();
    }

    bool contextAwareness = true;
};

} // namespace tovik::test
