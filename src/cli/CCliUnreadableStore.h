// What a shooting command throws when stored values exist that it could not
// read (another program held the user hive past the waits): shooting with
// the defaults instead would take pictures with settings nobody chose.
// main says it on stderr and the command ends with 1.
#pragma once

#include <stdexcept>
#include <string>

class CCliUnreadableStore : public std::runtime_error {
public:
    // `what`: "settings", "simulated camera's configuration" ...
    explicit CCliUnreadableStore(const std::string& what)
        : std::runtime_error("the stored " + what +
                             " could not be read (another program holds the settings file); "
                             "nothing was shot, try again when it is done") {}
};
