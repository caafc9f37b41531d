#include "haar/WorkMemory.h"

namespace haar {

WorkMemory::WorkMemory(std::size_t bytes) : bytes_(new std::uint8_t[bytes]()), size_(bytes) {}

void WorkMemory::dispose() {
    bytes_.reset();
    size_ = 0;
}

}  // namespace haar
