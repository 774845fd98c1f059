#pragma once
// Whether a stream shows on a terminal, where a person watches a long run.

#include <cstdio>

[[nodiscard]] bool IsTerminal(std::FILE* stream);
