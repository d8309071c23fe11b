/*
 * Stops at the first text it cannot find, since ASSERT_NE returns from this function but not from
 * the calling test.
 */
#include "ExpectInOrder.h"

#include <gtest/gtest.h>

void ExpectInOrder(const std::string& output, const std::vector<std::string>& texts) {
    size_t from = 0;
    for (const std::string& text : texts) {
        const size_t at = output.find(text, from);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << text << "\nin:\n"
                                         << output;
        // Searching resumes behind the match, so a text listed twice must occur twice.
        from = at + text.size();
    }
}
