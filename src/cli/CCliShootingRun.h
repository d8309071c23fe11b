// The start that capture and timelapse share: the stored settings read and
// the command line's values resolved against them, the backend, the
// terminal and the real-camera options made, Ctrl-C counted, the shooter
// that chooses the backend before every connection, and --hook.
#pragma once

#include <memory>
#include <optional>

#include "cli/CCliInterrupt.h"
#include "cli/CCliPictureHook.h"
#include "cli/CliShooting.h"

class CCliShootingRun {
public:
    // Null, with the error printed and *exitCode set, when the options are
    // refused (a usage error) before anything connects.
    static std::unique_ptr<CCliShootingRun> Start(const CShootingOptions& options,
                                                  const CCliRunOptions& run, CCliStreams& streams,
                                                  bool json, int* exitCode);
    // The hook hears of no more pictures; those still running are waited for.
    ~CCliShootingRun();
    CCliShootingRun(const CCliShootingRun&) = delete;
    CCliShootingRun& operator=(const CCliShootingRun&) = delete;

    const CCliCameraBackend& Backend() const { return m_setup->backend; }
    CCliShootingView& Terminal() { return m_setup->terminal; }
    CCliShooter& Shooter() { return *m_pShooter; }
    // Connects as the window does at start; says why there is no camera.
    bool Connect();

private:
    CCliShootingRun() = default;

    CStoredSettings m_stored;
    CShootingOverrides m_overrides;
    CCliRunOptions m_run;
    std::optional<CCliShootingSetup> m_setup;
    std::optional<CCliInterrupt> m_interrupt;
    std::unique_ptr<CCliShooter> m_pShooter;
    // Last: the hooks still running are waited for before the rest goes.
    std::unique_ptr<CCliPictureHook> m_pHook;
};
