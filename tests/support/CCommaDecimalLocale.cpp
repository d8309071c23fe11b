/*
 * Switches the numeric locale by trying installed names first and a locale generated with
 * localedef last. A try counts when printf really writes 0,5, not merely when setlocale accepts
 * the name. The constructor notes the old locale before its first try and goes back to it if
 * nothing works; the destructor puts it back in any case.
 */
#include "support/CCommaDecimalLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* const kInstalledNames[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE",      "de_DE@euro",
                                       "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"};
const char* const kGeneratedName = "de_DE.UTF-8";

bool WritesDecimalComma() {
    char text[8];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    return std::strcmp(text, "0,5") == 0;
}

// A name that is accepted but writes a point stays selected, so the caller has to put the old
// locale back.
bool Select(const char* name) {
    return std::setlocale(LC_NUMERIC, name) != nullptr && WritesDecimalComma();
}

// A folder of generated locales, removed when the process ends.
class CGeneratedLocales {
public:
    CGeneratedLocales() {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/shotlinker-locales-XXXXXX";
        // mkdtemp writes the final name over the X's in the string's own buffer.
        if (!mkdtemp(folder.data())) {
            m_strWhy = "no temporary folder for a generated locale";
            return;
        }
        m_strFolder = folder;
        // localedef says "1" for mere warnings about the sources; what counts
        // is whether the compiled locale is there afterwards.
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + folder + "/" + kGeneratedName + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        std::error_code error;
        if (!std::filesystem::exists(folder + "/" + kGeneratedName + "/LC_NUMERIC", error)) {
            m_strWhy = "no comma locale is installed and localedef could not make one (status " +
                       std::to_string(status) +
                       "; the locale sources come with Debian's \"locales\" package)";
            return;
        }
        m_bMade = true;
    }
    ~CGeneratedLocales() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        if (!m_strFolder.empty()) std::filesystem::remove_all(m_strFolder, error);
    }

    bool Made() const { return m_bMade; }
    const std::string& Folder() const { return m_strFolder; }
    const std::string& Why() const { return m_strWhy; }

private:
    std::string m_strFolder;
    std::string m_strWhy;
    bool m_bMade = false;
};

const CGeneratedLocales& Generated() {
    // Built at the first call that needs it; a failure is kept as well, so localedef is not run
    // again for later objects.
    static const CGeneratedLocales generated;
    return generated;
}

}  // namespace

CCommaDecimalLocale::CCommaDecimalLocale() {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text this points to.
    m_strPrevious = previous ? previous : "C";
    for (const char* name : kInstalledNames)
        if (Select(name)) {
            m_bActive = true;
            return;
        }
    const CGeneratedLocales& generated = Generated();
    if (generated.Made()) {
        // LOCPATH stays set, so a later object finds the generated locale under the first
        // installed name.
        setenv("LOCPATH", generated.Folder().c_str(), 1);
        m_bActive = Select(kGeneratedName);
        if (!m_bActive) m_strWhy = "the generated locale does not write a decimal comma";
    } else {
        m_strWhy = generated.Why();
    }
    if (!m_bActive) std::setlocale(LC_NUMERIC, m_strPrevious.c_str());
}

CCommaDecimalLocale::~CCommaDecimalLocale() {
    std::setlocale(LC_NUMERIC, m_strPrevious.c_str());
}
