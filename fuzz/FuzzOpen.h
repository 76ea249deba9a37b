#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

enum class Outcome { Opened, Refused };

// Sets up the application object, a scratch file and the device. Call once.
void initialise(int* argc, char*** argv);
// Opens data as a file; aborts when the device breaks its own contract.
Outcome runOne(const uint8_t* data, size_t size);

} // namespace fuzz
