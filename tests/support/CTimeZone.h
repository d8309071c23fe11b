// A time zone for a test's life (TZ set and tzset called), so local times
// are known; the one before comes back when the object goes.
#pragma once

#include <string>

class CTimeZone {
public:
    explicit CTimeZone(const char* tz);
    ~CTimeZone();
    CTimeZone(const CTimeZone&) = delete;
    CTimeZone& operator=(const CTimeZone&) = delete;

private:
    std::string m_strOld;
    bool m_bHadOld = false;
};
