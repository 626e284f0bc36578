#pragma once

class QGuiApplication;
class QQmlEngine;

// What every run of the application inherits: style, theme, Arabic locale and
// Qt's own Arabic texts, right to left, fonts.
namespace MyApp {
// Before the QGuiApplication exists.
void prepare();
// After it exists, before any QML is loaded: also Return and Enter on focused
// buttons, and hidden passwords kept from the accessibility layer.
void configure(QGuiApplication &app);
// Import path of the application's QML module.
void configureEngine(QQmlEngine &engine);
} // namespace MyApp
