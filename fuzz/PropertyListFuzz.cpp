// Property lists: parse, write back, and the written text must parse to the same document.

#include "FuzzSupport.h"

#include "engine/io/PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    auto root = eng::PropertyList::parse(fuzz::asText(data, size), "fuzz.plist");
    if (!root) return 0;
    const std::string written = eng::PropertyList::serialize(*root);
    auto again = eng::PropertyList::parse(written, "written.plist");
    if (!again || eng::PropertyList::serialize(*again) != written) std::abort();
    return 0;
}
