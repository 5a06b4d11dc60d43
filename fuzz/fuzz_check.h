#pragma once

#include <cstdlib>
#include <iostream>

namespace vantrel {

// A broken property ends the run at once, so libFuzzer keeps the input that broke it. Not an
// assert: the fuzz build is optimised and defines NDEBUG.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::cout << "property broken: " << property << std::endl;
        std::abort();
    }
}

}  // namespace vantrel
