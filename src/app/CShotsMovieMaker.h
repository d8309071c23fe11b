// Makes a movie of pictures the Shots window chose, by running the command
// line's `movie` beside the window program as a child process: the window
// never loads the encoders, stays responsive while the movie is made, and
// Stop ends the child with SIGTERM, on which it removes its temporary file,
// so nothing partial is left.
#pragma once

#include <QObject>
#include <QProcess>
#include <functional>
#include <string>
#include <vector>

class CShotsMovieMaker : public QObject {
public:
    // Told when the child ends: whether the movie was written, and the
    // command's own words (its result line, or its error).
    using FinishedFn = std::function<void(bool written, const std::string& text)>;

    explicit CShotsMovieMaker(FinishedFn finished, QObject* parent = nullptr);
    ~CShotsMovieMaker() override;

    // `pictures` in the movie's order; `output` a .mp4 or .webm the user
    // agreed to replace if it exists. False when one is being made already
    // or the command cannot be started (`finished` is told why).
    bool Start(const std::vector<std::string>& pictures, const std::string& output);
    void Stop();
    bool Making() const { return m_process.state() != QProcess::NotRunning; }

    // The command line program beside this one.
    static std::string CommandLineProgram();

private:
    void OnFinished(int exitCode, QProcess::ExitStatus status);

    FinishedFn m_finished;
    QProcess m_process;
    bool m_bStopped = false;
};
