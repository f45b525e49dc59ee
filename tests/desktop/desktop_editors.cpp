#include "desktop_editors.h"

#include "portal_desktop.h"

#include <QGuiApplication>
#include <QWindow>
#include <iterator>

namespace tovik::desktop {

namespace {

const QString librivox = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");

const Clip clips[] = {
    {"0870", {QStringLiteral("leisure"), QStringLiteral("consider"), QStringLiteral("power")}},
    {"0890", {QStringLiteral("rather"), QStringLiteral("selfish"), QStringLiteral("cold")}},
    {"0920", {QStringLiteral("married"), QStringLiteral("woman"), QStringLiteral("respectable")}},
};

} // namespace

const Clip& readingClip(int round)
{
    return clips[round % std::size(clips)];
}

std::unique_ptr<QProcess> playClip(const Clip& clip)
{
    auto player = std::make_unique<QProcess>();
    player->start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"),
                                             librivox + QLatin1String(clip.id) + QStringLiteral(".wav")});
    return player;
}

void trigger(const QString& command)
{
    QProcess::execute(qEnvironmentVariable("TOVIK_EXECUTABLE"), {QStringLiteral("--trigger"), command});
}

std::unique_ptr<Program> openOutside(const OutsideEditor& outside, QString& error)
{
    const QString log = workFolder() + u'/' + outside.program + QStringLiteral(".out");
    auto program = std::make_unique<Program>(outside.program, outside.arguments, log);
    const qint64 pid = program->pid();
    if (!program->started())
        error = outside.program + QStringLiteral(" is missing (run scripts/setup.sh)");
    else if (!waitFor([&] { return Reader::active(pid) && !Reader::texts(pid).isEmpty(); }, 30))
        error = QStringLiteral("no field of it in front (active: %1, fields: %2)")
                    .arg(Reader::active(pid))
                    .arg(Reader::texts(pid).size());
    else
        error.clear();
    return program;
}

Editor editorOf(const OutsideEditor& outside, const Program& program, bool password)
{
    const qint64 pid = program.pid();
    return {QString::fromUtf8(outside.name), [pid] { return Reader::longest(pid); }, [pid] { return Reader::active(pid); },
            password};
}

OwnEditor::OwnEditor()
{
    m_edit.setWindowTitle(QStringLiteral("Editor"));
    m_edit.resize(500, 60);
    m_edit.show();
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &m_edit, [this](QWindow* window) {
        if (window != m_edit.windowHandle())
            m_changes.append(window ? window->title() : QStringLiteral("none"));
    });
}

bool OwnEditor::focused() const
{
    return QGuiApplication::focusWindow() == m_edit.windowHandle();
}

Editor OwnEditor::editor(const QString& name, bool password)
{
    return {name, [this] { return m_edit.text(); }, [this] { return focused(); }, password};
}

} // namespace tovik::desktop
