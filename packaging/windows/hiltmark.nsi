; The Windows installer: the programs with Qt's DLLs and plugins, the starter
; files and the licence, installed for the current user (no administrator
; needed), with Start-menu entries for the program and for "Split EQ Log",
; and an uninstaller that removes what it installed and nothing else: the
; player's data folder (%LOCALAPPDATA%\hiltmark) and settings stay.
;
; makensis -DVERSION=1.85 -DSTAGE=<installed files> -DICON=<hiltmark.ico>
;          -DFILES=<uninstall list> -DOUTFILE=<setup.exe> hiltmark.nsi
; FILES is an include file of the Delete and RMDir lines for the files in
; STAGE, written with it (packaging/windows_packages.cmake).

; A 64-bit installer, as the program is: it runs where the program runs,
; Wine without its 32-bit part included.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Hiltmark"
!define MENU_FOLDER "$SMPROGRAMS\Hiltmark"

Name "Hiltmark ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Hiltmark"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Hiltmark"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Hiltmark ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "The Hiltmark developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Hiltmark developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\hiltmark.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Hiltmark"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\share\doc\hiltmark\LICENSE"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Hiltmark"
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The entries start in the program's folder; the program changes to its
    ; data folder itself.
    SetOutPath "$INSTDIR\bin"
    CreateDirectory "${MENU_FOLDER}"
    CreateShortCut "${MENU_FOLDER}\Hiltmark.lnk" "$INSTDIR\bin\hiltmark.exe"
    CreateShortCut "${MENU_FOLDER}\Split EQ Log.lnk" "$INSTDIR\bin\hiltmark.exe" "/vrix"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Hiltmark ${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Hiltmark developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\hiltmark.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "${MENU_FOLDER}\Hiltmark.lnk"
    Delete "${MENU_FOLDER}\Split EQ Log.lnk"
    RMDir "${MENU_FOLDER}"

    ; Only the files this version installed, and their folders once empty:
    ; anything else the player put there stays.
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
