#include "app/render/render_frame.h"
#include "app/render/render_switches.h"

#include <QFontDatabase>
#include <QImage>
#include <QTemporaryDir>

#include "app/design/theme.h"
#include "ui/render/offscreen.h"
#include "ui/text/font.h"
#include "ui/time/time_source.h"

#include <cstdio>

namespace tovik::render {

using namespace tovik::ui;

View renderAppearance(View view)
{
    switch (design::renderOverride().value_or(design::Appearance::System)) {
    case design::Appearance::Day:
        return view.colorScheme(ColorScheme::Light);
    case design::Appearance::Night:
        return view.colorScheme(ColorScheme::Dark);
    case design::Appearance::System:
        break;
    }
    return view;
}

void registerRenderFonts()
{
    if (ui::fonts::hasFace(QStringLiteral("Satoshi-Regular")))
        return;
    const QDir folder(QDir::current().filePath(QStringLiteral("Resources/Fonts")));
    const QStringList entries = folder.entryList(QDir::Files);
    for (const QString& name : entries) {
        const QString suffix = name.section(u'.', -1);
        if (name.contains(u'.') && (suffix == QStringLiteral("otf") || suffix == QStringLiteral("ttf")))
            QFontDatabase::addApplicationFont(folder.filePath(name));
    }
}

namespace {
RenderInspector& inspector()
{
    static RenderInspector set;
    return set;
}
} // namespace

void setRenderInspector(RenderInspector inspect) { inspector() = std::move(inspect); }

bool writePng(const View& view, const QString& name, const QDir& folder, const WriteOptions& options)
{
    View prepared = view;
    if (options.size)
        prepared = prepared.frame(options.size->width(), options.size->height());
    if (options.applyAppearance)
        prepared = renderAppearance(prepared);
    RenderOptions render;
    render.scale = options.scale;
    if (inspector()) {
        ManualTimeSource clock(render.time);
        Runtime runtime(&clock);
        Environment env = render.environment;
        if (env.motionTime)
            env.motionTime = render.time;
        env.isSnapshot = false; // the views a live window has (native fields, not their pictures)
        const QSizeF size = rootSize(prepared, render.size, runtime, env);
        inspector()(name, layoutRoot(prepared, QRectF(QPointF(0, 0), size), runtime, env));
        return true;
    }
    const QImage image = renderImage(prepared, render);
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    if (!image.isNull() && image.save(file, "PNG"))
        return true;
    // A file left out fails the whole set, so that a run that skipped one never looks whole.
    std::fprintf(stderr, "tovik: could not write %s\n", qPrintable(file));
    renderExitStatus() = 1;
    return false;
}

QString renderScratchFile(const QString& name)
{
    // Private to the run: a fixed name in the shared temporary folder could be another
    // user's file, or a link placed there.
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("tovik-render-XXXXXX")));
    return folder.isValid() ? folder.filePath(name) : QString();
}

void wroteTo(const QString& what, const QDir& folder, const QString& over)
{
    std::printf("Wrote %s to %s\n", qPrintable(what), qPrintable(folder.absolutePath()));
    std::fflush(stdout);
    if (!over.isEmpty())
        std::fprintf(stderr, "tovik: %s: %s\n", qPrintable(what), qPrintable(over));
}

QDir outputFolder(const QString& argument)
{
    const QString path = QDir::current().absoluteFilePath(argument);
    QDir().mkpath(path);
    return QDir(path);
}

} // namespace tovik::render
