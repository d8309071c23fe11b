// Everything a stream prints, made safe for a terminal (TerminalText) on
// its way: installed over std::cerr, and over std::cout unless the command
// prints JSON, so that no text of outside origin reaches the terminal as a
// command, whichever message carries it. Whole lines are converted as they
// end; a flush converts what there is, holding back only a UTF-8 character
// not yet complete.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

class CTerminalSafeBuffer : public std::streambuf {
public:
    // Puts itself between `stream` and its buffer until it goes.
    explicit CTerminalSafeBuffer(std::ostream& stream);
    ~CTerminalSafeBuffer() override;
    CTerminalSafeBuffer(const CTerminalSafeBuffer&) = delete;
    CTerminalSafeBuffer& operator=(const CTerminalSafeBuffer&) = delete;

    // Writes a control character of the program's own (the live line's
    // carriage return) past the conversion, after what came before it.
    void PutControl(char control);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    // Converts and passes on the pending text up to `end`.
    void Pass(size_t end);

    std::ostream& m_stream;
    std::streambuf* m_pTarget;
    std::string m_strPending;
};

// `control` written to `out`: past the conversion when `out` has a
// CTerminalSafeBuffer, as it is otherwise.
void PutTerminalControl(std::ostream& out, char control);
