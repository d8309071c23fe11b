// A folder picker for tests: answers with the host path it was given, or
// cancels when it has none.
#pragma once

#include <optional>
#include <string>

#include "app/IPathPicker.h"

class CScriptedPathPicker : public IPathPicker {
public:
    bool PickFolder(QWidget* /*owner*/, const QString& title, std::string* hostPath) override {
        m_strLastTitle = title.toStdString();
        ++m_nCalls;
        if (!m_answer) return false;
        *hostPath = *m_answer;
        return true;
    }

    bool PickFile(QWidget* owner, const QString& title, const std::string& /*folder*/,
                  const QString& /*filter*/, std::string* hostPath) override {
        return PickFolder(owner, title, hostPath);
    }

    std::optional<std::string> m_answer;
    std::string m_strLastTitle;
    int m_nCalls = 0;
};
