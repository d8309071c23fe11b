/*
 * Runs the command line program as a child process, one movie at a time, and turns its end into a
 * flag and one line of text for the callback. Start launches it and Stop asks it to end; the
 * result arrives later through OnFinished, which uses m_bStopped to recognise a stopped run.
 */
#include "app/CShotsMovieMaker.h"

#include "platform/ProgramPaths.h"

namespace {

// The last line the command wrote: its result or its error.
std::string LastLine(const QByteArray& output) {
    // Trimming first drops the final newline, which would otherwise make the last line empty.
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return lines.isEmpty() ? std::string() : lines.back().trimmed().toStdString();
}

}  // namespace

CShotsMovieMaker::CShotsMovieMaker(FinishedFn finished, QObject* parent)
    : QObject(parent), m_finished(std::move(finished)) {
    connect(&m_process, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { OnFinished(code, status); });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess sends no finished signal when the start fails, so that case is told here. A
        // crash does send one, and telling it here too would report it twice.
        if (error == QProcess::FailedToStart && m_finished)
            m_finished(false, "The movie cannot be made: " + m_process.errorString().toStdString());
    });
}

CShotsMovieMaker::~CShotsMovieMaker() {
    // A window closed while a movie is made stops it, and it leaves nothing.
    if (Making()) {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
}

std::string CShotsMovieMaker::CommandLineProgram() {
    return platform::ExecutableFolder() + "/shotlinker-cli";
}

bool CShotsMovieMaker::Start(const std::vector<std::string>& pictures, const std::string& output) {
    if (Making()) return false;
    // Otherwise the movie after a stopped one would be reported as stopped too.
    m_bStopped = false;
    QStringList arguments = {QStringLiteral("-q"), QStringLiteral("movie")};
    for (const std::string& picture : pictures) arguments << QString::fromStdString(picture);
    arguments << QStringLiteral("-o") << QString::fromStdString(output)
              << QStringLiteral("--force");
    // OnFinished takes the result from standard output and the error from standard error, so the
    // two must not be merged.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QString::fromStdString(CommandLineProgram()), arguments);
    // Blocks for up to five seconds, so that the caller learns at once whether the program runs.
    return m_process.waitForStarted(5000);
}

void CShotsMovieMaker::Stop() {
    if (!Making()) return;
    m_bStopped = true;
    // Returns without waiting: Making() stays true until the child has ended.
    m_process.terminate();
}

void CShotsMovieMaker::OnFinished(int exitCode, QProcess::ExitStatus status) {
    const bool written = status == QProcess::NormalExit && exitCode == 0;
    std::string text =
        LastLine(written ? m_process.readAllStandardOutput() : m_process.readAllStandardError());
    if (m_bStopped) text = "Stopped: no movie was written.";
    const std::string prefix = "shotlinker-cli: ";
    // Removes the program's name only at the start of the text: "shotlinker-cli: disk full"
    // becomes "disk full".
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    // A child that was killed may have written no error at all.
    if (!written && text.empty()) text = "The movie could not be made.";
    if (m_finished) m_finished(written, text);
}
