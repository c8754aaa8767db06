// Input scripts: JSON Lines of touches, keys, axes, tilt, mouse and scroll.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        apex::ScriptedInput script = apex::ScriptedInput::FromText(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.jsonl");
        // A script that loads must also play.
        apex::InputState state;
        script.Feed(1e9, state);
    } catch (const apex::InputScriptError&) {
    }
    return 0;
}
