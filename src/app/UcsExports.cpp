// The colour-matching entry points the executable exports for the camera
// maker's imaging libraries, which look them up in the program that loaded
// them. ShotLinker does no colour matching: each accepts its arguments,
// touches none of them and reports success, so a caller carries on with its
// pictures unmatched.
//
// They must reach the program's dynamic symbol table: the program links with
// ENABLE_EXPORTS, and this file is part of the program itself rather than
// of a library a linker may leave out.
#include <cstdint>

#define SHOTLINKER_UCS_EXPORT extern "C" __attribute__((visibility("default"), used))

SHOTLINKER_UCS_EXPORT long UCSInitialize(void*) {
    return 0;
}

SHOTLINKER_UCS_EXPORT long UCSTerminate(void*) {
    return 0;
}

SHOTLINKER_UCS_EXPORT long UCSCreateColorMatchingXform(void*, const void*, const void*, uint32_t,
                                                       void**) {
    return 0;
}

SHOTLINKER_UCS_EXPORT long UCSCreateXform(void*, const void*, uint32_t, uint32_t, void**) {
    return 0;
}

SHOTLINKER_UCS_EXPORT long UCSMatchPixmap(void*, void*, const void*, void*) {
    return 0;
}

SHOTLINKER_UCS_EXPORT long UCSDisposeXform(void*, void*) {
    return 0;
}

SHOTLINKER_UCS_EXPORT long UCSGetSysProfilePath(void*, char*, uint32_t) {
    return 0;
}

SHOTLINKER_UCS_EXPORT long UCSGetProfileEnumerator(void*, uint32_t, void**) {
    return 0;
}

SHOTLINKER_UCS_EXPORT long UCSGetProfileSpecificDescriptor(void*, void*, void*, uint32_t) {
    return 0;
}

SHOTLINKER_UCS_EXPORT long UCSDisposeProfileEnumerator(void*, void*) {
    return 0;
}
