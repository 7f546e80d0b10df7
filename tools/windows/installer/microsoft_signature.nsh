; Whether a file carries a valid Authenticode signature by Microsoft: the system's WinVerifyTrust
; decides whether the signature is intact and chains to a trusted root (no UI, revocation as the
; system's policy does it by default), and the signer certificate's common name must then be
; Microsoft's. The structures are laid out for x64 with their padding spelled out.
!define WINTRUST_ACTION_GENERIC_VERIFY_V2 "{00AAC56B-CD44-11D0-8CC2-00C04FC295EE}"
!define WTD_UI_NONE 2
!define WTD_REVOKE_NONE 0
!define WTD_CHOICE_FILE 1
!define WTD_STATEACTION_VERIFY 1
!define WTD_STATEACTION_CLOSE 2
!define WINTRUST_DATA_SIZE 80
!define WINTRUST_DATA_STATE_ACTION_OFFSET 48
!define WINTRUST_DATA_STATE_DATA_OFFSET 56
!define CRYPT_PROVIDER_CERT_CERT_OFFSET 8
!define CERT_NAME_ATTR_TYPE 3
!define szOID_COMMON_NAME "2.5.4.3"
!define MICROSOFT_SIGNER "Microsoft Corporation"

; In: $R0, the file's path. Out: $R1, empty when the file is signed by Microsoft, otherwise why
; not. Keeps every other register.
Function MicrosoftSignatureProblem
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  System::Call '*(&w${NSIS_MAX_STRLEN} R0) p .R2'
  ; WINTRUST_FILE_INFO: cbStruct, pcwszFilePath, hFile, pgKnownSubject.
  System::Call '*(i 32, i 0, p R2, p 0, p 0) p .R3'
  ; WINTRUST_DATA: cbStruct, pPolicyCallbackData, pSIPClientData, dwUIChoice,
  ; fdwRevocationChecks, dwUnionChoice, pFile, dwStateAction, hWVTStateData,
  ; pwszURLReference, dwProvFlags, dwUIContext. The state is kept so that the signer can be
  ; read from it, and closed afterwards whatever the answer.
  System::Call '*(i ${WINTRUST_DATA_SIZE}, i 0, p 0, p 0, i ${WTD_UI_NONE}, i ${WTD_REVOKE_NONE}, \
      i ${WTD_CHOICE_FILE}, i 0, p R3, i ${WTD_STATEACTION_VERIFY}, i 0, p 0, p 0, i 0, i 0) p .R4'
  System::Call 'wintrust::WinVerifyTrust(p 0, g "${WINTRUST_ACTION_GENERIC_VERIFY_V2}", p R4) i .R5'
  ${If} $R5 <> 0
    IntFmt $R1 "Its signature does not check out (error 0x%08X)" $R5
  ${Else}
    IntPtrOp $R5 $R4 + ${WINTRUST_DATA_STATE_DATA_OFFSET}
    System::Call '*$R5(p .R5)'
    System::Call 'wintrust::WTHelperProvDataFromStateData(p R5) p .R5'
    System::Call 'wintrust::WTHelperGetProvSignerFromChain(p R5, i 0, i 0, i 0) p .R5'
    ${If} $R5 P<> 0
      System::Call 'wintrust::WTHelperGetProvCertFromChain(p R5, i 0) p .R5'
    ${EndIf}
    StrCpy $R6 ""
    ${If} $R5 P<> 0
      IntPtrOp $R5 $R5 + ${CRYPT_PROVIDER_CERT_CERT_OFFSET}
      System::Call '*$R5(p .R5)'
      System::Call 'crypt32::CertGetNameStringW(p R5, i ${CERT_NAME_ATTR_TYPE}, i 0, \
          m "${szOID_COMMON_NAME}", w .R6, i ${NSIS_MAX_STRLEN})'
    ${EndIf}
    ; Exactly, and in its case: a name that merely contains it could be anyone's.
    ${If} $R6 S== "${MICROSOFT_SIGNER}"
      StrCpy $R1 ""
    ${Else}
      StrCpy $R1 'It is signed by "$R6"'
    ${EndIf}
  ${EndIf}
  IntPtrOp $R5 $R4 + ${WINTRUST_DATA_STATE_ACTION_OFFSET}
  System::Call '*$R5(i ${WTD_STATEACTION_CLOSE})'
  System::Call 'wintrust::WinVerifyTrust(p 0, g "${WINTRUST_ACTION_GENERIC_VERIFY_V2}", p R4) i'
  System::Free $R4
  System::Free $R3
  System::Free $R2
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
FunctionEnd
