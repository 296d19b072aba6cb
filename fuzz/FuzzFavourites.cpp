// The favourites file: the input written as the file and read.
#include "FuzzSupport.h"

#include "state/Favourites.h"
#include "state/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dorven::fuzz::setUp();
    const auto file = dorven::fuzz::writeInput(dorven::getUserDataFolder().getChildFile("Favorites.xml"), data, size);
    const auto ids = dorven::readFavouritesFile(file);
    // What was read can be written and reads back the same.
    if (dorven::writeFavouritesFile(file, ids) && dorven::readFavouritesFile(file) != ids)
        __builtin_trap();
    return 0;
}
