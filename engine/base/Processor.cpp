/*
 * Asks the processor once for AVX2 support; builds for other targets answer false.
 */
#include "engine/base/Processor.h"

namespace engine {

bool processorHasAvx2() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace engine
