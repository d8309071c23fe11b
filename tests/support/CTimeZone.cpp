/*
 * Swaps the process's TZ variable, copying the old value first because setenv may invalidate
 * getenv's pointer.
 */
#include "support/CTimeZone.h"

#include <cstdlib>
#include <ctime>

CTimeZone::CTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) m_strOld = old, m_bHadOld = true;
    setenv("TZ", tz, 1);
    tzset();
}

CTimeZone::~CTimeZone() {
    if (m_bHadOld)
        setenv("TZ", m_strOld.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
