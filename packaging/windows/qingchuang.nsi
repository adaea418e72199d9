; The Windows installer: per user, so no administrator is needed; a Start-menu
; entry, start at login on request, and an uninstaller that takes back all of it.
;   makensis -DVERSION=1.0 -DFILE_VERSION=1.0.0.0 -DSTAGE=dir -DICON=file.ico -DOUTFILE=setup.exe qingchuang.nsi
; STAGE holds qingchuang.exe, the sample site in www, README.txt and, when the tree has one,
; LICENSE.txt.
; Silent: setup.exe /S installs without start at login, setup.exe /S /AUTOSTART with it;
; uninstall.exe /S removes everything.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define PRODUCT "晴窗拾句"
!define PUBLISHER "The ${PRODUCT} (qingchuang) developers"
!define EXE "qingchuang.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "qingchuang"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\qingchuang"
; The program's main window class: the installer closes a running copy by it.
!define WINDOW_CLASS "QingchuangWindow"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\qingchuang"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used where the system's is neither.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString SectionProgram ${LANG_SIMPCHINESE} "晴窗拾句"
LangString SectionProgram ${LANG_ENGLISH} "晴窗拾句 (qingchuang)"
LangString SectionAutostart ${LANG_SIMPCHINESE} "登录时启动"
LangString SectionAutostart ${LANG_ENGLISH} "Start at login"

; A running copy holds its exe open, so it could be neither replaced nor removed:
; ask each to close as its own close would, and wait for its process to end.
!macro CloseRunningProgram
    ${For} $R9 1 5
        FindWindow $0 "${WINDOW_CLASS}"
        ${IfThen} $0 = 0 ${|} ${ExitFor} ${|}
        System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1) i'
        ; SYNCHRONIZE: enough to wait for it.
        System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
        SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
        ${If} $2 P<> 0
            System::Call 'kernel32::WaitForSingleObject(p r2, i 10000) i'
            System::Call 'kernel32::CloseHandle(p r2)'
        ${EndIf}
    ${Next}
!macroend

Section "!$(SectionProgram)" SectionProgram
    SectionIn RO
    !insertmacro CloseRunningProgram
    SetOutPath "$INSTDIR"
    File "${STAGE}\${EXE}"
    File "${STAGE}\README.txt"
    ; A new install brings the site anew, so that no file of an older one lingers.
    RMDir /r "$INSTDIR\www"
    File /r "${STAGE}\www"
    !if /FileExists "${STAGE}\LICENSE.txt"
        File "${STAGE}\LICENSE.txt"
    !endif
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE}"

    ; An earlier install may have asked for start at login; this one decides anew.
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "$(SectionAutostart)" SectionAutostart
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\${EXE}"'
SectionEnd

Function .onInit
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/AUTOSTART" $R1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SectionAutostart}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    !insertmacro CloseRunningProgram
    Delete "${SHORTCUT}"
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; Only the files put there, so that nothing else in the folder is lost; the
    ; folder itself goes last, once empty, so its absence means all is done.
    Delete "$INSTDIR\${EXE}"
    Delete "$INSTDIR\README.txt"
    ; The sample site is the package's own folder, all of it.
    RMDir /r "$INSTDIR\www"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The per-user programs folder, which this install may have been the first to need.
    RMDir "$LOCALAPPDATA\Programs"
SectionEnd
