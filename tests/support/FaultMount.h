#ifndef VELTRANE_TESTS_FAULTMOUNT_H
#define VELTRANE_TESTS_FAULTMOUNT_H

#include "support/Fixtures.h"

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

// A folder mounted through veltrane-faultfs (support/faultfs.c), whose
// rules meet chosen paths with faults, as a network share may. Its files
// are made in Backing() and seen faulty below Path().
class FaultMount
{
public:
    // Rules by path below the mount ("/bank/a.syx"), each a list of faults
    // as faultfs.c spells them ("write-max=3 delay=10").
    using Rules = std::map<std::string, std::string>;

    FaultMount(const TempFolder& backing, const Rules& rules);
    ~FaultMount();
    FaultMount(const FaultMount&) = delete;
    FaultMount& operator=(const FaultMount&) = delete;

    // Why no mount could be made here, or empty when it is made.
    const std::string& Failure() const { return failure; }
    // What faultfs said of a rule it could not read, or empty: the test's
    // own mistake, never the machine's.
    const std::string& UnreadableRules() const { return unreadableRules; }
    const std::filesystem::path& Path() const { return mountPoint.Path(); }
    std::filesystem::path operator/(const std::string& relative) const { return Path() / relative; }

private:
    TempFolder mountPoint;
    TempFolder rulesFolder;
    std::string failure;
    std::string unreadableRules;
    pid_t pid = -1;
};

// Skips the test where this machine cannot mount a file system in user
// space (no /dev/fuse, or no right to mount), and fails it there in CI,
// which must run it. Rules that faultfs cannot read fail it everywhere.
#define SKIP_OR_FAIL_WITHOUT(mount)                                                                          \
    do {                                                                                                     \
        if (!(mount).UnreadableRules().empty())                                                              \
            FAIL() << "the fault rules cannot be read: " << (mount).UnreadableRules();                       \
        if (!(mount).Failure().empty()) {                                                                    \
            if (std::getenv("CI") != nullptr)                                                                \
                FAIL() << "CI must run the fault tests: " << (mount).Failure();                              \
            GTEST_SKIP() << (mount).Failure();                                                               \
        }                                                                                                    \
    } while (false)

#endif
