; The Windows installer: per user, without administrator rights, into the
; user's programs folder (%LOCALAPPDATA%\Programs\Quorix), with a Start menu
; entry and an uninstaller that removes all it installed. Neither replaces
; nor removes the files of a Quorix that is running: they ask the chair to
; close it first, and in silent mode (/S) fail with exit status 2. Told
; another folder than the Quorix installed (/D= or the directory page), the
; installer uninstalls that one first, so that every copy is listed.
; makensis -DVERSION=1.20 -DDIST=<portable folder> -DOUTFILE=<setup.exe> -DICON=<quorix.ico>
;     -DESTIMATED_SIZE=<KiB> quorix.nsi
; A 64-bit installer for the 64-bit program (it also runs under a Wine
; without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define APPNAME "Quorix"
; The publisher and the copyright, as in quorix.exe's version resource.
!include /CHARSET=UTF8 "${DIST}\..\package.nsh"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorix"

Name "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${APPNAME}"
ShowInstDetails nevershow
ShowUninstDetails nevershow
; A file that cannot be written stops the install; none is skipped.
AllowSkipFiles off

!include "MUI2.nsh"
!include "FileFunc.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorix.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${APPNAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${APPNAME} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${COPYRIGHT}"

!define RUNNING_TEXT "Quorix 正在运行。$\r$\n$\r$\n请先保存会议记录并退出 Quorix（也请看看任务栏通知区域中的图标），然后点击“重试”。"

; Windows keeps the program file of a running program open: while it cannot
; be opened for writing, a Quorix from this folder is running (also one
; hidden in the notification area, or exporting a PDF). Asks the chair to
; close it until it is closed or the chair gives up; in silent mode there is
; nobody to ask, and the run fails with exit status 2.
!macro WAIT_FOR_QUORIX_TO_CLOSE un
Function ${un}waitForQuorixToClose
    IfFileExists "$INSTDIR\quorix.exe" 0 closed
    check:
        ClearErrors
        FileOpen $0 "$INSTDIR\quorix.exe" a
        IfErrors running
        FileClose $0
        Goto closed
    running:
        IfSilent giveUp
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${RUNNING_TEXT}" /SD IDCANCEL IDRETRY check
    giveUp:
        SetErrorLevel 2
        Call ${un}removeTemporaryCopy
        Quit
    closed:
FunctionEnd
!macroend

; Started by itself, the uninstaller runs from a copy of itself in the
; temporary folder, which it cannot delete while it runs: a hidden command
; removes it once it has ended. The installer has nothing to remove.
Function removeTemporaryCopy
FunctionEnd
Function un.removeTemporaryCopy
    ; Only a folder ~nsu*.tmp right in the temporary folder.
    ${GetParent} "$EXEDIR" $1
    StrCmp "$1" "$TEMP" 0 done
    ${GetFileName} "$EXEDIR" $1
    StrCpy $2 "$1" 4
    StrCmp "$2" "~nsu" 0 done
    StrCpy $2 "$1" "" -4
    StrCmp "$2" ".tmp" 0 done
    SetOutPath "$TEMP"
    ExecShell "" "$SYSDIR\cmd.exe" '/c for /l %i in (1,1,60) do @(ping -n 2 127.0.0.1 >nul & rd /s /q "$EXEDIR" 2>nul & if not exist "$EXEDIR" exit)' SW_HIDE
    done:
FunctionEnd

; Started from its entry in "Apps and features" (with _?=), the uninstaller
; runs in place and gives its real exit status, but cannot delete itself
; while it runs: a hidden command removes it and the then empty folder once
; it has ended.
Function un.removeUninstallerAfterwards
    StrCmp "$EXEDIR" "$INSTDIR" 0 done
    SetOutPath "$TEMP"
    ExecShell "" "$SYSDIR\cmd.exe" '/c for /l %i in (1,1,60) do @(ping -n 2 127.0.0.1 >nul & del /f /q "$INSTDIR\uninstall.exe" 2>nul & if not exist "$INSTDIR\uninstall.exe" (rd "$INSTDIR" 2>nul & exit))' SW_HIDE
    done:
FunctionEnd

!insertmacro WAIT_FOR_QUORIX_TO_CLOSE ""
!insertmacro WAIT_FOR_QUORIX_TO_CLOSE "un."

; Where the Quorix listed in "Apps and features" is installed, if one is.
Var installedBefore

Function .onInit
    SetShellVarContext current
    ; A reinstall goes where Quorix is, unless another folder was asked
    ; for (/D=, or on the directory page).
    ReadRegStr $installedBefore HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $installedBefore "" +3
    StrCmp $INSTDIR "$LOCALAPPDATA\Programs\${APPNAME}" 0 +2
    StrCpy $INSTDIR $installedBefore
    Call waitForQuorixToClose
FunctionEnd

; Installing into another folder than the Quorix listed: that one is
; uninstalled first, by its own uninstaller, so that no copy is left
; unlisted and no uninstaller is left to remove the new one's entries. If
; it cannot be (Quorix runs from there and the chair gives up, or its
; uninstaller fails), nothing is installed.
Function removeInstalledBefore
    StrCmp $installedBefore "" done
    StrCmp $installedBefore $INSTDIR done
    IfFileExists "$installedBefore\uninstall.exe" 0 done
    ; The Quorix there may be running too.
    Push $INSTDIR
    StrCpy $INSTDIR $installedBefore
    Call waitForQuorixToClose
    Pop $INSTDIR
    ClearErrors
    ExecWait '"$installedBefore\uninstall.exe" /S _?=$installedBefore' $0
    IfErrors failed
    StrCmp $0 0 0 failed
    ; Run in place, the uninstaller cannot remove itself.
    Delete "$installedBefore\uninstall.exe"
    RMDir "$installedBefore"
    Goto done
    failed:
        MessageBox MB_OK|MB_ICONSTOP "无法卸载安装在 $installedBefore 的 Quorix，因此没有安装到 $INSTDIR。$\r$\n请先卸载那里的 Quorix，或者仍然安装到那里。" /SD IDOK
        SetErrorLevel 2
        Quit
    done:
FunctionEnd

Function un.onInit
    SetShellVarContext current
    Call un.waitForQuorixToClose
FunctionEnd

Function un.onUninstSuccess
    Call un.removeTemporaryCopy
FunctionEnd

Function un.onUninstFailed
    Call un.removeTemporaryCopy
FunctionEnd

Section "Quorix"
    ; The folder chosen on the directory page may hold a running Quorix too.
    Call waitForQuorixToClose
    Call removeInstalledBefore
    ; The uninstaller and its key first: files put in place are never left
    ; without a way to remove them, also when the install stops half way.
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; Listed in the user's "Apps and features", for the user alone.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APPNAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorix.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ; In place (_?=), so that a silent uninstall's exit status is its own.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as "Apps and features" reads it.
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_SIZE}
    File /r "${DIST}\*"
    CreateShortCut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\quorix.exe" "" "$INSTDIR\quorix.exe" 0
SectionEnd

Section "Uninstall"
    ; Only what the installer put there: the chair's records live elsewhere.
    ClearErrors
    !include "${DIST}\..\uninstall-files.nsh"
    IfErrors 0 removed
        ; A file still in use (Quorix started again meanwhile): the
        ; uninstaller and its entry stay, so it can be run again.
        MessageBox MB_OK|MB_ICONEXCLAMATION "有些 Quorix 文件正在使用，无法删除。$\r$\n请退出 Quorix 后再次卸载。" /SD IDOK
        SetErrorLevel 2
        Abort
    removed:
    !include "${DIST}\..\uninstall-folders.nsh"
    ; The entry and the Start menu link only when they are this copy's:
    ; those of a Quorix installed in another folder since stay its own.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 "" ours
    StrCmp $0 $INSTDIR ours notOurs
    ours:
        Delete "$SMPROGRAMS\${APPNAME}.lnk"
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
    notOurs:
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Call un.removeUninstallerAfterwards
SectionEnd
