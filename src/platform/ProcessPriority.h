#pragma once
#include <cstdint>

// "Priority" 0-3: real-time, high, normal, idle. Failure (no permission to
// raise the priority) is silent; an index out of range leaves it alone.
void ApplyProcessPriority(std::uint32_t priority);
