// Runs the current thread in the "C" locale while it lives. libgphoto2
// translates the labels of its configuration choices through gettext, which
// follows the thread's locale; in "C" the labels stay the untranslated ones
// the settings mapping matches against, whatever language the desktop uses.
#pragma once

#include <locale.h>

namespace gpcam {

// The "C" locale as an object, for the C library's _l functions (strtod_l):
// numbers read with a point whatever locale the calling thread is in.
// Made once; nullptr when it cannot be made.
locale_t CLocaleObject();

class CGpCLocale {
public:
    CGpCLocale();
    ~CGpCLocale();
    CGpCLocale(const CGpCLocale&) = delete;
    CGpCLocale& operator=(const CGpCLocale&) = delete;

private:
    locale_t m_cLocale;
    locale_t m_previous;
};

}  // namespace gpcam
