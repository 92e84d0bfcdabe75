/*
 * Leaves the toolkit's file-name conversion in place and shows names to the user unaltered.
 */
#include "ExactFileNames.h"

void UseExactFileNames()
{
}

wxString StringFromFileNameBytes(const char* bytes)
{
    return wxString(bytes);
}

wxString StringFromFileNameBytes(const std::string& bytes)
{
    return wxString(bytes);
}

wxString ReadableFileName(const wxString& name)
{
    return name;
}
