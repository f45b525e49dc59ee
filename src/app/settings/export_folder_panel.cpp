#include "app/settings/export_folder_panel.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace tovik {

Task<std::optional<QString>> ExportFolderPanel::chooseFolder(const Request& request)
{
    Continuation<std::optional<QString>> result;
    // Not modal to the process: the program keeps dictating while the dialog is up.
    auto* dialog = new QFileDialog(nullptr, request.title, request.startFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, request.prompt);
    dialog->setLabelText(QFileDialog::LookIn, request.message);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [result](const QString& folder) { result.resume(std::optional<QString>(folder)); });
    // A finish after a choice finds the task done already and changes nothing.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [result](int) { result.resume(std::optional<QString>()); });
    dialog->open();
    return result.task();
}

void ExportFolderPanel::reveal(const QString& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace tovik
