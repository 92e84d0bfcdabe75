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

static const unsigned char OldHeader[4] = {0xF0, 0x00, 0x00, 0x7D};
static const unsigned char NewHeader[4] = {0xF0, 0x00, 0x01, 0x74};

static const char* Convert(const char* path)
{
    int fd = open(path, O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return ": read error";
    unsigned char header[4];
    const char* outcome;
    if (pread(fd, header, 4, 0) != 4)
        outcome = ": read error";
    else if (memcmp(header, NewHeader, 4) == 0)
        outcome = ": already in new format";
    else if (memcmp(header, OldHeader, 4) != 0)
        outcome = ": not an Ardeq sysex file";
    else if (pwrite(fd, NewHeader, 4, 0) != 4)
        outcome = ": write error";
    else
        outcome = ": successfully changed";
    close(fd);
    return outcome;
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
