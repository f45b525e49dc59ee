#include "platform/linux/atspi_element.h"

#include "platform/accessibility/ax_names.h"
#include "platform/linux/atspi_focus_search.h"
#include "platform/linux/atspi_thread.h"

#include <QCoreApplication>
#include <QHash>

#include <chrono>

#include <atspi/atspi.h>

namespace tovik::platform {

namespace N = AXNames;

namespace {

constexpr int normalTimeoutMs = int(AtspiThread::defaultBudget * 1000);
constexpr int childLimit = 10000;

// GError-returning calls: the error is dropped, as a missing value.
struct ErrorSink {
    GError* error = nullptr;
    ~ErrorSink()
    {
        if (error)
            g_error_free(error);
    }
    GError** operator&() { return &error; }
    bool failed() const { return error != nullptr; }
};

QString takeString(gchar* text)
{
    if (!text)
        return {};
    QString out = QString::fromUtf8(text);
    g_free(text);
    return out;
}

const QHash<AtspiRole, QString>& roleNames()
{
    static const QHash<AtspiRole, QString> table{
        {ATSPI_ROLE_ENTRY, N::textField},
        {ATSPI_ROLE_PASSWORD_TEXT, N::textField},
        {ATSPI_ROLE_SPIN_BUTTON, N::textField},
        {ATSPI_ROLE_TEXT, N::textArea},
        {ATSPI_ROLE_TERMINAL, N::textArea},
        {ATSPI_ROLE_DOCUMENT_TEXT, N::textArea},
        {ATSPI_ROLE_COMBO_BOX, N::comboBox},
        {ATSPI_ROLE_LABEL, N::staticText},
        {ATSPI_ROLE_STATIC, N::staticText},
        {ATSPI_ROLE_PARAGRAPH, N::staticText},
        {ATSPI_ROLE_CAPTION, N::staticText},
        {ATSPI_ROLE_HEADING, N::heading},
        {ATSPI_ROLE_LINK, N::link},
        {ATSPI_ROLE_TABLE_CELL, N::cell},
        {ATSPI_ROLE_SLIDER, N::slider},
        {ATSPI_ROLE_DOCUMENT_WEB, N::webArea},
        {ATSPI_ROLE_FRAME, N::window},
        {ATSPI_ROLE_WINDOW, N::window},
        {ATSPI_ROLE_DIALOG, N::window},
        {ATSPI_ROLE_ALERT, N::window},
        {ATSPI_ROLE_APPLICATION, N::application},
        {ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("AXButton")},
        {ATSPI_ROLE_TOGGLE_BUTTON, QStringLiteral("AXCheckBox")},
        {ATSPI_ROLE_CHECK_BOX, QStringLiteral("AXCheckBox")},
        {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("AXRadioButton")},
        {ATSPI_ROLE_LIST, QStringLiteral("AXList")},
        {ATSPI_ROLE_LIST_BOX, QStringLiteral("AXList")},
        {ATSPI_ROLE_TREE, QStringLiteral("AXOutline")},
        {ATSPI_ROLE_TREE_TABLE, QStringLiteral("AXOutline")},
        {ATSPI_ROLE_TABLE, QStringLiteral("AXTable")},
        {ATSPI_ROLE_TABLE_ROW, QStringLiteral("AXRow")},
        {ATSPI_ROLE_IMAGE, QStringLiteral("AXImage")},
        {ATSPI_ROLE_ICON, QStringLiteral("AXImage")},
        {ATSPI_ROLE_MENU, QStringLiteral("AXMenu")},
        {ATSPI_ROLE_POPUP_MENU, QStringLiteral("AXMenu")},
        {ATSPI_ROLE_MENU_ITEM, QStringLiteral("AXMenuItem")},
        {ATSPI_ROLE_CHECK_MENU_ITEM, QStringLiteral("AXMenuItem")},
        {ATSPI_ROLE_RADIO_MENU_ITEM, QStringLiteral("AXMenuItem")},
        {ATSPI_ROLE_MENU_BAR, QStringLiteral("AXMenuBar")},
        {ATSPI_ROLE_TOOL_BAR, QStringLiteral("AXToolbar")},
        {ATSPI_ROLE_PAGE_TAB_LIST, QStringLiteral("AXTabGroup")},
        {ATSPI_ROLE_SCROLL_BAR, QStringLiteral("AXScrollBar")},
    };
    return table;
}

// AT-SPI counts characters (code points); the controllers count UTF-16 units.
qint64 toUtf16(const QString& text, qint64 characters)
{
    qint64 units = 0;
    for (qint64 seen = 0; seen < characters && units < text.size(); ++seen)
        units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

int toCharacters(const QString& text, qint64 units)
{
    int characters = 0;
    for (qint64 i = 0; i < units && i < text.size(); ++i) {
        if (!text[i].isLowSurrogate())
            ++characters;
    }
    return characters;
}

struct Access {
    AtspiAccessible* accessible;

    AtspiRole role() const
    {
        ErrorSink error;
        return atspi_accessible_get_role(accessible, &error);
    }
    bool hasState(AtspiStateType state) const { return atspiHasState(accessible, state); }
    // A role that can't be read counts as a password field's: no text is read on a guess.
    bool isPassword() const
    {
        const AtspiRole known = role();
        return known == ATSPI_ROLE_PASSWORD_TEXT || known == ATSPI_ROLE_INVALID;
    }

    // The element's whole text (embedded objects dropped), when it has a text interface.
    std::optional<QString> text() const
    {
        AtspiText* iface = atspi_accessible_get_text_iface(accessible);
        if (!iface)
            return std::nullopt;
        ErrorSink error;
        QString out = takeString(atspi_text_get_text(iface, 0, -1, &error));
        g_object_unref(iface);
        if (error.failed())
            return std::nullopt;
        return out;
    }
    // The selection (or the caret as an empty range) in characters.
    std::optional<std::pair<int, int>> selection() const
    {
        AtspiText* iface = atspi_accessible_get_text_iface(accessible);
        if (!iface)
            return std::nullopt;
        std::optional<std::pair<int, int>> out;
        ErrorSink error;
        if (atspi_text_get_n_selections(iface, &error) > 0) {
            ErrorSink selectionError;
            if (AtspiRange* range = atspi_text_get_selection(iface, 0, &selectionError)) {
                out = std::pair{range->start_offset, range->end_offset};
                g_free(range);
            }
        }
        if (!out) {
            ErrorSink caretError;
            const int caret = atspi_text_get_caret_offset(iface, &caretError);
            if (!caretError.failed() && caret >= 0)
                out = std::pair{caret, caret};
        }
        g_object_unref(iface);
        return out;
    }
    std::optional<QString> attributeValue(const char* key) const
    {
        ErrorSink error;
        GHashTable* attributes = atspi_accessible_get_attributes(accessible, &error);
        if (!attributes)
            return std::nullopt;
        std::optional<QString> out;
        if (auto* value = static_cast<const gchar*>(g_hash_table_lookup(attributes, key)))
            out = QString::fromUtf8(value);
        g_hash_table_unref(attributes);
        return out;
    }
};

QString withoutEmbeds(QString text)
{
    text.remove(QChar(0xfffc));
    return text;
}

} // namespace

AtspiElement::AtspiElement(AtspiAccessible* accessible, std::shared_ptr<int> timeoutMs)
    : m_accessible(accessible)
    , m_timeoutMs(timeoutMs ? std::move(timeoutMs) : std::make_shared<int>(normalTimeoutMs))
{
}

AtspiElement::~AtspiElement()
{
    // Freeing touches libatspi's tables: only on its own thread.
    if (m_accessible)
        AtspiThread::shared().post([accessible = m_accessible] { g_object_unref(accessible); });
}

AXElementRef AtspiElement::Handle::wrap(AtspiAccessible* other) const
{
    if (!other)
        return nullptr;
    return std::make_shared<AtspiElement>(other, timeoutMs);
}

bool AtspiElement::Handle::isOwnProcess() const
{
    ErrorSink error;
    const guint pid = atspi_accessible_get_process_id(accessible, &error);
    return !error.failed() && qint64(pid) == QCoreApplication::applicationPid();
}

std::optional<AXValue> AtspiElement::attribute(const QString& name) const
{
    return AtspiThread::shared().ask<AXValue>(
        [h = handle(), name]() -> std::optional<AXValue> { return h.isOwnProcess() ? std::nullopt : h.read(name); },
        budget());
}

std::optional<AXValue> AtspiElement::Handle::read(const QString& name) const
{
    const Access a{accessible};
    ErrorSink error;
    if (name == N::role) {
        const AtspiRole role = a.role();
        if (role == ATSPI_ROLE_INVALID)
            return std::nullopt;
        if ((role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_ENTRY) && !a.hasState(ATSPI_STATE_MULTI_LINE))
            return AXValue(N::textField);
        if (role == ATSPI_ROLE_ENTRY)
            return AXValue(N::textArea);
        if (const auto it = roleNames().constFind(role); it != roleNames().constEnd())
            return AXValue(*it);
        // A top-level element of an application is its window, whatever role the toolkit gave it.
        if (AtspiAccessible* parent = atspi_accessible_get_parent(accessible, &error)) {
            const bool topLevel = Access{parent}.role() == ATSPI_ROLE_APPLICATION;
            g_object_unref(parent);
            if (topLevel)
                return AXValue(N::window);
        }
        return AXValue(N::group);
    }
    if (name == N::subrole) {
        if (a.isPassword())
            return AXValue(N::secureTextField);
        return std::nullopt;
    }
    if (name == N::roleDescription)
        return AXValue(takeString(atspi_accessible_get_localized_role_name(accessible, &error)));
    if (name == N::editable)
        return AXValue(a.hasState(ATSPI_STATE_EDITABLE));
    if (name == N::title) {
        const QString text = takeString(atspi_accessible_get_name(accessible, &error));
        return error.failed() ? std::nullopt : std::optional<AXValue>(text);
    }
    if (name == N::description) {
        const QString text = takeString(atspi_accessible_get_description(accessible, &error));
        return error.failed() ? std::nullopt : std::optional<AXValue>(text);
    }
    if (name == N::placeholderValue) {
        if (const auto text = a.attributeValue("placeholder-text"))
            return AXValue(*text);
        return std::nullopt;
    }
    if (name == N::parent)
        return AXValue(wrap(atspi_accessible_get_parent(accessible, &error)));
    if (name == N::children) {
        const int count = std::min(atspi_accessible_get_child_count(accessible, &error), childLimit);
        QList<AXElementRef> children;
        for (int i = 0; i < count; ++i) {
            ErrorSink childError;
            if (AXElementRef child = wrap(atspi_accessible_get_child_at_index(accessible, i, &childError)))
                children.append(child);
        }
        return AXValue(children);
    }
    if (name == N::position || name == N::size) {
        AtspiComponent* component = atspi_accessible_get_component_iface(accessible);
        if (!component)
            return std::nullopt;
        AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
        g_object_unref(component);
        if (!rect)
            return std::nullopt;
        const AXValue value = name == N::position ? AXValue(QPointF(rect->x, rect->y)) : AXValue(QSizeF(rect->width, rect->height));
        g_free(rect);
        return value;
    }
    if (name == N::url) {
        AtspiDocument* document = atspi_accessible_get_document_iface(accessible);
        if (!document)
            return std::nullopt;
        QString url = takeString(atspi_document_get_document_attribute_value(document, const_cast<gchar*>("DocURL"), &error));
        if (url.isEmpty()) {
            ErrorSink again;
            url = takeString(atspi_document_get_document_attribute_value(document, const_cast<gchar*>("URI"), &again));
        }
        g_object_unref(document);
        const QUrl parsed(url);
        return parsed.isValid() && !parsed.isRelative() ? std::optional<AXValue>(parsed) : std::nullopt;
    }
    if (name == N::focusedWindow || name == N::mainWindow) {
        const int count = std::min(atspi_accessible_get_child_count(accessible, &error), childLimit);
        AtspiAccessible* chosen = nullptr;
        for (int i = 0; i < count && !chosen; ++i) {
            ErrorSink childError;
            AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, i, &childError);
            if (!child)
                continue;
            const Access c{child};
            const bool fits = name == N::focusedWindow ? c.hasState(ATSPI_STATE_ACTIVE) : c.hasState(ATSPI_STATE_SHOWING);
            if (fits)
                chosen = child;
            else
                g_object_unref(child);
        }
        return chosen ? std::optional<AXValue>(wrap(chosen)) : std::nullopt;
    }
    if (name == N::focusedUIElement) {
        // The last focused element when it belongs to this application and still has the
        // focus; otherwise the application's active window is searched, since the focus
        // event may have come before we listened.
        AtspiAccessible* focused = AtspiThread::shared().lastFocused();
        if (focused) {
            ErrorSink appError;
            AtspiAccessible* app = atspi_accessible_get_application(focused, &appError);
            const bool ours = app && Access{focused}.hasState(ATSPI_STATE_FOCUSED)
                && g_strcmp0(ATSPI_OBJECT(app)->app ? ATSPI_OBJECT(app)->app->bus_name : nullptr,
                             ATSPI_OBJECT(accessible)->app ? ATSPI_OBJECT(accessible)->app->bus_name : nullptr) == 0;
            if (app)
                g_object_unref(app);
            if (ours)
                return AXValue(wrap(focused));
            g_object_unref(focused);
        }
        const auto deadline = std::chrono::steady_clock::now()
            + std::chrono::milliseconds(normalTimeoutMs * 8 / 10);
        AtspiAccessible* found = searchFocusedIn(accessible, deadline);
        return found ? std::optional<AXValue>(wrap(found)) : std::nullopt;
    }

    // Text: never handed out for a password field.
    if (a.isPassword())
        return std::nullopt;
    if (name == N::value) {
        if (const auto text = a.text())
            return AXValue(withoutEmbeds(*text));
        if (AtspiValue* value = atspi_accessible_get_value_iface(accessible)) {
            const double current = atspi_value_get_current_value(value, &error);
            g_object_unref(value);
            return error.failed() ? std::nullopt : std::optional<AXValue>(QString::number(current));
        }
        return std::nullopt;
    }
    if (name == N::numberOfCharacters) {
        const auto text = a.text();
        return text ? std::optional<AXValue>(qint64(text->size())) : std::nullopt;
    }
    if (name == N::selectedTextRange || name == N::selectedText) {
        const auto text = a.text();
        const auto selection = a.selection();
        if (!text || !selection)
            return std::nullopt;
        const qint64 start = toUtf16(*text, selection->first);
        const qint64 end = toUtf16(*text, selection->second);
        if (name == N::selectedText)
            return AXValue(text->mid(start, end - start));
        return AXValue(TextRange{start, end - start});
    }
    return std::nullopt;
}

std::optional<AXValue> AtspiElement::parameterizedAttribute(const QString& name, const AXValue& parameter) const
{
    const TextRange* range = std::get_if<TextRange>(&parameter);
    if (name != N::stringForRange || !range)
        return std::nullopt;
    return AtspiThread::shared().ask<AXValue>(
        [h = handle(), range = *range]() -> std::optional<AXValue> {
            const Access a{h.accessible};
            if (h.isOwnProcess() || a.isPassword())
                return std::nullopt;
            const auto text = a.text();
            if (text && range.location >= 0 && range.end() <= text->size())
                return AXValue(text->mid(range.location, range.length));
            return std::nullopt;
        },
        budget());
}

std::optional<bool> AtspiElement::isSettable(const QString& name) const
{
    return AtspiThread::shared().ask<bool>(
        [h = handle(), name]() -> std::optional<bool> {
            if (h.isOwnProcess())
                return std::nullopt;
            if (name == N::selectedTextRange) {
                AtspiText* text = atspi_accessible_get_text_iface(h.accessible);
                const bool settable = text != nullptr
                    && (Access{h.accessible}.hasState(ATSPI_STATE_EDITABLE)
                        || Access{h.accessible}.hasState(ATSPI_STATE_SELECTABLE_TEXT));
                if (text)
                    g_object_unref(text);
                return settable;
            }
            if (name == N::value) {
                AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(h.accessible);
                if (editable)
                    g_object_unref(editable);
                return editable != nullptr;
            }
            return false;
        },
        budget());
}

bool AtspiElement::setAttribute(const QString& name, const AXValue& value)
{
    const TextRange* range = std::get_if<TextRange>(&value);
    if (name != N::selectedTextRange || !range)
        return false; // no per-application accessibility switches on this desktop
    const auto done = AtspiThread::shared().ask<bool>(
        [h = handle(), range = *range]() -> std::optional<bool> {
            bool done = false;
            if (h.isOwnProcess())
                return false;
            const Access a{h.accessible};
            const auto text = a.text();
            AtspiText* iface = atspi_accessible_get_text_iface(h.accessible);
            if (!text || !iface) {
                if (iface)
                    g_object_unref(iface);
                return false;
            }
            const int start = toCharacters(*text, range.location);
            const int end = toCharacters(*text, range.end());
            ErrorSink error;
            if (range.length == 0) {
                while (atspi_text_get_n_selections(iface, &error) > 0 && atspi_text_remove_selection(iface, 0, &error)) {
                }
                ErrorSink caretError;
                done = atspi_text_set_caret_offset(iface, start, &caretError);
            } else if (atspi_text_get_n_selections(iface, &error) > 0) {
                ErrorSink setError;
                done = atspi_text_set_selection(iface, 0, start, end, &setError);
            } else {
                ErrorSink addError;
                done = atspi_text_add_selection(iface, start, end, &addError);
            }
            g_object_unref(iface);
            return done;
        },
        budget());
    return done.value_or(false);
}

bool AtspiElement::equals(const AXElement& other) const
{
    const auto* element = dynamic_cast<const AtspiElement*>(&other);
    if (!element)
        return false;
    // The two stay alive while this call is queued: each frees its object by a later post.
    const auto same = AtspiThread::shared().ask<bool>(
        [mine = m_accessible, theirs = element->m_accessible]() -> std::optional<bool> {
            const AtspiObject* a = ATSPI_OBJECT(mine);
            const AtspiObject* b = ATSPI_OBJECT(theirs);
            return a == b
                || (a->app && b->app && g_strcmp0(a->app->bus_name, b->app->bus_name) == 0
                    && g_strcmp0(a->path, b->path) == 0);
        },
        budget());
    return same.value_or(false);
}

void AtspiElement::setMessagingTimeout(double seconds)
{
    *m_timeoutMs = std::max(1, int(seconds * 1000.0));
}

} // namespace tovik::platform
