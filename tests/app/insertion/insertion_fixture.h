#pragma once

#include "app/insertion/frontmost_context.h"
#include "app/insertion/inserter.h"
#include "app/insertion/keyboard_layout.h"
#include "app/insertion/waiter.h"
#include "core/concurrency/virtual_clock.h"
#include "fakes/virtual_waiter.h"
#include "platform/fake/fake_accessibility.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/fake/fake_layout_source.h"
#include "platform/fake/fake_workspace.h"
#include "platform/fake/in_memory_clipboard.h"

#include <memory>

namespace tovik::test {

// An inserter over fakes: a front application (pid 100), a us layout ("v" 55, "c" 54,
// "z" 52) and a virtual clock.
struct InsertionFixture {
    VirtualClock clock;
    ScopedClock scopedClock{clock};
    fakes::VirtualWaiter waiter{clock};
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
