#pragma once

// ZEMU_SSE2 is 1 where the sixteen-byte paths are compiled: the processor
// has SSE2 and the build has not turned them off (ZEMU_SIMD=OFF defines
// ZEMU_NO_SIMD, so that the plain loops beside them are built and tested
// on their own). Every such path checks this one switch.
#if defined(__SSE2__) && !defined(ZEMU_NO_SIMD)
#define ZEMU_SSE2 1
#include <emmintrin.h>
#else
#define ZEMU_SSE2 0
#endif
