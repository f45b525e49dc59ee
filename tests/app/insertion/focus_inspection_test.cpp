#include "insertion_fixture.h"

#include "platform/accessibility/ax_names.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

namespace N = platform::AXNames;
using platform::AXValue;
using platform::FakeAXElement;
using platform::RunningApp;
using platform::TextRange;
using Verdict = Inserter::Target::Verdict;

struct VerdictCase {
    const char* name;
    QString bundleID;
    bool ownProcess;
    std::optional<QString> role;
    bool editableAttribute;
    bool valueSettable;
    Verdict expected;
};

class FocusVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(FocusVerdict, FollowsTheRolesTheAppAndWhatIsSettable)
{
    const VerdictCase& c = GetParam();
    InsertionFixture f;
    const qint32 pid = c.ownProcess ? f.workspace.ownPid() : InsertionFixture::appPid;
    f.workspace.setFrontmost(RunningApp{pid, c.bundleID, c.bundleID, {}});
    auto element = FakeAXElement::make();
    if (c.role)
        element->set(N::role, *c.role);
    element->set(N::editable, c.editableAttribute);
    element->setSettable(N::value, c.valueSettable);
    f.accessibility.setFocused(element);

    const Inserter::Target target = f.inserter->inspect();
    EXPECT_EQ(target.verdict, c.expected);
    EXPECT_EQ(target.element, element);
    EXPECT_EQ(target.pid, pid);
    EXPECT_EQ(target.role, c.role);
}

const QString editor = QStringLiteral("org.example.Editor");
const QString chrome = QStringLiteral("Google-chrome");
const QString slack = QStringLiteral("com.tinyspeck.slackmacgap");

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusVerdict,
    testing::Values(
        // clang-format off
        VerdictCase{"own_text_field_editable",      editor, true,  N::textField,                 false, false, Verdict::editable},
        VerdictCase{"own_button_not_editable",      editor, true,  QStringLiteral("AXButton"),  false, false, Verdict::notEditable},
        VerdictCase{"own_no_role_not_editable",     editor, true,  std::nullopt,                true,  false, Verdict::notEditable},
        // A role that cannot be read may hide a password field: only copied.
        VerdictCase{"no_role_not_editable",         editor, false, std::nullopt,                true,  true,  Verdict::notEditable},
        VerdictCase{"editable_attribute",           editor, false, N::group,                    true,  false, Verdict::editable},
        VerdictCase{"value_settable_group",         editor, false, N::group,                    false, true,  Verdict::editable},
        VerdictCase{"slider_value_not_editable",    editor, false, N::slider,                   false, true,  Verdict::notEditable},
        VerdictCase{"slider_in_electron_uncertain", slack,  false, N::slider,                   false, true,  Verdict::uncertain},
        VerdictCase{"button_in_chrome_uncertain",   chrome, false, QStringLiteral("AXButton"),  false, false, Verdict::uncertain},
        VerdictCase{"unknown_role_uncertain",       editor, false, N::group,                    false, false, Verdict::uncertain}),
    // clang-format on
    [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// Without a focused element an unknown window is only copied to; a browser without its
// tree is pasted into unverified (the paste then has to be read, and gives the clipboard back).
TEST(FocusInspection, WithoutAFocusedElementOnlyABrowserIsPastedInto)
{
    InsertionFixture f;
    EXPECT_EQ(f.inserter->inspect().verdict, Verdict::notEditable);
    f.workspace.setFrontmost(RunningApp{7, chrome, chrome, {}});
    const auto target = f.inserter->inspect();
    EXPECT_EQ(target.verdict, Verdict::uncertain);
    EXPECT_EQ(target.pid, 7);
    EXPECT_FALSE(target.element);
    EXPECT_EQ(target.context, TextRules::InsertionContext::unknown());
}

TEST(FocusInspection, FallsBackToTheFrontApplicationsFocusedElement)
{
    InsertionFixture f;
    auto field = FakeAXElement::make({{N::role, N::textField}});
    auto app = FakeAXElement::make({{N::focusedUIElement, AXValue(platform::AXElementRef(field))}});
    f.accessibility.setApplication(InsertionFixture::appPid, app);
    EXPECT_EQ(f.inserter->inspect().element, field);
}

std::shared_ptr<FakeAXElement> fieldWith(const QString& value, TextRange selection)
{
    return FakeAXElement::make({{N::role, N::textArea}, {N::value, value}, {N::selectedTextRange, selection}});
}

TEST(FocusInspection, ContextIsAtMostTwoHundredUnitsOnEachSide)
{
    InsertionFixture f;
    const QString value = QString(1000, u'a');
    f.accessibility.setFocused(fieldWith(value, {150, 0}));
    auto context = f.inserter->inspect().context;
    EXPECT_EQ(context.before, QString(150, u'a'));
    EXPECT_EQ(context.after, QString(200, u'a'));

    f.accessibility.setFocused(fieldWith(QStringLiteral("hello world"), {6, 5}));
    context = f.inserter->inspect().context;
    EXPECT_EQ(context.before, QStringLiteral("hello "));
    EXPECT_EQ(context.after, QString());

    f.accessibility.setFocused(fieldWith(QStringLiteral("short"), {40, 3}));
    context = f.inserter->inspect().context;
    EXPECT_EQ(context.before, QStringLiteral("short")) << "the caret is clamped to the value";
    EXPECT_EQ(context.after, QString());
}

TEST(FocusInspection, ContextAwarenessOffReadsNoText)
{
    InsertionFixture f;
    f.contextAwareness = false;
    auto field = fieldWith(QStringLiteral("abc"), {1, 0});
    f.accessibility.setFocused(field);
    const auto target = f.inserter->inspect();
    EXPECT_EQ(target.verdict, Verdict::editable);
    EXPECT_EQ(target.context, TextRules::InsertionContext::unknown());
    EXPECT_EQ(f.inserter->characterCount(target), std::nullopt) << "no fallback to the value's length";
    field->set(N::numberOfCharacters, qint64(3));
    EXPECT_EQ(f.inserter->characterCount(target), 3);
}

TEST(FocusInspection, APasswordFieldIsNeverRead)
{
    InsertionFixture f;
    auto field = fieldWith(QStringLiteral("hunter2"), {7, 0});
    field->set(N::subrole, N::secureTextField);
    field->set(N::selectedText, QStringLiteral("hunter2"));
    f.accessibility.setFocused(field);
    const auto target = f.inserter->inspect();
    EXPECT_TRUE(f.inserter->isSecure(target));
    EXPECT_EQ(target.context, TextRules::InsertionContext::unknown());
    EXPECT_EQ(f.inserter->selectedText(target), std::nullopt);
    EXPECT_EQ(f.inserter->characterCount(target), std::nullopt);
    EXPECT_FALSE(f.inserter->isSecure(std::nullopt));
}

TEST(FocusInspection, AFieldWhoseRoleCannotBeReadIsNeitherReadNorTypedInto)
{
    // A failed or late role read says nothing about whether the field takes a password.
    InsertionFixture f;
    auto field = fieldWith(QStringLiteral("hunter2"), {7, 0});
    field->remove(N::role);
    field->set(N::selectedText, QStringLiteral("hunter2"));
    field->setSettable(N::value);
    f.accessibility.setFocused(field);
    const auto target = f.inserter->inspect();
    EXPECT_EQ(target.verdict, Verdict::notEditable);
    EXPECT_EQ(target.context, TextRules::InsertionContext::unknown());
    EXPECT_EQ(f.inserter->selectedText(target), std::nullopt);
    EXPECT_FALSE(f.inserter->isSecure(target)) << "not known to be a password field either";

    // Judged editable at the press, its role unreadable by the release: copied, not pasted.
    Inserter::Target judged = target;
    judged.verdict = Verdict::editable;
    EXPECT_EQ(f.inserter->insert(QStringLiteral("some words"), judged, false).await(), Inserter::Mode::copied);
    EXPECT_TRUE(f.poster.posted().isEmpty());
    EXPECT_EQ(f.clipboard.plainText(), QStringLiteral("some words"));
    EXPECT_TRUE(f.clipboard.types().contains(platform::ClipboardTypes::transient)) << "copied with the markers";
}

// An application that leaves the questions unanswered (stopped, or busy) is told apart from
// one that answers with nothing to type into; once it answers again its focus is judged
// again, unless the user has gone on to another window or the wait's bound has passed.
TEST(FocusInspection, AnApplicationThatDoesNotAnswerIsAskedAgainOnceItDoes)
{
    const auto field = FakeAXElement::make({{N::role, N::textArea}, {N::value, QStringLiteral("abc")},
                                            {N::selectedTextRange, TextRange{3, 0}}});
    const auto roleless = FakeAXElement::make({{N::value, QStringLiteral("abc")}});
    struct Case {
        const char* name;
        platform::AXElementRef focused;
        bool unresponsive;
        bool unanswered;
    };
    const Case judged[] = {
        {"no element, does not answer", nullptr, true, true},
        {"no role, does not answer", roleless, true, true},
        {"no element, answers", nullptr, false, false},
        {"a field it answers for", field, false, false},
    };
    for (const Case& c : judged) {
        SCOPED_TRACE(c.name);
        InsertionFixture f;
        f.accessibility.setFocused(c.focused);
        f.accessibility.setUnresponsive(InsertionFixture::appPid, c.unresponsive);
        const auto target = f.inserter->inspect();
        EXPECT_EQ(target.unanswered, c.unanswered);
        if (c.unanswered) {
            EXPECT_EQ(target.verdict, Verdict::notEditable);
        }
    }

    {
        SCOPED_TRACE("answers again after 3 s");
        InsertionFixture f;
        f.accessibility.setUnresponsive(InsertionFixture::appPid, true);
        const auto frozen = f.inserter->inspect();
        ASSERT_TRUE(frozen.unanswered);
        const Timer thaw = f.clock.after(3.0, [&] {
            f.accessibility.setUnresponsive(InsertionFixture::appPid, false);
            f.accessibility.setFocused(field);
        });
        const double from = f.clock.uptime();
        const auto again = f.run(f.inserter->onceAnswered(frozen));
        EXPECT_FALSE(again.unanswered);
        EXPECT_EQ(again.verdict, Verdict::editable);
        EXPECT_EQ(again.element, platform::AXElementRef(field));
        EXPECT_EQ(again.context.before, QStringLiteral("abc"));
        EXPECT_LT(f.clock.uptime() - from, 3.5);
    }
    {
        // A desktop that names no window (GNOME): only the read itself tells a busy moment.
        SCOPED_TRACE("no window named, the focus read cut short for 2 s");
        InsertionFixture f;
        f.workspace.setFrontmost(std::nullopt);
        f.accessibility.setFocused(field);
        f.accessibility.setFocusReadsCut(true);
        const auto cut = f.inserter->inspect();
        ASSERT_TRUE(cut.unanswered);
        EXPECT_EQ(cut.verdict, Verdict::notEditable);
        f.accessibility.setFocusReadsCut(false);
        f.accessibility.setFocused(nullptr);
        EXPECT_FALSE(f.inserter->inspect().unanswered) << "a read that found nothing in time is not asked again";
        f.accessibility.setFocused(field);
        f.accessibility.setFocusReadsCut(true);
        const Timer answers = f.clock.after(2.0, [&] { f.accessibility.setFocusReadsCut(false); });
        const double from = f.clock.uptime();
        const auto again = f.run(f.inserter->onceAnswered(cut));
        EXPECT_FALSE(again.unanswered);
        EXPECT_EQ(again.verdict, Verdict::editable);
        EXPECT_EQ(again.element, platform::AXElementRef(field));
        EXPECT_LT(f.clock.uptime() - from, 2.5);
    }
    {
        SCOPED_TRACE("never answers");
        InsertionFixture f;
        f.accessibility.setUnresponsive(InsertionFixture::appPid, true);
        const auto frozen = f.inserter->inspect();
        const double from = f.clock.uptime();
        EXPECT_EQ(f.run(f.inserter->onceAnswered(frozen)), frozen);
        EXPECT_NEAR(f.clock.uptime() - from, 5.0, 0.3) << "the wait has a bound";
    }
    {
        SCOPED_TRACE("the user goes to another window");
        InsertionFixture f;
        f.accessibility.setUnresponsive(InsertionFixture::appPid, true);
        const auto frozen = f.inserter->inspect();
        const Timer away = f.clock.after(1.0, [&] {
            f.workspace.setFrontmost(RunningApp{7, QStringLiteral("org.example.Chat"), QStringLiteral("Chat"), {}});
            f.accessibility.setFocused(field);
        });
        const double from = f.clock.uptime();
        EXPECT_EQ(f.run(f.inserter->onceAnswered(frozen)), frozen) << "the other window is not judged in its place";
        EXPECT_LT(f.clock.uptime() - from, 1.5);
    }
}

TEST(FocusInspection, FocusMovedComparesProcessesAndElements)
{
    auto a = FakeAXElement::make();
    auto b = FakeAXElement::make();
    const auto target = [](std::optional<qint32> pid, platform::AXElementRef element) {
        Inserter::Target t;
        t.pid = pid;
        t.element = std::move(element);
        return t;
    };
    EXPECT_FALSE(Inserter::focusMoved(std::nullopt, target(1, a)));
    EXPECT_FALSE(Inserter::focusMoved(target(1, a), target(1, a)));
    EXPECT_TRUE(Inserter::focusMoved(target(1, a), target(1, b)));
    EXPECT_TRUE(Inserter::focusMoved(target(1, a), target(2, a)));
    EXPECT_TRUE(Inserter::focusMoved(target(std::nullopt, a), target(1, a)));
    // A start whose focus read was cut short tells nothing of a move in the same window.
    Inserter::Target unread = target(1, nullptr);
    unread.unanswered = true;
    EXPECT_FALSE(Inserter::focusMoved(unread, target(1, a)));
    EXPECT_TRUE(Inserter::focusMoved(unread, target(2, a)));
    EXPECT_TRUE(Inserter::focusMoved(target(1, nullptr), target(1, a)));
    EXPECT_FALSE(Inserter::focusMoved(target(1, nullptr), target(1, nullptr)));
    EXPECT_TRUE(Inserter::focusMoved(target(1, a), target(1, nullptr)));
}

TEST(FocusInspection, NudgesElectronAndChromiumOncePerProcess)
{
    InsertionFixture f;
    auto electronApp = FakeAXElement::make();
    auto plainApp = FakeAXElement::make();
    f.accessibility.setApplication(11, electronApp);
    f.accessibility.setApplication(12, plainApp);

    f.workspace.setFrontmost(RunningApp{11, slack, slack, {}});
    f.inserter->inspect();
    f.inserter->inspect();
    ASSERT_EQ(electronApp->sets().size(), 1);
    EXPECT_EQ(electronApp->sets().first().first, N::manualAccessibility);

    f.workspace.setFrontmost(RunningApp{12, editor, editor, {}});
    f.inserter->inspect();
    EXPECT_TRUE(plainApp->sets().isEmpty());
    EXPECT_EQ(f.inserter->nudgedPIDs(), QSet<qint32>{11});
}

TEST(FocusInspection, TerminalsByIdentifierOrByTheLabelsOfAnEditorsPanel)
{
    InsertionFixture f;
    Inserter::Target target;
    target.pid = 20;
    f.workspace.addApp(RunningApp{20, QStringLiteral("XTerm"), QStringLiteral("XTerm"), {}});
    EXPECT_TRUE(f.inserter->isTerminal(target));

    auto panel = FakeAXElement::make({{N::roleDescription, QStringLiteral("Terminal 1")}});
    auto input = FakeAXElement::make({{N::role, N::textArea}});
    panel->addChild(input);
    target.pid = 21;
    target.element = input;
    f.workspace.addApp(RunningApp{21, QStringLiteral("Code"), QStringLiteral("Code"), {}});
    EXPECT_TRUE(f.inserter->isTerminal(target));
    panel->set(N::roleDescription, QStringLiteral("editor"));
    EXPECT_FALSE(f.inserter->isTerminal(target));
    EXPECT_FALSE(f.inserter->isTerminal(std::nullopt));

    // A terminal the table does not know is one by its element's role; a field that only
    // mentions terminals in its title is not.
    auto unknown = FakeAXElement::make({{N::role, N::textArea}, {N::roleDescription, QStringLiteral("terminal")}});
    target.pid = 22;
    target.element = unknown;
    f.workspace.addApp(RunningApp{22, QStringLiteral("org.example.Console"), QStringLiteral("Console"), {}});
    EXPECT_TRUE(f.inserter->isTerminal(target));
    unknown->set(N::roleDescription, QStringLiteral("text"));
    unknown->set(N::title, QStringLiteral("Terminal ID"));
    EXPECT_FALSE(f.inserter->isTerminal(target));
}

TEST(FocusInspection, WebContentByAppOrByAWebAreaAbove)
{
    InsertionFixture f;
    auto area = FakeAXElement::make({{N::role, N::webArea}});
    auto group = FakeAXElement::make({{N::role, N::group}});
    auto field = FakeAXElement::make({{N::role, N::textField}});
    area->addChild(group);
    group->addChild(field);
    Inserter::Target target;
    target.pid = InsertionFixture::appPid;
    target.element = field;
    EXPECT_TRUE(f.inserter->isWebContent(target));

    auto window = FakeAXElement::make({{N::role, N::window}});
    auto other = FakeAXElement::make({{N::role, N::textField}});
    window->addChild(other);
    target.element = other;
    EXPECT_FALSE(f.inserter->isWebContent(target));

    f.workspace.setFrontmost(RunningApp{30, chrome, chrome, {}});
    target.pid = 30;
    EXPECT_TRUE(f.inserter->isWebContent(target));
    target.pid.reset();
    EXPECT_FALSE(f.inserter->isWebContent(target));
}

TEST(FrontmostContext, TitleOnlyWithContextAwareness)
{
    platform::FakeWorkspace workspace;
    EXPECT_EQ(FrontmostContext::capture(workspace, true), AppContext{});
    workspace.setFrontmost(RunningApp{5, QStringLiteral("Code"), QStringLiteral("Code"), {}});
    workspace.setFrontWindowTitle(QStringLiteral("main.cpp"));
    EXPECT_EQ(FrontmostContext::capture(workspace, true),
              (AppContext{QStringLiteral("Code"), QStringLiteral("Code"), QStringLiteral("main.cpp")}));
    EXPECT_EQ(FrontmostContext::capture(workspace, false).windowTitle, std::nullopt);
}

} // namespace
} // namespace tovik::test
