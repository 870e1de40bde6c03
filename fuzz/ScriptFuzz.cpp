// Scripts: parsed, played through to the end, and written out: the text must read back to the
// same commands in the same order.

#include "FuzzSupport.h"

#include "engine/app/Script.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    auto script = eng::Script::parse(fuzz::asText(data, size), "fuzz.txt");
    if (!script) return 0;
    auto again = eng::Script::parse(script->toText(), "written.txt");
    if (!again || again->getCommands().size() != script->getCommands().size()) std::abort();
    for (size_t i = 0; i < script->getCommands().size(); ++i) {
        const eng::ScriptCommand& a = script->getCommands()[i];
        const eng::ScriptCommand& b = again->getCommands()[i];
        if (a.action != b.action || a.when.inFrames != b.when.inFrames || a.when.frame != b.when.frame ||
            a.when.seconds != b.when.seconds || a.finger != b.finger || !(a.point == b.point) ||
            a.key != b.key || a.text != b.text)
            std::abort();
    }
    eng::ScriptPlayer player(std::move(*script));
    double seconds = 0;
    for (int64_t frame = 0; frame < 600 && !player.isFinished(); ++frame, seconds += 1.0 / 60.0)
        (void)player.takeDue(frame, seconds);
    return 0;
}
