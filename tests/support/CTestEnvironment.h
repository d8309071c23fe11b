// A private world for one test: its own home folder (drive C:), config
// folder, user hive, and the installed machine hive; the simulated camera
// selected with zero delays. Everything is put back and removed afterwards.
#pragma once

#include <memory>
#include <string>

#include "platform/Registry.h"

class CTestEnvironment {
public:
    CTestEnvironment();
    ~CTestEnvironment();
    CTestEnvironment(const CTestEnvironment&) = delete;
    CTestEnvironment& operator=(const CTestEnvironment&) = delete;

    const std::string& Root() const { return m_strRoot; }
    const std::string& Home() const { return m_strHome; }
    // Maps a further drive letter onto a host folder.
    void MapDrive(char letter, const std::string& hostFolder);

    // The host path of a file, read whole; empty when it cannot be read.
    static std::string ReadFile(const std::string& hostPath);
    static bool FileExists(const std::string& hostPath);

private:
    std::string m_strRoot;
    std::string m_strHome;
    std::string m_strOldHome;
    std::string m_strOldConfig;
    std::unique_ptr<platform::CScopedRegistry> m_pRegistry;
};
