; KAVRO-PLAYER-Installation.exe: installs the program folder for the current user only, with no
; administrator, into %LOCALAPPDATA%\Programs\KAVRO PLAYER, with a Start-menu shortcut and an entry in
; the user's list of installed apps. /S installs silently. The user's data and settings live in
; %APPDATA%\KAVRO PLAYER, which neither installing over an older version nor uninstalling touches.
;
; makensis -DVERSION=1.2.3.4 -DFOLDER=<program folder> -DICON=<kavro_player.ico> -DOUTFILE=<exe>

; A 64-bit installer, like the program: it runs where the program runs (a 64-bit Wine has no 32-bit
; side), and $SYSDIR and the registry are the 64-bit ones.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define NAME "KAVRO PLAYER"
!define PUBLISHER "KAVRO"
!define EXE "kavro_player.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KAVRO PLAYER"

Name "${NAME}"
Caption "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
Icon "${ICON}"
UninstallIcon "${ICON}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${NAME} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Install"
  ; An older version's Qt modules and plugins go first, so none of its files stays beside the new ones.
  RMDir /r "$INSTDIR\qml"
  RMDir /r "$INSTDIR\plugins"
  SetOutPath "$INSTDIR"
  File /r "${FOLDER}\*.*"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  ; The program removes its own file associations; the thumbnail provider unregisters itself.
  ExecWait '"$INSTDIR\${EXE}" --unregister'
  ExecWait '"$SYSDIR\regsvr32.exe" /s /u "$INSTDIR\kavro_thumbs.dll"'
  Delete "$SMPROGRAMS\${NAME}.lnk"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The maker's key, once no program of the maker has anything left in it.
  DeleteRegKey /ifempty HKCU "Software\KAVRO"
SectionEnd
