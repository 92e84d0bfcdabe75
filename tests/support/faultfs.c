// A pass-through file system over a folder that meets chosen files and
// folders with faults, as a network share or a user-space mount may:
//
//   veltrane-faultfs RULES BACKING MOUNTPOINT
//
// runs in the foreground until unmounted. RULES holds a line per path
// below the mount, "/path<TAB>fault fault ...", where "/folder/*" names
// every path below the folder, with these faults:
//
//   stat=ERR          looking the path up fails
//   open=ERR          opening the file fails
//   opendir=ERR       opening the folder fails
//   list=N:ERR        listing the folder fails after N of its entries
//   read=ERR          every read fails
//   read-max=N        a read moves at most N bytes a call
//   read-calls=A,B..  the first calls each: N bytes at most, or fail with ERR;
//                     later calls pass
//   write=ERR         every write fails
//   write-max=N       a write moves at most N bytes a call
//   write-calls=A,B.. as read-calls, for writes
//   lost=ERR          writes are accepted and dropped; the close (flush)
//                     and a sync fail with ERR, as NFS and SMB report a
//                     failed write-back
//   delay=MS          every call on the path waits first
//   read-delay=MS     every read waits first
//
// ERR is an errno name (EIO, EACCES, ENOENT, ESTALE, ENOSPC, EDQUOT, EINTR,
// ...); N and MS are plain decimal numbers. A line it cannot read ends the
// program with status 65 before it mounts, naming the line. Files are opened with direct I/O, so that the
// program's calls reach the rules one for one. Calls on each open file are counted apart.

#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum
{
    MaxRules = 4096,
    MaxCalls = 16,
    NoLimit = -1
};

// One per-call behaviour: at most `limit` bytes, or the error `error`.
struct Call
{
    int limit;
    int error;
};

// What a path's reads, or its writes, meet: every call failing with
// `error`, moving at most `max` bytes, and the first calls scripted.
struct Moves
{
    int error, max;
    struct Call calls[MaxCalls];
    int callCount;
};

struct Rule
{
    char* path;
    int statError, openError, opendirError;
    int listAfter, listError;
    struct Moves reads, writes;
    int lostError;
    int delayMs, readDelayMs;
};

static struct Rule Rules[MaxRules];
static int RuleCount;
static int Backing = -1;

static const struct
{
    const char* name;
    int value;
} ErrorNames[] = {
    {"EIO", EIO},       {"EACCES", EACCES}, {"ENOENT", ENOENT}, {"ESTALE", ESTALE}, {"ENOSPC", ENOSPC},
    {"EDQUOT", EDQUOT}, {"EINTR", EINTR},   {"EPERM", EPERM},   {"EROFS", EROFS},   {"EAGAIN", EAGAIN},
};

// Where the rules are read: a line that cannot be read ends the program
// with RulesUnreadable, naming the line, so that a test with a mistaken
// rule fails for it instead of running without the fault.
enum
{
    RulesUnreadable = 65
};
static const char* RulesFile;
static int RuleLine;
static char RuleText[4096];

_Noreturn static void Unreadable(const char* what, const char* item)
{
    fprintf(stderr, "veltrane-faultfs: %s line %d: %s %s in \"%s\"\n", RulesFile, RuleLine, what, item,
            RuleText);
    exit(RulesUnreadable);
}

static int ErrorNamed(const char* name)
{
    for (size_t i = 0; i < sizeof ErrorNames / sizeof ErrorNames[0]; ++i) {
        if (strcmp(ErrorNames[i].name, name) == 0)
            return ErrorNames[i].value;
    }
    Unreadable("unknown error", name);
    return 0;
}

// A count or milliseconds: digits only, nothing after them.
static int NumberIn(const char* text)
{
    char* end = NULL;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value > 1000000000L)
        Unreadable("not a number:", text);
    return (int)value;
}

static int ParseCalls(char* text, struct Call* calls)
{
    int count = 0;
    char* saved = NULL;
    for (char* item = strtok_r(text, ",", &saved); item != NULL; item = strtok_r(NULL, ",", &saved)) {
        if (count == MaxCalls)
            Unreadable("more calls than the script can hold (16):", item);
        if (item[0] == 'E')
            calls[count++] = (struct Call) {NoLimit, ErrorNamed(item)};
        else
            calls[count++] = (struct Call) {NumberIn(item), 0};
    }
    if (count == 0)
        Unreadable("no calls in", "the script");
    return count;
}

// Reads `kind`, `kind`-max or `kind`-calls into `moves`; false for any
// other fault.
static int ParseMoves(struct Moves* moves, const char* kind, const char* fault, char* value)
{
    const size_t length = strlen(kind);
    if (strncmp(fault, kind, length) != 0)
        return 0;
    if (fault[length] == '\0')
        moves->error = ErrorNamed(value);
    else if (strcmp(fault + length, "-max") == 0)
        moves->max = NumberIn(value);
    else if (strcmp(fault + length, "-calls") == 0)
        moves->callCount = ParseCalls(value, moves->calls);
    else
        return 0;
    return 1;
}

static void ParseFault(struct Rule* rule, char* fault)
{
    char* value = strchr(fault, '=');
    if (value == NULL)
        Unreadable("fault without value:", fault);
    *value++ = '\0';
    if (strcmp(fault, "stat") == 0)
        rule->statError = ErrorNamed(value);
    else if (strcmp(fault, "open") == 0)
        rule->openError = ErrorNamed(value);
    else if (strcmp(fault, "opendir") == 0)
        rule->opendirError = ErrorNamed(value);
    else if (strcmp(fault, "list") == 0) {
        char* error = strchr(value, ':');
        if (error == NULL)
            Unreadable("list=N:ERR without its error:", value);
        *error++ = '\0';
        rule->listAfter = NumberIn(value);
        rule->listError = ErrorNamed(error);
    } else if (ParseMoves(&rule->reads, "read", fault, value)
               || ParseMoves(&rule->writes, "write", fault, value))
        return;
    else if (strcmp(fault, "lost") == 0)
        rule->lostError = ErrorNamed(value);
    else if (strcmp(fault, "delay") == 0)
        rule->delayMs = NumberIn(value);
    else if (strcmp(fault, "read-delay") == 0)
        rule->readDelayMs = NumberIn(value);
    else
        Unreadable("unknown fault", fault);
}

static void ReadRules(const char* file)
{
    FILE* rules = fopen(file, "r");
    if (rules == NULL) {
        perror(file);
        exit(RulesUnreadable);
    }
    RulesFile = file;
    char* line = NULL;
    size_t size = 0;
    while (getline(&line, &size, rules) != -1) {
        ++RuleLine;
        line[strcspn(line, "\n")] = '\0';
        snprintf(RuleText, sizeof RuleText, "%s", line);
        if (line[0] == '\0')
            continue;
        char* faults = strchr(line, '\t');
        if (faults == NULL || faults == line)
            Unreadable("no path and tab before the faults:", "");
        if (RuleCount == MaxRules)
            Unreadable("more rules than can be held (4096):", "");
        *faults++ = '\0';
        struct Rule* rule = &Rules[RuleCount++];
        memset(rule, 0, sizeof *rule);
        rule->path = strdup(line);
        rule->listAfter = NoLimit;
        rule->reads.max = rule->writes.max = NoLimit;
        char* saved = NULL;
        for (char* fault = strtok_r(faults, " ", &saved); fault != NULL; fault = strtok_r(NULL, " ", &saved))
            ParseFault(rule, fault);
    }
    free(line);
    fclose(rules);
}

// A rule's path that ends in "/*" meets every path below that folder, at
// any depth, where no rule names the path itself: libraries far larger
// than the rules' table.
static const struct Rule* RuleOf(const char* path)
{
    const struct Rule* below = NULL;
    for (int i = 0; i < RuleCount; ++i) {
        const char* rulePath = Rules[i].path;
        const size_t length = strlen(rulePath);
        if (strcmp(rulePath, path) == 0)
            return &Rules[i];
        if (below == NULL && length >= 2 && strcmp(rulePath + length - 2, "/*") == 0
            && strncmp(rulePath, path, length - 1) == 0 && path[length - 1] != '\0')
            below = &Rules[i];
    }
    return below;
}

static void Wait(int ms)
{
    if (ms <= 0)
        return;
    struct timespec span = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&span, &span) == -1 && errno == EINTR) { }
}

// The rule of `path`, once its delay has passed.
static const struct Rule* Meet(const char* path)
{
    const struct Rule* rule = RuleOf(path);
    if (rule != NULL)
        Wait(rule->delayMs);
    return rule;
}

// Paths below the mount, relative to the backing folder.
static const char* Relative(const char* path)
{
    return path[1] == '\0' ? "." : path + 1;
}

struct OpenFile
{
    int handle;
    const struct Rule* rule;
    int reads, writes;
};

struct OpenFolder
{
    char** names;
    struct stat* statuses; // type and inode: an entry listed with inode 0 is skipped
    int count;
    const struct Rule* rule;
};

static void* Init(struct fuse_conn_info* connection, struct fuse_config* config)
{
    (void)connection;
    // Every look-up reaches the rules: nothing is kept in the kernel.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    return NULL;
}

static int GetAttr(const char* path, struct stat* status, struct fuse_file_info* file)
{
    (void)file;
    const struct Rule* rule = Meet(path);
    if (rule != NULL && rule->statError != 0)
        return -rule->statError;
    return fstatat(Backing, Relative(path), status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int ReadLink(const char* path, char* buffer, size_t size)
{
    Meet(path);
    const ssize_t length = readlinkat(Backing, Relative(path), buffer, size - 1);
    if (length == -1)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

static int Open(const char* path, struct fuse_file_info* file)
{
    const struct Rule* rule = Meet(path);
    if (rule != NULL && rule->openError != 0)
        return -rule->openError;
    const int handle = openat(Backing, Relative(path), file->flags & ~(O_CREAT | O_TRUNC | O_EXCL));
    if (handle == -1)
        return -errno;
    struct OpenFile* open = calloc(1, sizeof *open);
    open->handle = handle;
    open->rule = rule;
    file->fh = (uint64_t)(uintptr_t)open;
    file->direct_io = 1;
    return 0;
}

// How many bytes of `size` the call `index` may move, or a negative error.
static long Allowed(const struct Moves* moves, int index, size_t size)
{
    if (index < moves->callCount) {
        const struct Call* call = &moves->calls[index];
        if (call->error != 0)
            return -call->error;
        if (call->limit >= 0 && (size_t)call->limit < size)
            size = (size_t)call->limit;
    }
    if (moves->error != 0)
        return -moves->error;
    if (moves->max >= 0 && (size_t)moves->max < size)
        size = (size_t)moves->max;
    return (long)size;
}

// How many bytes of `size` a read (or a write) of `open` may move, once
// its rule's delays have passed, or a negative error.
static long Admitted(struct OpenFile* open, int writing, size_t size)
{
    const struct Rule* rule = open->rule;
    if (rule == NULL)
        return (long)size;
    Wait(rule->delayMs);
    if (writing)
        return Allowed(&rule->writes, open->writes++, size);
    Wait(rule->readDelayMs);
    return Allowed(&rule->reads, open->reads++, size);
}

static int Read(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* file)
{
    (void)path;
    struct OpenFile* open = (struct OpenFile*)(uintptr_t)file->fh;
    const long allowed = Admitted(open, 0, size);
    if (allowed < 0)
        return (int)allowed;
    const ssize_t moved = pread(open->handle, buffer, (size_t)allowed, offset);
    return moved == -1 ? -errno : (int)moved;
}

static int Write(const char* path, const char* buffer, size_t size, off_t offset, struct fuse_file_info* file)
{
    (void)path;
    struct OpenFile* open = (struct OpenFile*)(uintptr_t)file->fh;
    const long allowed = Admitted(open, 1, size);
    // A lost write is taken as written.
    if (allowed < 0 || (open->rule != NULL && open->rule->lostError != 0))
        return (int)allowed;
    const ssize_t moved = pwrite(open->handle, buffer, (size_t)allowed, offset);
    return moved == -1 ? -errno : (int)moved;
}

static int Flush(const char* path, struct fuse_file_info* file)
{
    (void)path;
    const struct OpenFile* open = (const struct OpenFile*)(uintptr_t)file->fh;
    if (open->rule != NULL) {
        Wait(open->rule->delayMs);
        if (open->rule->lostError != 0)
            return -open->rule->lostError;
    }
    return 0;
}

static int Fsync(const char* path, int dataOnly, struct fuse_file_info* file)
{
    (void)path;
    const struct OpenFile* open = (const struct OpenFile*)(uintptr_t)file->fh;
    if (open->rule != NULL && open->rule->lostError != 0)
        return -open->rule->lostError;
    return (dataOnly ? fdatasync(open->handle) : fsync(open->handle)) == 0 ? 0 : -errno;
}

static int Release(const char* path, struct fuse_file_info* file)
{
    (void)path;
    struct OpenFile* open = (struct OpenFile*)(uintptr_t)file->fh;
    close(open->handle);
    free(open);
    return 0;
}

static int CompareNames(const void* left, const void* right)
{
    return strcmp(*(char* const*)left, *(char* const*)right);
}

static int OpenDir(const char* path, struct fuse_file_info* file)
{
    const struct Rule* rule = Meet(path);
    if (rule != NULL && rule->opendirError != 0)
        return -rule->opendirError;
    const int handle = openat(Backing, Relative(path), O_RDONLY | O_DIRECTORY);
    if (handle == -1)
        return -errno;
    DIR* listing = fdopendir(handle);
    if (listing == NULL) {
        close(handle);
        return -errno;
    }
    // Listed in the order of their names, so that a listing that fails
    // after N entries fails at the same ones every time.
    struct OpenFolder* folder = calloc(1, sizeof *folder);
    folder->rule = rule;
    int capacity = 0;
    for (struct dirent* entry = readdir(listing); entry != NULL; entry = readdir(listing)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        if (folder->count == capacity) {
            capacity = capacity == 0 ? 16 : capacity * 2;
            folder->names = realloc(folder->names, (size_t)capacity * sizeof *folder->names);
        }
        folder->names[folder->count++] = strdup(entry->d_name);
    }
    closedir(listing);
    qsort(folder->names, (size_t)folder->count, sizeof *folder->names, CompareNames);
    folder->statuses = calloc((size_t)folder->count + 1, sizeof *folder->statuses);
    fstatat(Backing, Relative(path), &folder->statuses[folder->count], AT_SYMLINK_NOFOLLOW);
    for (int i = 0; i < folder->count; ++i) {
        char* child = NULL;
        if (asprintf(&child, "%s/%s", Relative(path), folder->names[i]) == -1)
            return -ENOMEM;
        // An entry gone since it was listed is still listed, of no known
        // kind; with inode 0 the C library would skip it silently.
        if (fstatat(Backing, child, &folder->statuses[i], AT_SYMLINK_NOFOLLOW) != 0)
            folder->statuses[i].st_ino = (ino_t)i + 1;
        free(child);
    }
    file->fh = (uint64_t)(uintptr_t)folder;
    return 0;
}

// Offsets count ".", ".." and then the entries, so that the kernel can
// ask for the rest of a listing where the last answer ended.
static int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                   struct fuse_file_info* file, enum fuse_readdir_flags flags)
{
    (void)path;
    (void)flags;
    const struct OpenFolder* folder = (const struct OpenFolder*)(uintptr_t)file->fh;
    const struct Rule* rule = folder->rule;
    if (rule != NULL)
        Wait(rule->delayMs);
    for (off_t at = offset; at < folder->count + 2; ++at) {
        const int entry = (int)at - 2;
        if (rule != NULL && rule->listError != 0 && entry >= rule->listAfter) {
            // What was listed in this answer comes first; the failure with
            // the next one.
            return at == offset ? -rule->listError : 0;
        }
        const char* name = entry == -2 ? "." : entry == -1 ? ".." : folder->names[entry];
        const struct stat* status = &folder->statuses[entry < 0 ? folder->count : entry];
        if (fill(buffer, name, status, at + 1, 0) != 0)
            return 0;
    }
    return 0;
}

static int ReleaseDir(const char* path, struct fuse_file_info* file)
{
    (void)path;
    struct OpenFolder* folder = (struct OpenFolder*)(uintptr_t)file->fh;
    for (int i = 0; i < folder->count; ++i)
        free(folder->names[i]);
    free(folder->names);
    free(folder->statuses);
    free(folder);
    return 0;
}

static int StatFs(const char* path, struct statvfs* status)
{
    (void)path;
    return fstatvfs(Backing, status) == 0 ? 0 : -errno;
}

static int Access(const char* path, int mode)
{
    const struct Rule* rule = Meet(path);
    if (rule != NULL && rule->statError != 0)
        return -rule->statError;
    return faccessat(Backing, Relative(path), mode, 0) == 0 ? 0 : -errno;
}

static const struct fuse_operations Operations = {
    .init = Init,
    .getattr = GetAttr,
    .readlink = ReadLink,
    .open = Open,
    .read = Read,
    .write = Write,
    .flush = Flush,
    .fsync = Fsync,
    .release = Release,
    .opendir = OpenDir,
    .readdir = ReadDir,
    .releasedir = ReleaseDir,
    .statfs = StatFs,
    .access = Access,
};

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s RULES BACKING MOUNTPOINT\n", argv[0]);
        return 2;
    }
    ReadRules(argv[1]);
    Backing = open(argv[2], O_RDONLY | O_DIRECTORY);
    if (Backing == -1) {
        perror(argv[2]);
        return 2;
    }
    // In the foreground, one call at a time: the rules count calls.
    // allow_other lets a program run as another user see the files.
    char* fuseArguments[] = {argv[0], argv[3], "-f", "-s", "-o", "allow_other,fsname=veltrane-faultfs", NULL};
    return fuse_main(6, fuseArguments, &Operations, NULL);
}
