// The game's XML tables (messages, sounds, settings of the game): parsed, every value converted.

#include "FuzzSupport.h"

#include "config/XmlTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    XmlTable table;
    (void)table.parseText(std::string(fuzz::asText(data, size)), "fuzz.xml");
    for (const auto& [key, row] : table.queryAttributes()) {
        (void)table.queryAttribute(key);
        for (const auto& [name, value] : row->values()) {
            (void)row->convertToInt(name);
            (void)row->convertToFloat(name);
            (void)row->convertToBool(name);
            (void)row->convertToString(name);
        }
    }
    return 0;
}
