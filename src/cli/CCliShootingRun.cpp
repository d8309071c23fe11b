/*
 * Builds what a shooting command needs, step by step, each from what the steps before it made: the
 * prepared options feed the setup, and the setup's terminal and backend serve the shooter and the
 * hook. A refusal on the way gives a null pointer, and connecting is left to a separate call.
 */
#include "cli/CCliShootingRun.h"

#include "cli/CliExitCodes.h"
#include "platform/RunHook.h"

// The exit code stands at kUsage until the last step, so both early returns report a usage error.
std::unique_ptr<CCliShootingRun> CCliShootingRun::Start(const CShootingOptions& options,
                                                        const CCliRunOptions& run,
                                                        CCliStreams& streams, bool json,
                                                        int* exitCode) {
    *exitCode = cliExit::kUsage;
    std::unique_ptr<CCliShootingRun> shooting(new CCliShootingRun());
    shooting->m_run = run;
    if (!PrepareShooting(options, shooting->m_run, streams, shooting->m_stored,
                         shooting->m_overrides))
        return nullptr;
    shooting->m_setup.emplace(shooting->m_run, streams, json);
    if (!shooting->m_setup->realCamera.Ready()) return nullptr;
    shooting->m_interrupt.emplace();
    CCliShootingView& terminal = shooting->Terminal();
    shooting->m_pShooter =
        std::make_unique<CCliShooter>(terminal, shooting->m_stored, shooting->m_overrides);
    ChooseBackendBeforeConnecting(*shooting->m_pShooter, terminal, shooting->Backend());
    std::vector<std::string> words;
    std::string error;
    if (platform::SplitHookCommand(shooting->m_run.strHook, &words, &error)) {
        shooting->m_pHook = std::make_unique<CCliPictureHook>(
            words, std::chrono::seconds(shooting->m_run.nHookSeconds), terminal);
        terminal.SetPictureHook(
            [hook = shooting->m_pHook.get()](const std::string& file) { hook->Run(file); });
    }
    *exitCode = cliExit::kSuccess;
    return shooting;
}

CCliShootingRun::~CCliShootingRun() {
    // Without m_setup there is no terminal. The callback holds a plain pointer to the hook, so it
    // is taken off before m_pHook is destroyed.
    if (m_setup) Terminal().SetPictureHook({});
}

bool CCliShootingRun::Connect() {
    return ConnectForShooting(*m_pShooter, Terminal(), m_setup->realCamera.Port());
}
