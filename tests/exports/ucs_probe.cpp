// Finds the ten exported functions in the program it is loaded into, calls
// each with null arguments and prints "<name>=<result>" per line, then ends
// the process before the program's own start-up runs.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

using Fn2 = long (*)(void*, void*);
using Fn1 = long (*)(void*);

template <typename Fn, typename... Args>
void Call(const char* name, Args... args) {
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (symbol == nullptr) {
        std::printf("%s=missing\n", name);
        return;
    }
    std::printf("%s=%ld\n", name, reinterpret_cast<Fn>(symbol)(args...));
}

__attribute__((constructor)) void Probe() {
    Call<Fn1>("UCSInitialize", nullptr);
    Call<Fn1>("UCSTerminate", nullptr);
    Call<long (*)(void*, const void*, const void*, uint32_t, void**)>(
        "UCSCreateColorMatchingXform", nullptr, nullptr, nullptr, 0u, nullptr);
    Call<long (*)(void*, const void*, uint32_t, uint32_t, void**)>("UCSCreateXform", nullptr,
                                                                   nullptr, 0u, 0u, nullptr);
    Call<long (*)(void*, void*, const void*, void*)>("UCSMatchPixmap", nullptr, nullptr, nullptr,
                                                     nullptr);
    Call<Fn2>("UCSDisposeXform", nullptr, nullptr);
    Call<long (*)(void*, char*, uint32_t)>("UCSGetSysProfilePath", nullptr, nullptr, 0u);
    Call<long (*)(void*, uint32_t, void**)>("UCSGetProfileEnumerator", nullptr, 0u, nullptr);
    Call<long (*)(void*, void*, void*, uint32_t)>("UCSGetProfileSpecificDescriptor", nullptr,
                                                  nullptr, nullptr, 0u);
    Call<Fn2>("UCSDisposeProfileEnumerator", nullptr, nullptr);
    std::fflush(stdout);
    _exit(0);
}

}  // namespace
