#pragma once

#include <QUrl>

#include <optional>

// Where the files a screen asks for come from. This one leaves every choice to
// the window's file dialogs; another (a test's) answers in their place.
class FileChoice {
public:
    enum class Purpose {
        Workbook,   // a workbook to upload into the register
        BackupFile, // where to write a backup, or the backup to restore
    };

    virtual ~FileChoice() = default;
    // The file chosen for `purpose` without a dialog: a file, an empty URL for a
    // choice given up, or nothing, and the view asks the priest.
    virtual std::optional<QUrl> chosen(Purpose purpose)
    {
        Q_UNUSED(purpose);
        return std::nullopt;
    }
};
