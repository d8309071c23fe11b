/*
 * Declares one text option for each name in ShootingSettingNames and later turns the options given
 * into overrides. The values and options vectors run parallel to that list, so index i means the
 * same setting in the constructor and in Resolve.
 */
#include "cli/ShootingOptions.h"

#include <string>
#include <vector>

#include "controller/ShootingSettingTexts.h"

struct CShootingOptionTexts {
    std::vector<std::string> values;
    std::vector<CLI::Option*> options;
};

CShootingOptions::CShootingOptions(CLI::App& command)
    : m_texts(std::make_unique<CShootingOptionTexts>()) {
    const std::vector<std::string>& names = ShootingSettingNames();
    // All strings must exist before the loop: add_option keeps a reference to its string, and
    // growing the vector later would move them.
    m_texts->values.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        m_texts->options.push_back(
            command.add_option("--" + names[i], m_texts->values[i], ShootingSettingHelp(names[i]))
                ->group("Shooting settings (default: the stored settings of ShotLinker)"));
}

// Defined here because unique_ptr needs the complete CShootingOptionTexts to delete it.
CShootingOptions::~CShootingOptions() = default;

bool CShootingOptions::Resolve(int storedMode, CShootingOverrides& overrides, std::string& error,
                               std::string& note) const {
    overrides = CShootingOverrides{};
    note.clear();
    const std::vector<std::string>& names = ShootingSettingNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (m_texts->options[i]->count() == 0) continue;
        if (!ParseShootingSetting(names[i], m_texts->values[i], overrides, error)) {
            // "unknown value 'X'; ..." becomes "unknown --tv value 'X'; ...".
            error = "unknown --" + names[i] + error.substr(std::string("unknown").size());
            return false;
        }
    }
    // Runs after the loop, so the mode is checked against all overrides, whatever the order of the
    // names.
    return ResolveModeUse(storedMode, "--", overrides, error, note);
}
