#pragma once

// The application context of a test program that drives screens: made on first
// use over the program's services, with file choices a test can answer.
#include "context/app_context.h"
#include "services/app_services.h"
#include "test_support.h"

#include <optional>

namespace TestSupport {

// Answers the screens' file choices in place of the dialogs. Unset, the view's
// dialog asks as in the application.
class AnsweredFileChoice : public FileChoice {
public:
    // Every workbook upload takes `path` (an empty text: given up) until cleared.
    std::optional<QString> workbook;
    // The next backup or restore dialog only takes `path` (an empty text: given up).
    std::optional<QString> nextBackupFile;
    // How many times a screen asked for a file.
    int asked = 0;

    void clear()
    {
        workbook.reset();
        nextBackupFile.reset();
        asked = 0;
    }

    std::optional<QUrl> chosen(Purpose purpose) override
    {
        ++asked;
        std::optional<QString> path;
        if (purpose == Purpose::Workbook)
            path = workbook;
        else
            path = std::exchange(nextBackupFile, std::nullopt);
        if (!path)
            return std::nullopt;
        return path->isEmpty() ? QUrl() : QUrl::fromLocalFile(*path);
    }
};

inline AnsweredFileChoice &fileChoice()
{
    static AnsweredFileChoice choice;
    return choice;
}

inline AppContext &context()
{
    // Kept to the end of the process, as the screens' singletons are.
    static AppContext *made = new AppContext(services(), &fileChoice());
    return *made;
}

inline Providers &providers()
{
    return context().providers();
}

// What a screen state made by the test works with.
inline ScreenCollaborators collaborators()
{
    return context().collaborators();
}

} // namespace TestSupport
