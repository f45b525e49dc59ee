// Text fields as native editors, placed at their views' frames after every frame.
#include "ui/host/view_host.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/interact/text_field_request.h"

namespace tovik::ui {

namespace {

// Copies focus changes of a native editor into its view's focus binding.
class FocusWatcher final : public QObject {
public:
    FocusWatcher(QObject* parent, std::function<void(bool)> f) : QObject(parent), m_f(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            m_f(e->type() == QEvent::FocusIn);
        return false;
    }

private:
    std::function<void(bool)> m_f;
};

} // namespace

void ViewHost::syncEditors()
{
    QHash<QString, QPointer<QWidget>> keep;
    for (std::any& item : m_runtime.editorRequests()) {
        const auto* req = std::any_cast<TextFieldRequest>(&item);
        if (!req)
            continue;
        QPointer<QWidget> editor = m_editors.take(req->id);
        const bool multi = req->spec.kind == TextFieldKind::MultiLine;
        if (!editor) {
            if (multi) {
                auto* edit = new QPlainTextEdit(this);
                edit->setFrameStyle(QFrame::NoFrame);
                edit->setTabChangesFocus(true); // Tab goes on through the window's controls
                editor = edit;
            } else {
                auto* edit = new QLineEdit(this);
                edit->setFrame(false);
                editor = edit;
            }
            editor->setAttribute(Qt::WA_TranslucentBackground);
            editor->setAutoFillBackground(false);
            // No style sheet: without a frame, over the transparent base of their palette (set
            // below), the editors draw the same, and a sheet cost about a millisecond per editor a
            // page brings (a page switch waited for them). Under one, a multi-line editor's
            // placeholder also kept the application's font instead of the field's.
            editor->installEventFilter(new FocusWatcher(editor, [this, id = req->id](bool in) {
                if (in && m_focusId != id) {
                    m_focusId = id;
                    m_focusUnseen = false;
                    if (!m_runtime.focusedIdentity().isEmpty()) {
                        m_runtime.setFocusedIdentity({});
                        invalidate();
                    }
                }
                for (std::any& r : m_runtime.editorRequests())
                    if (const auto* q = std::any_cast<TextFieldRequest>(&r); q && q->id == id && q->spec.focused)
                        q->spec.focused->set(in);
            }));
            editor->show();
        }
        // Handlers read the binding of the latest pass, kept on the editor.
        auto spec = std::make_shared<TextFieldSpec>(req->spec);
        auto submit = req->submit;
        QObject::disconnect(editor, nullptr, this, nullptr);
        if (auto* line = qobject_cast<QLineEdit*>(editor.data())) {
            line->setEchoMode(req->spec.kind == TextFieldKind::Secure ? QLineEdit::Password : QLineEdit::Normal);
            line->setPlaceholderText(req->spec.placeholder);
            if (req->spec.maxLength >= 0)
                line->setMaxLength(req->spec.maxLength);
            const QString value = spec->text.get ? spec->text.get() : QString();
            if (line->text() != value)
                line->setText(value);
            connect(line, &QLineEdit::textEdited, this, [spec](const QString& t) {
                if (spec->text.set)
                    spec->text.set(t);
            });
            connect(line, &QLineEdit::returnPressed, this, [submit] {
                if (submit)
                    submit();
            });
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor.data())) {
            plain->setPlaceholderText(req->spec.placeholder);
            const QString value = spec->text.get ? spec->text.get() : QString();
            if (plain->toPlainText() != value)
                plain->setPlainText(value);
            connect(plain, &QPlainTextEdit::textChanged, this, [spec, plain] {
                QString t = plain->toPlainText();
                if (spec->maxLength >= 0 && t.size() > spec->maxLength) {
                    t.truncate(spec->maxLength);
                    plain->setPlainText(t);
                    plain->moveCursor(QTextCursor::End);
                }
                if (spec->text.set)
                    spec->text.set(t);
            });
        }
        QPalette pal = editor->palette();
        pal.setColor(QPalette::Text, req->foreground.brush(req->frame, req->scheme).color());
        pal.setColor(QPalette::PlaceholderText, req->spec.placeholderColor.resolve(req->scheme));
        pal.setColor(QPalette::Base, Qt::transparent);
        editor->setPalette(pal);
        editor->setFont(req->font.qfont());
        editor->setEnabled(req->enabled);
        editor->setGeometry(req->frame.toAlignedRect());
        if (req->spec.focused && req->spec.focused->get() && !editor->hasFocus())
            editor->setFocus(Qt::OtherFocusReason);
        else if (req->spec.focused && !req->spec.focused->get() && editor->hasFocus())
            setFocus(Qt::OtherFocusReason); // the field let go: the keys are the window's again
        editor->setProperty("tovikEditorId", req->id);
        // Named by the view's label once the screen reader has read it, else by the spec; a name
        // its owner gave the editor itself is kept.
        const QString viewLabel = editor->property("tovikViewLabel").toString();
        const QString name = !viewLabel.isEmpty()                      ? viewLabel
                             : !req->spec.accessibilityLabel.isEmpty() ? req->spec.accessibilityLabel
                                                                       : req->spec.placeholder;
        if (!name.isEmpty() && editor->accessibleName() != name &&
            (editor->accessibleName().isEmpty() || editor->accessibleName() == editor->property("tovikName").toString())) {
            editor->setAccessibleName(name);
            editor->setProperty("tovikName", name);
        }
        if (req->access)
            req->access(editor);
        keep.insert(req->id, editor);
    }
    for (const QPointer<QWidget>& old : std::as_const(m_editors))
        if (old) {
            // A field that leaves with the caret hands the keys to the host, not to nobody.
            if (old->hasFocus())
                setFocus(Qt::OtherFocusReason);
            old->deleteLater();
        }
    m_editors = keep;
}

} // namespace tovik::ui
