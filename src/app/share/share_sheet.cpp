#include "app/share/share_sheet.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/surface_tokens.h"
#include "app/design/theme.h"
#include "app/design/typography.h"
#include "app/share/poster_file.h"
#include "core/text/linux_reading.h"
#include "platform/clipboard/clipboard.h"
#include "ui/draw/image_view.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tovik {

using namespace tovik::ui;
using namespace Qt::StringLiterals;
namespace Fonts = design::Fonts;
namespace Theme = design::Theme;

namespace ShareActions {

bool copy(platform::Clipboard& clipboard, const QImage& image)
{
    const QByteArray png = PosterFile::png(image);
    if (png.isEmpty())
        return false;
    clipboard.write({{{u"image/png"_s, png}}});
    return true;
}

Saved save(const QImage& image, const QString& fileName, const ChoosePosterFile& choose)
{
    const std::optional<QString> path = choose ? choose(fileName) : chooseWithDialog(fileName);
    if (!path || path->isEmpty())
        return {};
    if (const std::optional<QString> error = PosterFile::writePng(image, *path))
        return {Saved::Outcome::failed, *error};
    return {Saved::Outcome::written, *path};
}

std::optional<QString> send(const ShareTarget& target, const QImage& image, const QString& fileName)
{
    // The folder stays for the target to read; the system's temporary folder is cleared later.
    QTemporaryDir folder(QDir::temp().filePath(u"tovik-share-XXXXXX"_s));
    folder.setAutoRemove(false);
    if (!folder.isValid())
        return folder.errorString();
    const QString path = folder.filePath(QFileInfo(fileName).fileName());
    if (const std::optional<QString> error = PosterFile::writePng(image, path))
        return error;
    return target.send(path);
}

std::optional<QString> chooseWithDialog(const QString& proposedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QFileDialog dialog(nullptr, u"Save the poster"_s, QDir(folder).filePath(proposedName), u"PNG image (*.png)"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(u"png"_s);
    dialog.setMimeTypeFilters({u"image/png"_s});
    dialog.selectFile(QDir(folder).filePath(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

QList<ShareTarget> desktopTargets()
{
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").isEmpty())
        return {};
    const QString mail = QStandardPaths::findExecutable(u"xdg-email"_s);
    if (mail.isEmpty())
        return {};
    return {{u"Email"_s, [mail](const QString& path) -> std::optional<QString> {
                 // The path is our own temporary file, passed as one argument.
                 if (!QProcess::startDetached(mail, {u"--attach"_s, path}))
                     return u"the mail program did not start"_s;
                 return std::nullopt;
             }}};
}

} // namespace ShareActions

namespace {

struct SheetState {
    bool copied = false;
    std::optional<QString> note; // what the last save or share came to
    bool failed = false;
};

View shareButton(const ShareTarget& target, const ShareSheetSpec& spec, Binding<SheetState> state)
{
    const auto action = [target, spec, state] {
        SheetState s = state.get();
        const std::optional<QString> error = ShareActions::send(target, spec.image, spec.fileName);
        s.failed = error.has_value();
        s.note = error ? u"Couldn't share: "_s + *error : u"Handed to "_s + target.name;
        state.set(s);
    };
    return Button(action, HStack(VAlign::Center, 7,
                                 {
                                     design::CalmIcon(design::SVGIcon::upload(), 12, 1.8),
                                     Text(target.name).font(Fonts::calmDetailSemibold()),
                                 })
                              .foregroundStyle(Theme::paper())
                              .padding(EdgeInsets{9, 15, 9, 15})
                              .background(Shape::roundedRect(10).fill(Theme::ink())))
        .buttonStyle(design::PressStyle{})
        .accessibilityLabel(u"Share with "_s + target.name);
}

} // namespace

View ShareSheet(ShareSheetSpec spec)
{
    return WithState<SheetState>(SheetState{}, [spec](Binding<SheetState> state) {
        const SheetState now = state.get();
        const auto copy = [spec, state] {
            SheetState s = state.get();
            if (spec.clipboard)
                ShareActions::copy(*spec.clipboard, spec.image);
            s.copied = true;
            state.set(s);
        };
        const auto save = [spec, state] {
            const ShareActions::Saved saved = ShareActions::save(spec.image, spec.fileName, spec.chooseFile);
            if (saved.outcome == ShareActions::Saved::Outcome::cancelled)
                return;
            SheetState s = state.get();
            s.failed = saved.outcome == ShareActions::Saved::Outcome::failed;
            s.note = s.failed ? u"Couldn't save: "_s + saved.detail : u"Saved to "_s + QFileInfo(saved.detail).fileName();
            state.set(s);
        };
        std::vector<View> controls;
        for (const ShareTarget& target : spec.targets)
            controls.push_back(shareButton(target, spec, state));
        controls.push_back(design::SoftButton(now.copied ? u"Copied"_s : u"Copy image"_s,
                                              now.copied ? design::SVGIcon::check() : design::SVGIcon::copy(), Theme::ink(),
                                              copy));
        controls.push_back(design::SoftButton(u"Save…"_s, design::SVGIcon::saveAudio(), Theme::ink(), save));
        std::vector<View> column{
            ImageView(spec.image, {.resizable = true, .mode = ContentMode::Fit})
                .frame(320, 400)
                .clipShape(Shape::roundedRect(10))
                .shadow(design::SurfaceTokens::posterShadow(), 18, 0, 8)
                .accessibilityLabel(u"The share poster"_s),
            Text(LinuxReading::of(u"Made on your Mac from your own numbers. Nothing is uploaded unless you share it."_s))
                .font(Fonts::calmCaption())
                .foregroundStyle(Theme::muted())
                .multilineTextAlignment(HAlign::Center)
                .fixedSize(false, true)
                .frame(320, std::nullopt),
            HStack(VAlign::Center, 10, controls),
        };
        if (now.note)
            column.push_back(Text(*now.note)
                                 .font(Fonts::calmCaptionMedium())
                                 .foregroundStyle(now.failed ? Theme::red() : Theme::muted())
                                 .lineLimit(2)
                                 .frame(320, std::nullopt)
                                 .accessibilityLabel(*now.note));
        column.push_back(Button(spec.onClose, Text(u"Done"_s)
                                                  .font(Fonts::calmFootnoteSemibold())
                                                  .foregroundStyle(Theme::muted())
                                                  .padding(6))
                             .accessibilityLabel(u"Done"_s)
                             .keyboardShortcut({Qt::Key_Escape, {}}, spec.onClose));
        return VStack(HAlign::Center, 18, column)
            .padding(28)
            .background(ColorView(Theme::paper()))
            .foregroundStyle(Theme::ink())
            .onExitCommand(spec.onClose);
    });
}

} // namespace tovik
