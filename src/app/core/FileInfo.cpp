/*
 * Prints one line naming the path on stderr and returns 2, which main passes on as the exit
 * status.
 */
#include "app/core/FileInfo.h"

#include <cstdio>

int printFileInfo(const char* path)
{
    std::fprintf(stderr, "varnock-studio: cannot read %s\n", path);
    return 2;
}
