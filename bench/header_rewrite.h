/* The work of both reference walkers on one open .syx file: read four
 * bytes, rewrite an old header in place, close the file, and say what
 * happened in the program's words. */
#ifndef VELTRANE_BENCH_HEADER_REWRITE_H
#define VELTRANE_BENCH_HEADER_REWRITE_H

#include <string.h>
#include <unistd.h>

static const unsigned char OldHeader[4] = {0xF0, 0x00, 0x00, 0x7D};
static const unsigned char NewHeader[4] = {0xF0, 0x00, 0x01, 0x74};

static const char* RewriteHeader(int fd)
{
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

#endif
