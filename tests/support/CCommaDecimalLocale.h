// Puts the C library's numeric locale on one that writes a decimal comma
// (German), as the window's toolkit does at start for such a user, and back
// to the one before when the object goes. When the system has no such
// locale installed, one is generated from the system's locale sources into
// a private folder (LOCPATH) once per process; only when that cannot be done
// either is the locale left alone, and Active() says so.
#pragma once

#include <string>

class CCommaDecimalLocale {
public:
    CCommaDecimalLocale();
    ~CCommaDecimalLocale();
    CCommaDecimalLocale(const CCommaDecimalLocale&) = delete;
    CCommaDecimalLocale& operator=(const CCommaDecimalLocale&) = delete;

    // True while printf writes 0.5 as "0,5".
    bool Active() const { return m_bActive; }
    // Why no comma locale could be had, for a skipped test.
    const std::string& Why() const { return m_strWhy; }

private:
    std::string m_strPrevious;
    bool m_bActive = false;
    std::string m_strWhy;
};
