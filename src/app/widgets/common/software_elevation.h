#pragma once

class QQmlEngine;

// On the software renderer the style's elevation effect (a shader effect) draws
// nothing, not even the item it lifts: menus, dialogs, the file dialog and the
// switch's handle lost their faces. There the engine loads
// SoftwareElevationEffect.qml in its place.
namespace SoftwareElevation {
// For an engine whose windows use the software renderer.
void install(QQmlEngine &engine);
} // namespace SoftwareElevation
