// A Graph answer as the service (or anyone between) may send it: parsed and
// read the way the Facebook road reads its photo list.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sharing/GraphValue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const device::GraphValue answer =
        device::GraphValue::parse(std::string(reinterpret_cast<const char*>(data), size));
    const device::GraphValue& photos = answer["data"];
    std::size_t characters = 0;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        for (const char* field : {"id", "source", "picture", "name"}) {
            characters += photos[i][field].toString().size();
        }
    }
    characters += answer["error"]["message"].toString().size();
    // Read by no one: the writes keep the reads above from being dropped.
    [[maybe_unused]] static volatile std::size_t sink;
    sink = characters;
    return 0;
}
