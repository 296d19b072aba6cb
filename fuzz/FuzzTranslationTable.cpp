// A translation table: the input's bytes parsed as a table, looked up and re-translated.
#include "FuzzSupport.h"

#include "state/Translations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dorven::fuzz::setUp();
    const auto copy = dorven::fuzz::exactCopy(data, size);
    const auto table = dorven::i18n::parseTable(copy.get(), (int) size);
    for (const auto& [english, translation] : table)
        if (dorven::i18n::lookup(table, english) != translation)
            __builtin_trap();
    return 0;
}
