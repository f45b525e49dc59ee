#include "app/render/render_frame.h"
#include "app/render/render_switches.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"
#include "ui/access/accessibility.h"
#include "ui/interact/controls.h"
#include "ui/interact/focus.h"
#include "ui/interact/handlers.h"
#include "ui/render/offscreen.h"
#include "ui/text/text_view.h"
#include "ui/view/popup.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace tovik::ui;
using namespace Qt::StringLiterals;

// The first name a screen reader has for what a node shows.
QString nameOf(const Placed& n)
{
    const std::function<QString(const AccessibilityNode&)> first = [&first](const AccessibilityNode& a) {
        if (!a.label.isEmpty())
            return a.label;
        if (!a.identifier.isEmpty())
            return a.identifier;
        for (const AccessibilityNode& c : a.children)
            if (QString inner = first(c); !inner.isEmpty())
                return inner;
        return QString();
    };
    return first(accessibilityTree(n));
}

bool within(const QString& id, const QString& outer) { return id == outer || id.startsWith(outer + u'/'); }

// What a keyboard and a screen reader cannot do on a laid-out screen: an element that acts
// (a press, toggle or expand, a click handler around something read and no stop) with no Tab
// stop on it or around it that Tab reaches (itself, or as a member of a group that is a stop); a view
// with a pop-up of its own (a tip, a menu) with no such stop on, around or inside it; and a
// switch (read as "On" or "Off") without the toggle role that carries its state.
QStringList unreachable(const Placed& root)
{
    const Placed& scope = focusScope(root);
    QSet<QString> reach;
    for (const FocusStop& stop : focusChain(scope, {}, {})) {
        reach.insert(stop.node->id);
        if (stop.group)
            for (const FocusMember& m : focusMembers(*stop.group))
                reach.insert(m.node->id);
    }
    QSet<QString> anchors;
    for (const PresentedPopup& p : popupsIn(root))
        anchors.insert(p.identity);
    const auto reachedInside = [&](const QString& id) {
        return std::any_of(reach.begin(), reach.end(), [&](const QString& r) { return within(r, id); });
    };
    // A stop on the view or in what it wraps (modifiers set outside a control's own).
    const auto wrapsStop = [&](const Placed& n) {
        for (const Placed* p = &n;; p = &p->children.front()) {
            if (reach.contains(p->id))
                return true;
            if (p->children.size() != 1 || p->children.front().frame != p->frame)
                return false;
        }
    };
    // A view that lets the pointer through (a box placing a menu beside its button).
    const auto passesHits = [](const Placed& n) {
        for (const Placed* p = &n;; p = &p->children.front()) {
            if (!p->node->allowsHitTesting())
                return true;
            if (p->children.size() != 1 || p->children.front().frame != p->frame)
                return false;
        }
    };
    QStringList faults;
    const std::function<void(const Placed&, bool)> walk = [&](const Placed& n, bool reached) {
        if (passesHits(n) || !n.environment().isEnabled)
            return;
        reached = reached || wrapsStop(n);
        if (!reached) {
            AccessibilityInfo info;
            n.node->accessibility(info);
            const Handlers h = handlersOf(n);
            // A click on an area around a stop (a box's frame giving it the keyboard) is reached
            // through the stop; a double click alone selects text.
            const bool acts = hasTrait(info.traits, Trait::Button) || hasTrait(info.traits, Trait::IsToggle) ||
                              hasTrait(info.traits, Trait::Link) || info.expanded ||
                              (h.tap && !accessibilityTree(n).children.empty() && !reachedInside(n.id));
            const bool pops = anchors.contains(n.id) && !reachedInside(n.id);
            if (acts || pops) {
                faults << QStringLiteral("%1 \"%2\" is no Tab stop").arg(pops ? u"pop-up of"_s : u"control"_s, nameOf(n));
                return; // what it wraps is the same control
            }
        }
        for (const Placed& c : n.children)
            walk(c, reached);
    };
    walk(scope, false);
    const std::function<void(const AccessibilityNode&)> switches = [&](const AccessibilityNode& a) {
        if ((a.value == u"On"_s || a.value == u"Off"_s) && !hasTrait(a.traits, Trait::IsToggle))
            faults << QStringLiteral("switch \"%1\" is read as a %2").arg(a.label, a.role);
        for (const AccessibilityNode& c : a.children)
            switches(c);
    };
    switches(accessibilityTree(scope));
    faults.removeDuplicates();
    return faults;
}

QStringList unreachable(const View& view, QSizeF size = {400, 300})
{
    Runtime runtime;
    return unreachable(layoutRoot(view, QRectF(QPointF(), size), runtime, RenderOptions::snapshotEnvironment()));
}

// The check itself finds each kind of fault, and passes the fixed forms.
TEST(KeyboardReach, FindsControlsTheKeyboardCannotReach)
{
    const auto press = [] {};
    const View switchLike = Button(press, Text(u"In depth"_s)).accessibilityLabel(u"In depth"_s).accessibilityValue(u"On"_s);
    const QStringList faults = unreachable(VStack(HAlign::Leading, 8,
                                                  {
                                                      Text(u"Current streak"_s).onTapGesture(press),
                                                      Text(u"Hidden"_s).onTapGesture(press).focusable(false),
                                                      Text(u"(i)"_s).modifier(Popup::tooltip(false, Text(u"tip"_s))),
                                                      switchLike,
                                                  }));
    EXPECT_EQ(faults, QStringList({u"control \"Current streak\" is no Tab stop"_s, u"control \"Hidden\" is no Tab stop"_s,
                                   u"pop-up of \"(i)\" is no Tab stop"_s, u"switch \"In depth\" is read as a button"_s}));
    EXPECT_EQ(unreachable(VStack(HAlign::Leading, 8,
                                 {
                                     Text(u"Current streak"_s).onTapGesture(press).focusable(true, press),
                                     Text(u"(i)"_s).focusable(true).modifier(Popup::tooltip(false, Text(u"tip"_s))),
                                     HStack(VAlign::Center, 4, {Button(press, Text(u"a"_s)), Button(press, Text(u"b"_s))})
                                         .focusGroup(FocusGroupKind::Horizontal),
                                     switchLike.accessibilityAddTraits(Trait::IsToggle),
                                     ColorView(Color::clear()).onTapGesture(press), // a backdrop: nothing to read
                                 })),
              QStringList());
}

// Every screen the render sets draw (the onboarding steps, the main window's pages over a
// generated history with their notices, sheets and modals, the settings, the lessons): each
// is walked as the keyboard and a screen reader meet it.
TEST(KeyboardReach, EveryScreenLetsTheKeyboardReachWhatActs)
{
    TovikSettings::defaults().removePersistentDomain();
    EnvGuard sample("TOVIK_SAMPLE", QByteArray("1"));
    const std::vector<const char*> sets = {"--render-onboarding", "--render-main",    "--render-settings", "--render-teach",
                                           "--render-insights",   "--render-library", "--render-command",  "--render-history",
                                           "--render-home",       "--render-referral", "--render-privacy", "--render-update"};
    for (const char* flag : sets) {
        QMap<QString, QStringList> faults;
        int screens = 0;
        render::setRenderInspector([&](const QString& name, const Placed& root) {
            ++screens;
            for (const QString& fault : unreachable(root))
                faults[fault] << name;
        });
        QTemporaryDir dir;
        testing::internal::CaptureStdout();
        for (const render::RenderSwitch& s : render::renderSwitches())
            if (qstrcmp(s.flag, flag) == 0 && s.run)
                s.run(QDir(dir.path()));
        testing::internal::GetCapturedStdout();
        render::setRenderInspector({});
        // The program runs one set a process: calls a finished set left queued are not the next one's.
        QCoreApplication::removePostedEvents(nullptr);
        EXPECT_GT(screens, 0) << flag;
        for (auto it = faults.constBegin(); it != faults.constEnd(); ++it)
            ADD_FAILURE() << flag << ": " << it.key().toStdString() << " (on " << it.value().size() << " screens, first "
                          << it.value().front().toStdString() << ")";
    }
    TovikSettings::defaults().removePersistentDomain();
}

} // namespace
} // namespace tovik::test
