#pragma once

class AuthService;
class DatabaseService;
class FileChoice;
class Providers;
class SecureStorageService;

// What a screen works with: all of it, or nothing and the application context
// of the engine that makes the screen gives it.
struct ScreenCollaborators {
    DatabaseService *database = nullptr;
    AuthService *auth = nullptr;
    SecureStorageService *secureStorage = nullptr;
    Providers *providers = nullptr;
    FileChoice *fileChoice = nullptr;

    bool complete() const { return database && auth && secureStorage && providers && fileChoice; }
};
