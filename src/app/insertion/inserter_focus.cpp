#include "app/insertion/browser_apps.h"
#include "app/insertion/inserter.h"
#include "app/insertion/operation_turn.h"
#include "core/log/log.h"
#include "core/text/terminals.h"
#include "platform/accessibility/ax.h"
#include "platform/accessibility/ax_names.h"
#include "platform/workspace/workspace.h"
#include "core/concurrency/main_thread.h"
#include "app/insertion/waiter.h"

#include <QFileInfo>

namespace tovik {

namespace N = platform::AXNames;
using platform::AX::attribute;
using platform::AXElementRef;

namespace {

const QSet<QString>& editableRoles()
{
    static const QSet<QString> roles{N::textField, N::textArea, N::comboBox, N::searchField};
    return roles;
}

const QSet<QString>& nonEditableRoles()
{
    static const QSet<QString> roles{
        QStringLiteral("AXButton"),    QStringLiteral("AXList"),       QStringLiteral("AXOutline"),
        QStringLiteral("AXTable"),     QStringLiteral("AXRow"),        QStringLiteral("AXCell"),
        QStringLiteral("AXImage"),     QStringLiteral("AXMenu"),       QStringLiteral("AXMenuItem"),
        QStringLiteral("AXMenuBar"),   QStringLiteral("AXToolbar"),    QStringLiteral("AXTabGroup"),
        QStringLiteral("AXCheckBox"),  QStringLiteral("AXRadioButton"), QStringLiteral("AXSlider"),
        QStringLiteral("AXBrowser"),   QStringLiteral("AXDockItem"),   QStringLiteral("AXDisclosureTriangle"),
        QStringLiteral("AXPopUpButton"), QStringLiteral("AXLink"),
    };
    return roles;
}

// The labels the terminal test reads, in order.
const QStringList& labelAttributes()
{
    static const QStringList names{N::description, N::title, N::help, N::roleDescription, N::placeholderValue};
    return names;
}

constexpr qint64 contextUnits = 200;

// How long an application that stopped answering is waited for, and how often it is asked.
constexpr double unansweredLimit = 5.0;
constexpr double unansweredPoll = 0.25;

// Whether the element is a password field: none when its role could not be read (the
// call failed or came too late), which must never pass for an ordinary field.
std::optional<bool> secureState(const AXElementRef& element)
{
    if (!attribute<QString>(element, N::role))
        return std::nullopt;
    return attribute<QString>(element, N::subrole) == N::secureTextField;
}

// Whether the element's text must not be read: a password field, or one that may be.
bool isSecureElement(const AXElementRef& element)
{
    return secureState(element) != false;
}

} // namespace

Inserter::Target Inserter::inspect()
{
    Target target = judgeFocus();
    // A terminal's text, where it can be read at all, is its screen (a prompt, the output of
    // a program in raw mode), not the line at the caret: only what Tovik pasted there stands in.
    if (isTerminal(target))
        target.context = TextRules::InsertionContext::unknown();
    if (!target.context.before && target.verdict != Target::Verdict::notEditable) {
        if (const auto field = fieldOf(target))
            if (const std::optional<QString> last = m_last.before(*field, m_services.waiter.uptime()))
                target.context.before = last->right(contextUnits);
    }
    return target;
}

std::optional<PastedField> Inserter::fieldOf(const Target& target)
{
    if (!target.pid)
        return std::nullopt;
    if (target.element)
        return PastedField{*target.pid, target.element, std::nullopt};
    // A window that shows no element tells nothing of which of its fields has the caret (a
    // browser without its tree): no paste there stands in for the next, which may be empty.
    if (!isTerminal(target))
        return std::nullopt;
    return PastedField{*target.pid, nullptr, m_services.workspace.frontWindowTitle()};
}

Inserter::Target Inserter::judgeFocus()
{
    MainThread::assertCurrent("Inserter::inspect");
    const auto front = m_services.workspace.frontmost();
    if (front)
        nudgeAccessibility(*front);
    const platform::Accessibility::FocusRead read = m_services.accessibility.readFocus();
    AXElementRef element = read.element;
    if (read.cut)
        Log::info(QStringLiteral("Focus read: the accessibility answers came too late"));
    if (!element && front)
        element = attribute<AXElementRef>(m_services.accessibility.applicationElement(front->pid), N::focusedUIElement)
                      .value_or(nullptr);
    const bool browserLike = front && front->bundleID && BrowserApps::isBrowserLike(*front->bundleID);
    Target target;
    target.pid = front ? std::optional<qint32>(front->pid) : std::nullopt;
    if (!element) {
        // A terminal without an accessibility tree (xterm, urxvt, st, ...) is known from its
        // window: it takes the terminal's paste.
        // Anything else that shows no focused element tells nothing of where a paste would
        // land: the text is copied, with the hint.
        // A browser without its tree is pasted into, unverified: its fields are where the
        // user types, and the paste proves itself by asking for the text.
        if (front && (Terminals::isTerminalApp(front->bundleID) || Terminals::namesTerminal(front->bundleID, front->name))) {
            target.verdict = Target::Verdict::editable;
        } else if (browserLike) {
            target.verdict = Target::Verdict::uncertain;
        } else {
            // A read the time ran out on (the desktop or the application busy) is asked again,
            // as for an application that does not answer: where no window can be named (GNOME),
            // it is all that tells a busy moment from a window without a field.
            target.verdict = Target::Verdict::notEditable;
            target.unanswered = frontUnanswered(front) || read.cut;
        }
        return target;
    }
    target.element = element;
    target.role = attribute<QString>(element, N::role);
    if (!target.role) {
        // Nothing is known of the field, not even whether it takes a password: the text
        // is only copied.
        target.verdict = Target::Verdict::notEditable;
        target.unanswered = frontUnanswered(front);
        return target;
    }
    const TextRules::InsertionContext context =
        contextAwareness() ? readContext(element) : TextRules::InsertionContext::unknown();
    const std::optional<bool> editable = attribute<bool>(element, N::editable);

    if (target.role) {
        const bool isEditable = editableRoles().contains(*target.role) || editable == true
            || platform::AX::isSettable(element, N::selectedTextRange)
            || (platform::AX::isSettable(element, N::value) && *target.role != N::slider);
        if (isEditable) {
            target.verdict = Target::Verdict::editable;
            target.context = context;
            return target;
        }
    }
    if (front && front->pid == m_services.workspace.ownPid()) {
        target.verdict = Target::Verdict::notEditable;
        return target;
    }
    if (target.role && nonEditableRoles().contains(*target.role) && !browserLike) {
        target.verdict = Target::Verdict::notEditable;
        return target;
    }
    target.verdict = Target::Verdict::uncertain;
    target.context = context;
    return target;
}

bool Inserter::frontUnanswered(const std::optional<platform::RunningApp>& front)
{
    return front && front->pid != m_services.workspace.ownPid() && m_services.accessibility.isUnresponsive(front->pid);
}

Task<Inserter::Target> Inserter::onceAnswered(const Target& target)
{
    const Continuation<Target> done;
    answering(done, target);
    return done.task();
}

MainTask Inserter::answering(Continuation<Target> done, Target target)
{
    const OperationEnd<Target> ending{done, {}};
    const LifeToken life = m_alive;
    if (!target.unanswered) {
        done.resume(std::move(target));
        co_return;
    }
    Log::info(QStringLiteral("Focus not read: the application in front does not answer; waiting for it"));
    const double since = m_services.waiter.uptime();
    const std::optional<qint32> pid = target.pid;
    while (target.unanswered && m_services.waiter.uptime() - since < unansweredLimit) {
        auto polling = onMain(m_services.waiter.after(unansweredPoll), life);
        co_await polling;
        // The user went on to another window: the text is only copied, as judged.
        if (pid) {
            const auto front = m_services.workspace.frontmost();
            if (!front || front->pid != *pid)
                break;
        }
        if (!pid || !m_services.accessibility.isUnresponsive(*pid))
            target = inspect();
    }
    Log::info(target.unanswered ? QStringLiteral("Focus still not read: the text is only copied")
                                : QString::asprintf("Focus read once the application answered again, after %.1f s",
                                                    m_services.waiter.uptime() - since));
    done.resume(std::move(target));
}

void Inserter::nudgeAccessibility(const platform::RunningApp& app)
{
    if (m_nudgedPIDs.contains(app.pid) || !app.bundleID)
        return;
    QString attributeName;
    if (BrowserApps::electronBundles().contains(*app.bundleID))
        attributeName = N::manualAccessibility;
    else if (BrowserApps::chromiumBundles().contains(*app.bundleID))
        attributeName = N::enhancedUserInterface;
    else
        return;
    if (const AXElementRef element = m_services.accessibility.applicationElement(app.pid))
        element->setAttribute(attributeName, platform::AXValue(true));
    m_nudgedPIDs.insert(app.pid);
}

TextRules::InsertionContext Inserter::readContext(const AXElementRef& element) const
{
    // A password field's text is never read, not even around the caret.
    if (isSecureElement(element))
        return TextRules::InsertionContext::unknown();
    const auto value = attribute<QString>(element, N::value);
    const auto range = platform::AX::selectedRange(element);
    if (!value || !range)
        return TextRules::InsertionContext::unknown();
    const qint64 length = value->size();
    const qint64 caret = std::clamp<qint64>(range->location, 0, length);
    const qint64 start = std::max<qint64>(caret - contextUnits, 0);
    const qint64 end = std::max(std::min(range->end(), length), caret);
    TextRules::InsertionContext context;
    context.before = value->mid(start, caret - start);
    context.after = value->mid(end, std::min(length - end, contextUnits));
    return context;
}

std::optional<qint64> Inserter::characterCount(const Target& target) const
{
    return fingerprint(target.element);
}

std::optional<qint64> Inserter::fingerprint(const AXElementRef& element) const
{
    if (!element)
        return std::nullopt;
    if (const auto count = attribute<qint64>(element, N::numberOfCharacters))
        return count;
    if (!contextAwareness() || isSecureElement(element))
        return std::nullopt;
    if (const auto value = attribute<QString>(element, N::value))
        return value->size();
    return std::nullopt;
}

std::optional<QString> Inserter::selectedText(const Target& target) const
{
    if (!target.element || isSecureElement(target.element))
        return std::nullopt;
    return attribute<QString>(target.element, N::selectedText);
}

bool Inserter::isSecure(const std::optional<Target>& target) const
{
    return target && target->element && secureState(target->element) == true;
}

bool Inserter::mayBeSecure(const Target& target) const
{
    return target.element && !secureState(target.element);
}

bool Inserter::isTerminal(const std::optional<Target>& target) const
{
    if (!target || !target->pid)
        return false;
    const auto app = m_services.workspace.app(*target->pid);
    const std::optional<QString> bundleID = app ? app->bundleID : std::nullopt;
    if (Terminals::isTerminalApp(bundleID))
        return true;
    // A terminal the table does not know still names its own role ("terminal"), or itself:
    // what is pasted there is made as safe as for any terminal.
    if (!Terminals::hasTerminalPanel(bundleID))
        return Terminals::namesTerminal(bundleID, app ? app->name : std::nullopt)
            || (target->element && Terminals::labelsTerminal({attribute<QString>(target->element, N::roleDescription)}));
    QList<std::optional<QString>> labels;
    AXElementRef element = target->element;
    for (int depth = 0; depth < 4 && element; ++depth) {
        for (const QString& name : labelAttributes())
            labels.append(attribute<QString>(element, name));
        element = attribute<AXElementRef>(element, N::parent).value_or(nullptr);
    }
    return Terminals::labelsTerminal(labels);
}

std::optional<Terminals::PasteKey> Inserter::terminalPaste(const Target& target) const
{
    if (!isTerminal(target))
        return std::nullopt;
    const auto app = m_services.workspace.app(*target.pid);
    return Terminals::pasteKey(app ? app->bundleID : std::nullopt);
}

bool Inserter::isWebContent(const Target& target) const
{
    if (!target.pid)
        return false;
    if (const auto app = m_services.workspace.app(*target.pid)) {
        if (app->bundleID && BrowserApps::isBrowserLike(*app->bundleID))
            return true;
        // An Electron application keeps its code in resources/app.asar beside the executable.
        if (app->bundlePath && QFileInfo::exists(*app->bundlePath + QStringLiteral("/resources/app.asar")))
            return true;
    }
    AXElementRef element = target.element;
    for (int examined = 0; examined < 64 && element; ++examined) {
        const auto role = attribute<QString>(element, N::role);
        if (role == N::webArea)
            return true;
        if (role == N::window || role == N::application)
            return false;
        element = attribute<AXElementRef>(element, N::parent).value_or(nullptr);
    }
    return false;
}

bool Inserter::focusMoved(const std::optional<Target>& from, const Target& to)
{
    if (!from)
        return false;
    if (from->pid != to.pid)
        return true;
    // A start whose focus went unread (a loaded machine) tells nothing of a move within the window.
    if (!from->element)
        return to.element != nullptr && !from->unanswered;
    if (!to.element)
        return true;
    return !from->element->equals(*to.element);
}

} // namespace tovik
