/* The same work as veltrane, done relative to folder handles with raw
 * system calls and no window: the fastest honest way to do the job.
 * Each sub-folder is opened relative to its parent's handle and each file
 * relative to its folder's (openat, fdopendir), with the entry's kind from
 * the listing and no stat; sub-folders first, then files, in listing
 * order, one line per .syx file (any case) to stdout. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include "header_rewrite.h"

static const char* Convert(int folder, const char* name)
{
    return RewriteHeader(openat(folder, name, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

static int IsDots(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

/* The benchmark's trees are a few levels deep: plain recursion will do. */
static void Walk(int parent, const char* name)
{
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* listing = fdopendir(fd);
    if (!listing) {
        close(fd);
        return;
    }
    struct dirent* entry;
    while ((entry = readdir(listing)))
        if (entry->d_type == DT_DIR && !IsDots(entry->d_name))
            Walk(fd, entry->d_name);
    rewinddir(listing);
    while ((entry = readdir(listing))) {
        size_t length = strlen(entry->d_name);
        if (entry->d_type == DT_REG && length >= 4 && strcasecmp(entry->d_name + length - 4, ".syx") == 0)
            printf("%s%s\n", entry->d_name, Convert(fd, entry->d_name));
    }
    closedir(listing);
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        Walk(AT_FDCWD, argv[i]);
    return 0;
}
