#pragma once
// While one lives, LeakSanitizer does not track allocations: for code that calls into a
// library keeping allocations until the process ends (Mesa's software driver, fontconfig's
// caches). Our own code is leak-checked by the tests that need no such library.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testsupport {

struct LibraryLeaksIgnored {
    LibraryLeaksIgnored() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~LibraryLeaksIgnored() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    LibraryLeaksIgnored(const LibraryLeaksIgnored&) = delete;
    LibraryLeaksIgnored& operator=(const LibraryLeaksIgnored&) = delete;
};

}  // namespace testsupport
