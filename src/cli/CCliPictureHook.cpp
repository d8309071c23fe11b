/*
 * Runs the hook command for each picture on a thread of its own and brings failures back through a
 * shared, locked list of texts. A failing thread adds its text and posts a job to the terminal's
 * window that prints the list; the destructor joins the threads and prints what no job has printed
 * yet.
 */
#include "cli/CCliPictureHook.h"

#include "platform/RunHook.h"

CCliPictureHook::CCliPictureHook(std::vector<std::string> words, std::chrono::milliseconds limit,
                                 CCliShootingView& terminal)
    : m_words(std::move(words)), m_limit(limit), m_terminal(terminal) {}

CCliPictureHook::~CCliPictureHook() {
    for (std::thread& thread : m_threads) thread.join();
    m_reports->PrintOn(m_terminal);
}

void CCliPictureHook::Run(const std::string& hostPath) {
    // The posted jobs share ownership of the list, so one that is pumped after this object is gone
    // still finds it, empty by then.
    std::shared_ptr<CReports> reports = m_reports;
    psCQueuedWindowHandle& window = m_terminal.Window();
    CCliShootingView& terminal = m_terminal;
    m_threads.emplace_back(
        [words = m_words, limit = m_limit, hostPath, reports, &window, &terminal] {
            const platform::CHookResult result = platform::RunHook(words, {hostPath}, {}, limit);
            const std::string failure = platform::DescribeHookResult(words.front(), result, limit);
            if (failure.empty()) return;
            reports->Add("warning: " + failure + " (for " + hostPath + "); the picture is saved");
            // Said on the command's own thread, between its other lines.
            window.Post([reports, &terminal] { reports->PrintOn(terminal); });
        });
}

void CCliPictureHook::CReports::Add(std::string text) {
    const std::lock_guard<std::mutex> lock(mutex);
    texts.push_back(std::move(text));
}

void CCliPictureHook::CReports::PrintOn(CCliShootingView& terminal) {
    std::vector<std::string> pending;
    {
        // Taking the texts out under the lock keeps any from being printed twice, and printing
        // after it never holds up a hook's thread.
        const std::lock_guard<std::mutex> lock(mutex);
        pending.swap(texts);
    }
    for (const std::string& text : pending) terminal.PrintError(text);
}
