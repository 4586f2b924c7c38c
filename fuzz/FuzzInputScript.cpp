// Input scripts: engine::parseInputScript on arbitrary bytes. Parsed events come in frame
// order with finite positions; a failure names a line that exists.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/engine/InputScript.h"

// Parses the bytes once, then takes one of two paths: a refusal has its error checked and is
// parsed again without a sink, while a success has its events walked in order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto newlines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    // A final newline ends a line instead of starting one: "a\nb" and "a\nb\n" both count 2. Empty
    // text counts 0, which leaves no valid error line, so it has to parse.
    const size_t lines = newlines + (text.empty() || text.back() == '\n' ? 0 : 1);
    engine::ScriptError error{-1, "unset"};
    auto events = engine::parseInputScript(text, &error);
    if (!events) {
        FUZZ_CHECK(error.line >= 1 && static_cast<size_t>(error.line) <= lines, "error on line %d of %zu",
                   error.line, lines);
        FUZZ_CHECK(!error.message.empty() && error.message != "unset", "failure without a message");
        FUZZ_CHECK(!engine::parseInputScript(text, nullptr), "answer depends on the error sink");
        return 0;
    }
    // A line yields at most one event.
    FUZZ_CHECK(events->size() <= lines, "%zu events from %zu lines", events->size(), lines);
    // Starting from 0 rules out negative frames too; events that share a frame pass.
    int64_t last = 0;
    for (const auto& e : *events) {
        FUZZ_CHECK(e.frame >= last, "frame %lld after %lld", static_cast<long long>(e.frame),
                   static_cast<long long>(last));
        last = e.frame;
        FUZZ_CHECK(std::isfinite(e.position.x) && std::isfinite(e.position.y), "position not finite");
        if (e.kind == engine::ScriptEvent::Kind::KeyBack)
            FUZZ_CHECK(e.position.x == 0 && e.position.y == 0, "key event with a position");
    }
    return 0;
}
