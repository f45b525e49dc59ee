#include "app/practice/practice_text.h"

#include "app/design/calm.h"
#include "app/practice/lesson_palette.h"
#include "app/practice/practice_scenario.h"
#include "ui/interact/editor_access.h"
#include "core/concurrency/main_thread.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

namespace tovik {

using namespace tovik::ui;

const EnvironmentKey<std::shared_ptr<const PracticeScenario>>& practiceScenarioKey()
{
    static const EnvironmentKey<std::shared_ptr<const PracticeScenario>> key;
    return key;
}

const PracticeScenario& practiceScenario(const Environment& env)
{
    static const PracticeScenario fresh;
    const std::shared_ptr<const PracticeScenario>& set = env.get(practiceScenarioKey());
    return set ? *set : fresh;
}

namespace PracticeBox {

const Color& text()
{
    static const Color c = LessonPalette::boxText();
    return c;
}

const Color& selection()
{
    static const Color c = design::Calm::mintBright().opacity(0.45);
    return c;
}

} // namespace PracticeBox

void PracticeTextHandle::setFocused(bool focused)
{
    MainThread::assertCurrent("PracticeTextHandle::setFocused");
    if (m_focused == focused)
        return;
    m_focused = focused;
    Q_EMIT changed();
}

void PracticeTextHandle::focus()
{
    if (!m_view || !m_view->window() || !m_view->isVisible())
        return;
    m_view->setFocus(Qt::OtherFocusReason);
}

void PracticeTextHandle::select(qint64 location, qint64 length)
{
    focus();
    if (!m_view)
        return;
    const qint64 size = m_view->document()->characterCount() - 1;
    const qint64 start = std::clamp<qint64>(location, 0, size);
    QTextCursor cursor(m_view->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(std::clamp<qint64>(start + length, start, size)), QTextCursor::KeepAnchor);
    m_view->setTextCursor(cursor);
}

void PracticeTextHandle::attach(QWidget* editor, double, double lineSpacing, const QString& label)
{
    auto* view = qobject_cast<QPlainTextEdit*>(editor);
    if (!view)
        return;
    m_lineSpacing = lineSpacing;
    if (m_view != view) {
        m_view = view;
        view->installEventFilter(this);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->document()->setDocumentMargin(0);
        view->setAccessibleName(label);
        connect(view, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_pasting)
                return;
            m_pasting = false;
            ++m_landed;
        });
    }
    // The host sets the environment's palette on every pass: the selection keeps the box's.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Highlight, PracticeBox::selection().resolve(ColorScheme::Light));
    palette.setColor(QPalette::HighlightedText, PracticeBox::text().resolve(ColorScheme::Light));
    view->setPalette(palette);
    applyLineSpacing();
}

// Text set from the value side comes without the box's line spacing; typed and pasted
// lines take it from the line they start on.
void PracticeTextHandle::applyLineSpacing()
{
    QTextDocument* document = m_view->document();
    bool spaced = true;
    for (QTextBlock block = document->begin(); block.isValid() && spaced; block = block.next())
        spaced = block.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight
                 && block.blockFormat().lineHeight() == m_lineSpacing;
    if (spaced)
        return;
    QTextCursor all(document);
    QTextBlockFormat format;
    format.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    if (!document->isUndoAvailable()) {
        // Text just replaced from the value side: its history is gone already, and the
        // spacing must not become a step of its own.
        document->setUndoRedoEnabled(false);
        all.select(QTextCursor::Document);
        all.mergeBlockFormat(format);
        document->setUndoRedoEnabled(true);
        return;
    }
    // A paste brings lines of its own: they join the paste's undo step.
    all.joinPreviousEditBlock();
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(format);
    all.endEditBlock();
}

bool PracticeTextHandle::eventFilter(QObject* watched, QEvent* event)
{
    // The kind first: the view's destructor still sends events through here, and reading
    // the guarded pointer casts to an editor that is by then only a widget.
    if (event->type() == QEvent::KeyPress && watched == m_view
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        // The paste changes the text while the key is handled; a paste that changed
        // nothing must not count the next edit.
        m_pasting = true;
        QTimer::singleShot(0, this, [this] { m_pasting = false; });
    }
    return QObject::eventFilter(watched, event);
}

namespace {

View staticBox(const PracticeFieldSpec& spec, const std::optional<QString>& highlight)
{
    // One laid-out paragraph: the box's line breaks become line separators.
    QString value = spec.text.get ? spec.text.get() : QString();
    value.replace(u'\n', QChar(QChar::LineSeparator));
    StyledText styled;
    const qsizetype at = highlight && !highlight->isEmpty() ? value.indexOf(*highlight) : -1;
    if (at < 0) {
        styled = StyledText(value);
    } else {
        TextRun selected{value.mid(at, highlight->size())};
        selected.background = PracticeBox::selection();
        styled = StyledText(value.left(at)) + StyledText(selected) + StyledText(value.mid(at + highlight->size()));
    }
    return Text(styled)
        .font(Font::system(spec.fontSize))
        .lineSpacing(spec.lineSpacing)
        .foregroundStyle(PracticeBox::text())
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
}

} // namespace

View PracticeField(PracticeFieldSpec spec)
{
    return EnvironmentReader([spec](const Environment& env) {
        if (env.isSnapshot)
            return staticBox(spec, practiceScenario(env).highlight);
        PracticeTextHandle* handle = spec.handle;
        TextFieldSpec field{.text = spec.text, .kind = TextFieldKind::MultiLine};
        if (handle) {
            const QPointer<PracticeTextHandle> weak(handle);
            field.focused = Binding<bool>{[weak] { return weak && weak->focused(); },
                                          [weak](const bool& in) {
                                              if (weak)
                                                  weak->setFocused(in);
                                          }};
        }
        const EditorAccess access = [weak = QPointer<PracticeTextHandle>(handle), size = spec.fontSize,
                                     spacing = spec.lineSpacing, label = spec.label](QWidget* editor) {
            if (weak)
                weak->attach(editor, size, spacing, label);
        };
        return TextField(std::move(field))
            .environment(editorAccessKey(), access)
            .font(Font::system(spec.fontSize))
            .foregroundStyle(PracticeBox::text())
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    });
}

} // namespace tovik
