/*
 * Sets up a shooting session in a fixed order: options, setup, Ctrl-C counting, shooter, backend
 * choice and picture hook. Start hands the finished session to its caller, or null when the
 * options are refused or the real camera's setup is not ready; Connect is a later call that needs
 * the shooter and the setup made here.
 */
#include "cli/CCliShootingSession.h"

#include "cli/CliExitCodes.h"
#include "platform/RunHook.h"

std::unique_ptr<CCliShootingSession> CCliShootingSession::Start(const CShootingOptions& options,
                                                                const CCliRunOptions& run,
                                                                CCliStreams& streams, bool json,
                                                                int* exitCode) {
    *exitCode = cliExit::kUsage;
    std::unique_ptr<CCliShootingSession> session(new CCliShootingSession());
    session->m_run = run;
    // The later steps read the session's own copy of the run options, the one prepared here, and
    // not `run`.
    if (!PrepareShooting(options, session->m_run, streams, session->m_stored, session->m_overrides))
        return nullptr;
    session->m_setup.emplace(session->m_run, streams, json);
    if (!session->m_setup->realCamera.Ready()) return nullptr;
    session->m_interrupt.emplace();
    CCliShootingView& terminal = session->Terminal();
    session->m_pShooter =
        std::make_unique<CCliShooter>(terminal, session->m_stored, session->m_overrides);
    ChooseBackendBeforeConnecting(*session->m_pShooter, terminal, session->Backend());
    std::vector<std::string> words;
    std::string error;
    if (platform::SplitHookCommand(session->m_run.strHook, &words, &error)) {
        session->m_pHook = std::make_unique<CCliPictureHook>(
            words, std::chrono::seconds(session->m_run.nHookSeconds), terminal);
        // The terminal gets a plain pointer while the session owns the hook, so the destructor has
        // to take this callback off.
        terminal.SetPictureHook(
            [hook = session->m_pHook.get()](const std::string& file) { hook->Run(file); });
    }
    *exitCode = cliExit::kSuccess;
    return session;
}

CCliShootingSession::~CCliShootingSession() {
    // A session given up while its options were prepared has no setup, and so no terminal to
    // reach.
    if (m_setup) Terminal().SetPictureHook({});
}

bool CCliShootingSession::Connect() {
    return ConnectForShooting(*m_pShooter, Terminal(), m_setup->realCamera.Port());
}
