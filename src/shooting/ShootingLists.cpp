/*
 * Scans the items in order, so the first of two equal texts would win.
 */
#include "shooting/ShootingLists.h"

#include "shooting/CShootingControls.h"

int IndexOfItem(std::span<const std::string_view> items, std::string_view text) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return kNoSelection;
}
