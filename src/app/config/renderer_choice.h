#pragma once

// Which scene-graph renderer the window uses. Where the machine has no GPU,
// Qt Quick's default path emulates one in software (Mesa's llvmpipe), which
// compiles every shader program it meets and keeps tens of megabytes for it;
// Qt Quick's own software renderer draws the same scene with QPainter, faster
// to start and at a fraction of the memory. A choice made in the environment
// (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is always left as it is.
namespace RendererChoice {

struct Facts {
    // QT_QUICK_BACKEND or QSG_RHI_BACKEND is set.
    bool chosenInEnvironment = false;
    // LIBGL_ALWAYS_SOFTWARE asks for software OpenGL.
    bool softwareGlAsked = false;
    // The machine has a GPU device (on Linux a DRI node; elsewhere assumed)
    // and the platform draws with it (the offscreen one never does).
    bool gpuPresent = true;
};

// What this process's environment and machine say.
Facts thisMachine();
// Whether the window should use the software renderer.
bool useSoftwareRenderer(const Facts &facts);
// Before the first window: applies the choice for this machine and says so in
// the log when it is the software renderer.
void apply();
// Whether this run's windows draw with the software renderer, by this choice
// or by the environment's.
bool softwareRendererInUse();

} // namespace RendererChoice
