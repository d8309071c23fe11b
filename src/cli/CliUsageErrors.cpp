#include "cli/CliUsageErrors.h"

#include <algorithm>
#include <numeric>

#include "cli/CCliCommand.h"
#include "cli/CliExitCodes.h"

namespace {

// The edits (insert, delete, change, swap of two neighbours) that turn one
// word into the other.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string WithoutDashes(const std::string& word) {
    const size_t start = word.find_first_not_of('-');
    const size_t end = word.find('=');
    if (start == std::string::npos) return "";
    return word.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// gphoto2's options for what a command here does, for its users.
struct CGphoto2Option {
    const char* pszOption;
    const char* pszCommand;
};
const CGphoto2Option kGphoto2Options[] = {
    {"auto-detect", "cameras"},
    {"list-files", "card list"},
    {"get-all-files", "card get --all"},
    {"get-file", "card get"},
    {"capture-image-and-download", "capture"},
    {"capture-image", "capture --keep"},
    {"capture-preview", "capture --preview"},
    {"list-config", "settings show"},
    {"set-config", "settings set"},
};

std::string Gphoto2Equivalent(const std::string& option) {
    for (const CGphoto2Option& known : kGphoto2Options)
        if (option == known.pszOption) return known.pszCommand;
    return "";
}

// The command whose parser holds the error: the last one named on the line.
CLI::App* CommandOf(CLI::App& app) {
    CLI::App* command = &app;
    for (;;) {
        const std::vector<CLI::App*> named = command->get_subcommands();
        if (named.empty()) return command;
        command = named.back();
    }
}

// "shotlinker-cli camera set", for the help hint.
std::string CommandLine(const CLI::App* command) {
    std::string line;
    for (; command && command->get_parent(); command = command->get_parent())
        line = command->get_name() + (line.empty() ? "" : " ") + line;
    return kCliProgram + std::string(line.empty() ? "" : " ") + line;
}

std::vector<std::string> SubcommandNames(CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::App* sub : command.get_subcommands([](CLI::App*) { return true; }))
        names.push_back(sub->get_name());
    return names;
}

// The long options a command takes, its parents' too (they fall through).
std::vector<std::string> OptionNames(CLI::App* command) {
    std::vector<std::string> names;
    for (; command; command = command->get_parent())
        for (const CLI::Option* option : command->get_options())
            for (const std::string& name : option->get_lnames()) names.push_back(name);
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    return std::accumulate(names.begin(), names.end(), std::string(),
                           [](const std::string& all, const std::string& name) {
                               return all.empty() ? name : all + ", " + name;
                           });
}

// The first word that names neither a command nor an option of the program
// itself: what the user meant as the command.
std::string FirstUnknownWord(CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.size() > 1 && word[0] == '-') {
            const bool shortFlags =
                word[1] != '-' && word.find_first_not_of("qvh", 1) == std::string::npos;
            if (!shortFlags && !app.get_option_no_throw(word)) return word;
            continue;
        }
        return word;
    }
    return "";
}

// What the user typed that the program does not know, with the nearest
// name it does know; "" when the error is of another kind.
std::string UnknownWordText(CLI::App& app, CLI::App* command, int argc, char** argv,
                            const CLI::ParseError& error) {
    std::string word;
    const std::vector<std::string> commands = SubcommandNames(*command);
    // A command that needs one of its own (station, card) and was given
    // none it knows: what was given instead is the one meant.
    const bool commandMissing = !commands.empty() &&
                                dynamic_cast<const CLI::RequiredError*>(&error) &&
                                command->get_subcommands().empty();
    if (command == &app) {
        word = FirstUnknownWord(app, argc, argv);
    } else if (dynamic_cast<const CLI::ExtrasError*>(&error) || commandMissing) {
        // What a command does not take falls through to the program's own
        // parser, which holds all of it.
        const std::vector<std::string> extras = app.remaining(true);
        if (!extras.empty()) word = extras.front();
    }
    // Nothing unknown, but no command where one is needed.
    if (word.empty() && commandMissing) return "a command is needed: " + Joined(commands);
    if (word.empty()) return "";
    const bool option = word[0] == '-';
    if (!option && commands.empty()) return "unexpected argument '" + word + "'";
    std::string text = std::string(option ? "unknown option '" : "unknown command '") + word + "'";
    std::string nearest;
    if (option && command == &app) nearest = Gphoto2Equivalent(WithoutDashes(word));
    if (option && nearest.empty()) {
        nearest = NearestName(WithoutDashes(word), OptionNames(command));
        if (!nearest.empty()) nearest = "--" + nearest;
    }
    if (nearest.empty()) nearest = NearestName(WithoutDashes(word), commands);
    if (!nearest.empty()) return text + "; did you mean '" + nearest + "'?";
    if (!commands.empty()) text += "; commands: " + Joined(commands);
    return text;
}

}  // namespace

std::string NearestName(const std::string& word, const std::vector<std::string>& names) {
    if (word.empty()) return "";
    std::string nearest;
    size_t best = std::max<size_t>(2, word.size() / 3) + 1;
    for (const std::string& name : names) {
        if (name.size() > word.size() && name.compare(0, word.size(), word) == 0 &&
            word.size() >= 2)
            return name;
        const size_t distance = EditDistance(word, name);
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

int ReportUsageError(CLI::App& app, const CLI::ParseError& error, int argc, char** argv,
                     std::ostream& out, std::ostream& err) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
        return app.exit(error, out, err);
    CLI::App* command = CommandOf(app);
    std::string text = UnknownWordText(app, command, argc, argv, error);
    if (text.empty()) text = error.what();
    err << kCliProgram << ": " << text << " (see '" << CommandLine(command) << " --help')"
        << std::endl;
    return cliExit::kUsage;
}
