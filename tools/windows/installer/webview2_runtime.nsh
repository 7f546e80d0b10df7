; The WebView2 runtime, installed as the program expects it: through the vendor's download
; bootstrapper, silently, only when no runtime is registered, and only when Microsoft's
; signature on the downloaded file checks out. A failure (no network, a file not signed by
; Microsoft, the bootstrapper refusing) goes into the details and leaves the installation
; complete: the program itself tells the user at start-up when the runtime is missing.
!include microsoft_signature.nsh

!define WEBVIEW2_CLIENT_KEY "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
; The vendor's address; only the tests' own installer is built with another.
!ifndef WEBVIEW2_BOOTSTRAPPER_URL
  !define WEBVIEW2_BOOTSTRAPPER_URL "https://go.microsoft.com/fwlink/p/?LinkId=2124703"
!endif

; $0: the registered runtime's version, machine-wide or for this user; empty when there is none.
Function WebView2RuntimeVersion
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_CLIENT_KEY}" "pv"
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "Software\${WEBVIEW2_CLIENT_KEY}" "pv"
  ${EndIf}
  ; What an uninstalled runtime leaves behind.
  ${If} $0 == "0.0.0.0"
    StrCpy $0 ""
  ${EndIf}
FunctionEnd

Function EnsureWebView2Runtime
  Call WebView2RuntimeVersion
  ${If} $0 != ""
    DetailPrint "WebView2 Runtime $0 is installed."
    Return
  ${EndIf}
  InitPluginsDir
  StrCpy $1 "$PLUGINSDIR\MicrosoftEdgeWebview2Setup.exe"
  DetailPrint "Downloading the WebView2 Runtime bootstrapper from ${WEBVIEW2_BOOTSTRAPPER_URL}"
  ; The system's URL download, through the System plugin: NSISdl speaks plain HTTP only.
  System::Call 'urlmon::URLDownloadToFileW(p 0, w "${WEBVIEW2_BOOTSTRAPPER_URL}", w r1, i 0, p 0) i .r2'
  ${If} $2 != 0
    IntFmt $2 "0x%08X" $2
    DetailPrint "Could not download the WebView2 Runtime bootstrapper (error $2); install the runtime from the vendor's site."
    Return
  ${EndIf}
  StrCpy $R0 $1
  Call MicrosoftSignatureProblem
  ${If} $R1 != ""
    Delete $1
    DetailPrint "The downloaded WebView2 Runtime bootstrapper is not signed by Microsoft; it was not run."
    DetailPrint "$R1; the file was deleted."
    Return
  ${EndIf}
  DetailPrint "Installing the WebView2 Runtime"
  ClearErrors
  ExecWait '"$1" /silent /install' $2
  ${If} ${Errors}
    DetailPrint "Could not start the WebView2 Runtime bootstrapper."
  ${ElseIf} $2 != 0
    DetailPrint "The WebView2 Runtime bootstrapper failed (exit code $2)."
  ${Else}
    DetailPrint "The WebView2 Runtime is installed."
  ${EndIf}
  Delete $1
FunctionEnd
