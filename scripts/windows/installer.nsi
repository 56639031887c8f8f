; The setup file of Tovarmesk Arşiv: a per-machine install of the program, its commands, the
; libraries and Qt plugins they load, a Start-menu entry and an uninstaller. `/S` installs silently.
; package.sh fills in VERSION, STAGE (the folder of the files to install) and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define PRODUCT "Tovarmesk Arşiv"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TovarmeskArsiv"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tovarmesk Arsiv"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Turkish.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    SetRegView 64
    SetShellVarContext all
    ; The program works beside the customs product, in its install folder.
    IfFileExists "$PROGRAMFILES64\Tovarmesk\*.*" found
        IfSilent found
        MessageBox MB_YESNO|MB_ICONEXCLAMATION "Tovarmesk programı bu bilgisayarda bulunamadı ($PROGRAMFILES64\Tovarmesk). Arşiv programı Tovarmesk Programı ile beraber çalışır. Yine de kurulsun mu?" IDYES found
        Abort
    found:
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Program"
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\Kaldir.exe"
    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\tovarmesk-arsiv.exe"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT} Kaldır.lnk" "$INSTDIR\Kaldir.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tovarmesk"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tovarmesk-arsiv.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Kaldir.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Kaldir.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the setup put there goes: the customs product's folder, the settings files and the
; archive are never touched.
Section "Uninstall"
    !include "${STAGE}.uninstall.nsh"
    Delete "$INSTDIR\Kaldir.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT} Kaldır.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
