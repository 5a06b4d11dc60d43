#pragma once

#include <cstddef>

namespace vantrel {

// Bytes of physical memory in this machine (0 when the system does not say).
std::size_t physical_memory_bytes();

}  // namespace vantrel
