// The shooting options shared by capture and timelapse: declared on the
// parser as texts, checked against the items of the main window's lists
// once the command line has been parsed.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "controller/CShootingOverrides.h"

// The option texts as given; the parser fills them.
struct CShootingOptionTexts;

class CShootingOptions {
public:
    // Declares --mode, --tv, --av, --iso, --size-quality, --white-balance,
    // --ev, --flash-ev, --flash, --macro and --zoom on `command`.
    explicit CShootingOptions(CLI::App& command);
    ~CShootingOptions();

    // The overrides, or false with `error` naming the option, the value and
    // the values it accepts. `storedMode` is the stored exposure mode: a
    // --tv or --av without --mode picks the mode that uses it (a note says
    // so); with a --mode that does not use it, it is refused.
    bool Resolve(int storedMode, CShootingOverrides& overrides, std::string& error,
                 std::string& note) const;

private:
    std::unique_ptr<CShootingOptionTexts> m_texts;
};
