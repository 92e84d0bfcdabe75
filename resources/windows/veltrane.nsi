; The Windows installer, built by scripts/release/make-windows-installer.sh
; with Debian's makensis:
;   makensis -DVERSION=1.0.0 -DARCH=x86_64 -DFILES=DIR -DICON=FILE
;            -DWELCOME_BITMAP=BMP -DHEADER_BITMAP=BMP
;            -DCOPYRIGHT="YEARS HOLDER" -DOUTFILE=SETUP.EXE
;            -DORIGINAL_FILENAME=SETUP.EXE
;            [-DSIGN=SCRIPT -DUNINSTALL_SIGNATURE=NAME -DSETUP_SIGNATURE=NAME]
;            veltrane.nsi
; DIR holds what scripts/release/stage-windows-files.sh puts there. It
; installs for the current user alone, so it needs no administrator rights,
; and the uninstaller removes by name exactly what the installer made.

Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
; The installed files get the time of their installation, and the installer
; holds no time of the files it was made from.
SetDateSave off

!ifdef SIGN
    ; The uninstaller is signed before it goes into the installer, and the
    ; installer once it is whole.
    !uninstfinalize '"${SIGN}" "%1" "${UNINSTALL_SIGNATURE}"' = 0
    !finalize '"${SIGN}" "%1" "${SETUP_SIGNATURE}"' = 0
!endif

!if "${ARCH}" == "x86_64"
    Target amd64-unicode
!else if "${ARCH}" == "i686"
    Target x86-unicode
!else
    !error "ARCH must be i686 or x86_64"
!endif

!define PRODUCT Veltrane
!define PUBLISHER "The Veltrane developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define CLASSES "Software\Classes"
; The ProgID named under .syx\OpenWithProgids: Explorer offers it in "Open
; with" but leaves the type's default program alone.
!define PROGID "Veltrane.syx"
!define SHORTCUT "${PRODUCT}.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 ProductName "${PRODUCT}"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileDescription "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=1033 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=1033 LegalCopyright "Copyright (c) ${COPYRIGHT}"
VIAddVersionKey /LANG=1033 OriginalFilename "${ORIGINAL_FILENAME}"

!include LogicLib.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include Integration.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BITMAP}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show README.txt"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

Section
    SetOutPath "$INSTDIR"
    File "${FILES}\veltrane.exe"
    File "${FILES}\LICENSE"
    File "${FILES}\README.txt"
    File "${FILES}\NOTICE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; Explorer's Send To hands each selected file and folder to the
    ; shortcut's target as one argument.
    CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\veltrane.exe" "" "$INSTDIR\veltrane.exe" 0 \
        SW_SHOWNORMAL "" "Update Ardeq .syx patch files"
    CreateShortcut "$SENDTO\${SHORTCUT}" "$INSTDIR\veltrane.exe" "" "$INSTDIR\veltrane.exe" 0 \
        SW_SHOWNORMAL "" "Update Ardeq .syx patch files"

    WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "Ardeq patch"
    WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" '"$INSTDIR\veltrane.exe",0'
    WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\veltrane.exe" "%1"'
    WriteRegStr HKCU "${CLASSES}\.syx\OpenWithProgids" "${PROGID}" ""
    ; How "Open with" names the program, and the types it lists it for.
    WriteRegStr HKCU "${CLASSES}\Applications\veltrane.exe" "FriendlyAppName" "${PRODUCT}"
    WriteRegStr HKCU "${CLASSES}\Applications\veltrane.exe\SupportedTypes" ".syx" ""
    WriteRegStr HKCU "${CLASSES}\Applications\veltrane.exe\shell\open\command" "" '"$INSTDIR\veltrane.exe" "%1"'
    ${NotifyShell_AssocChanged}

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\veltrane.exe",0'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, which Installed apps shows as the program's size.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Deletes the key KEY of HKCU when it has neither subkeys nor values left,
; so that a key that another program also uses stays. EnumRegValue finds
; an unnamed default value too; it sets the error flag when there is none.
!macro DeleteKeyIfEmpty KEY
    ClearErrors
    EnumRegKey $0 HKCU "${KEY}" 0
    ${If} $0 == ""
        ClearErrors
        EnumRegValue $1 HKCU "${KEY}" 0
        ${If} ${Errors}
            DeleteRegKey HKCU "${KEY}"
        ${EndIf}
    ${EndIf}
    ClearErrors
!macroend

Section "Uninstall"
    Delete "$SMPROGRAMS\${SHORTCUT}"
    Delete "$SENDTO\${SHORTCUT}"

    DeleteRegValue HKCU "${CLASSES}\.syx\OpenWithProgids" "${PROGID}"
    !insertmacro DeleteKeyIfEmpty "${CLASSES}\.syx\OpenWithProgids"
    !insertmacro DeleteKeyIfEmpty "${CLASSES}\.syx"
    DeleteRegKey HKCU "${CLASSES}\${PROGID}"
    DeleteRegKey HKCU "${CLASSES}\Applications\veltrane.exe"
    ${NotifyShell_AssocChanged}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    ; By name: the folder may hold files of the user's, which stay, and
    ; so does the folder then.
    Delete "$INSTDIR\veltrane.exe"
    Delete "$INSTDIR\LICENSE"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\NOTICE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
