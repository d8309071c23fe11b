// A document opener for tests: records every host path it is asked to open
// and answers with `succeed`.
#pragma once

#include <string>
#include <vector>

#include "app/CHelp.h"

struct CRecordingOpener : IDocumentOpener {
    bool Open(const std::string& hostPath) override {
        opened.push_back(hostPath);
        return succeed;
    }
    std::vector<std::string> opened;
    bool succeed = true;
};
