#include "gpcam/CGpCLocale.h"

namespace gpcam {

locale_t CLocaleObject() {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

CGpCLocale::CGpCLocale()
    : m_cLocale(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))), m_previous(nullptr) {
    // Without a locale object the thread keeps its own; labels may then be
    // translated and fail to match, which the mapping reports as not applied.
    if (m_cLocale != nullptr) m_previous = uselocale(m_cLocale);
}

CGpCLocale::~CGpCLocale() {
    if (m_cLocale == nullptr) return;
    uselocale(m_previous);
    freelocale(m_cLocale);
}

}  // namespace gpcam
