#include "HeaderAccess.h"

#include <wx/file.h>

#include <sys/stat.h>
#include <sys/types.h>

bool IsRegularFile(const wxFile& file)
{
    struct _stat status;
    return _fstat(file.fd(), &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

// The header sits at offset 0 of a freshly opened file; the toolkit's
// calls log their own errors.
bool ReadHeader(wxFile& file, SyxHeader& header)
{
    file.Seek(0);
    return file.Read(header.data(), header.size()) == static_cast<ssize_t>(header.size());
}

bool WriteHeader(wxFile& file, const SyxHeader& header)
{
    file.Seek(0);
    return file.Write(header.data(), header.size()) == header.size();
}
