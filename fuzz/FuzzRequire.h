#pragma once
// Invariant checks for the fuzz targets. A broken invariant aborts, so that
// libFuzzer keeps the input and the corpus replay test fails; assert() would
// vanish in the optimised builds that fuzzing uses.

#include <cstdio>
#include <cstdlib>

#define ZORVIK_FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                                  \
        if (!(condition)) {                                                                               \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition);       \
            std::abort();                                                                                 \
        }                                                                                                 \
    } while (false)
