#pragma once
#include <objbase.h>

namespace qc::win32 {

// COM on the calling thread for as long as the object lives. ole32 loads
// with the first scope, not with the program: few runs ever need it.
class ComScope {
public:
    ComScope() {
        ole32_ = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        const auto initialise = reinterpret_cast<decltype(&CoInitializeEx)>(function("CoInitializeEx"));
        uninitialise_ = reinterpret_cast<decltype(&CoUninitialize)>(function("CoUninitialize"));
        initialised_ = initialise && uninitialise_ && SUCCEEDED(initialise(nullptr, COINIT_APARTMENTTHREADED));
    }
    ~ComScope() {
        if (initialised_) uninitialise_();
        if (ole32_) FreeLibrary(ole32_);
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    void* function(const char* name) const {
        return ole32_ ? reinterpret_cast<void*>(GetProcAddress(ole32_, name)) : nullptr;
    }

    HMODULE ole32_ = nullptr;
    decltype(&CoUninitialize) uninitialise_ = nullptr;
    bool initialised_ = false;
};

}  // namespace qc::win32
