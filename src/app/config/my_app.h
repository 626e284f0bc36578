#pragma once

class QGuiApplication;
class QQmlEngine;

// What every run of the application inherits: style, theme, Arabic locale and
// Qt's own Arabic texts, right to left, fonts.
namespace MyApp {
// Before the QGuiApplication exists. Where the desktop offers its own file
// chooser through a portal (and Qt's portal theme is installed), the file
// dialogs are the desktop's; otherwise they are Qt's own.
void prepare();
// The version of the session's file chooser portal, or 0 when there is none
// (no session bus, no portal, or a portal without a file chooser). Waits at
// most `timeoutMs` for the portal to answer.
unsigned fileChooserPortalVersion(int timeoutMs);
// After it exists, before any QML is loaded: also Return and Enter on focused
// buttons, and hidden passwords kept from the accessibility layer.
void configure(QGuiApplication &app);
// Import path of the application's QML module.
void configureEngine(QQmlEngine &engine);
} // namespace MyApp
