/* The same work as veltrane, done with raw system calls and no window:
 * the yardstick for the program's speed. Walks each folder named on the
 * command line, converts every file whose name ends in .syx (any case)
 * and prints one line per file to stdout. */
#define _XOPEN_SOURCE 700
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include "header_rewrite.h"

static const char* Convert(const char* path)
{
    return RewriteHeader(open(path, O_RDWR | O_NONBLOCK | O_NOCTTY));
}

static int Visit(const char* path, const struct stat* status, int kind, struct FTW* where)
{
    (void)status;
    size_t length = strlen(path);
    if (kind == FTW_F && length >= 4 && strcasecmp(path + length - 4, ".syx") == 0)
        printf("%s%s\n", path + where->base, Convert(path));
    return 0;
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        nftw(argv[i], Visit, 64, FTW_DEPTH);
    return 0;
}
