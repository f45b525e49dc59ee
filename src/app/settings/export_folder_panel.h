#pragma once

#include "core/export/data_exporter.h"

namespace tovik {

// The export's folder question as a desktop folder dialog, and the new folder shown in
// the file manager.
class ExportFolderPanel final : public DataExporter::FolderPanel {
public:
    Task<std::optional<QString>> chooseFolder(const Request& request) override;
    void reveal(const QString& folder) override;
};

} // namespace tovik
