// A fresh folder under the temporary folder ($TMPDIR or /tmp) for one test,
// removed with everything in it when the object goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTempFolder {
public:
    CTempFolder();  // throws std::runtime_error when no folder can be made
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // Host path of the folder, without a final slash.
    const std::string& Path() const { return m_strPath; }
    // Host path of `name` inside the folder.
    std::string operator/(const std::string& name) const { return m_strPath + "/" + name; }
    // Writes `bytes` to `name` inside the folder; returns its host path.
    // Throws std::runtime_error when the file cannot be written.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

    // A host file read whole; empty when it cannot be read.
    static std::string ReadFile(const std::string& hostPath);
    static bool FileExists(const std::string& hostPath);

private:
    std::string m_strPath;
};
