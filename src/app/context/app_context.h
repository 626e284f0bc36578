#pragma once

#include "context/file_choice.h"
#include "context/screen_collaborators.h"
#include "providers/providers.h"

#include <QObject>

class AppServices;
class QQmlEngine;

// The one place a run is put together: the services, the providers over them,
// and where chosen files come from. Made by main() (and by each test program);
// the screens made by an engine find it through the engine it is attached to.
class AppContext : public QObject {
    Q_OBJECT

public:
    // `services` must outlive the context; `fileChoice`, when given, too (none:
    // the window's dialogs choose). The providers of today's date look whether
    // it has moved on every `dayCheckMs`.
    explicit AppContext(AppServices &services, FileChoice *fileChoice = nullptr,
                        int dayCheckMs = Providers::kDayCheckMs, QObject *parent = nullptr);
    ~AppContext() override;

    AppServices &services() { return m_services; }
    DatabaseService &database();
    AuthService &auth();
    SecureStorageService &secureStorage();
    Providers &providers() { return m_providers; }
    FileChoice &fileChoice() { return *m_fileChoice; }

    // What a screen state works with.
    ScreenCollaborators collaborators();

    // The screens and singletons `engine` makes take their collaborators from here.
    void attach(QQmlEngine &engine);
    // The context of the engine that made `object` (null outside any).
    static AppContext *of(const QObject *object);
    static AppContext *of(const QQmlEngine *engine);

private:
    AppServices &m_services;
    FileChoice m_windowChoice;
    FileChoice *m_fileChoice;
    Providers m_providers;
};
