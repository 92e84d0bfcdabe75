/* Reads a shortcut (.lnk) through the shell's own IShellLink, as Explorer
 * does when it starts it, for the installer's check under Wine:
 *
 *   shortcut_target.exe SHORTCUT.lnk
 *
 * Prints, in UTF-8, one NAME=VALUE line each: target (the program it
 * starts), arguments, working_directory, icon (PATH,INDEX). Exits with 0
 * when the shortcut could be read, 2 otherwise. */

#define COBJMACROS
/* First: the other Windows headers use its types. */
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <stdio.h>

static void PrintUtf8(const char* name, const wchar_t* value)
{
    char text[4 * MAX_PATH];
    if (!WideCharToMultiByte(CP_UTF8, 0, value, -1, text, sizeof text, NULL, NULL))
        text[0] = '\0';
    printf("%s=%s\n", name, text);
}

static int Fail(const char* what, HRESULT result)
{
    fprintf(stderr, "shortcut_target: %s (0x%08lx)\n", what, (unsigned long)result);
    return 2;
}

int main(void)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2) {
        fprintf(stderr, "usage: shortcut_target.exe SHORTCUT.lnk\n");
        return 2;
    }

    HRESULT result = CoInitialize(NULL);
    if (FAILED(result))
        return Fail("CoInitialize failed", result);
    IShellLinkW* link = NULL;
    result = CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW, (void**)&link);
    if (FAILED(result))
        return Fail("no IShellLink", result);
    IPersistFile* file = NULL;
    result = IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void**)&file);
    if (FAILED(result))
        return Fail("no IPersistFile", result);
    result = IPersistFile_Load(file, arguments[1], STGM_READ);
    if (FAILED(result))
        return Fail("cannot load the shortcut", result);

    wchar_t text[MAX_PATH * 4];
    int icon = 0;
    /* SLGP_RAWPATH: the path as stored, not one that the shell resolved
     * to some other file of the same name. */
    result = IShellLinkW_GetPath(link, text, MAX_PATH, NULL, SLGP_RAWPATH);
    if (result != S_OK)
        return Fail("the shortcut has no target path", result);
    PrintUtf8("target", text);
    text[0] = L'\0';
    IShellLinkW_GetArguments(link, text, sizeof text / sizeof text[0]);
    PrintUtf8("arguments", text);
    text[0] = L'\0';
    IShellLinkW_GetWorkingDirectory(link, text, MAX_PATH);
    PrintUtf8("working_directory", text);
    text[0] = L'\0';
    IShellLinkW_GetIconLocation(link, text, MAX_PATH, &icon);
    wchar_t location[MAX_PATH * 4 + 16];
    swprintf(location, sizeof location / sizeof location[0], L"%ls,%d", text, icon);
    PrintUtf8("icon", location);

    IPersistFile_Release(file);
    IShellLinkW_Release(link);
    CoUninitialize();
    LocalFree(arguments);
    return 0;
}
