// Level files: any text is either rejected with a message or read into a record that the writer
// turns back into text reading as the same record, and that the level check either passes or
// refuses with messages naming the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/level_check.h"
#include "board/level_data.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessel;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelLoadResult first = ParseLevel(text, "fuzz");
    if (!first.level) {
        if (first.error.empty()) fuzz::Broken("a rejected level has no message");
        if (first.error.rfind("fuzz: ", 0) != 0)
            fuzz::Broken("the message does not name the file", first.error);
        return 0;
    }
    if (!first.error.empty()) fuzz::Broken("an accepted level carries an error", first.error);

    std::string written = LevelToJson(*first.level);
    LevelLoadResult second = ParseLevel(written, "fuzz");
    if (!second.level)
        fuzz::Broken("the written level does not read back", second.error + "\n" + written);
    if (!(*second.level == *first.level))
        fuzz::Broken("the written level reads as another record", written);
    if (LevelToJson(*second.level) != written)
        fuzz::Broken("writing the same record twice differs", written);

    for (const std::string& problem : CheckLevel(*first.level, "fuzz")) {
        if (problem.rfind("fuzz: ", 0) != 0)
            fuzz::Broken("a level problem does not name the file", problem);
    }
    return 0;
}
