// The power-scheme functions of powrprof.dll. Loaded by name (LoadLibraryA("powrprof.dll"))
// and resolved with GetProcAddress; the records are in winnt_power.h.
#pragma once

#include "ntstatus.h"
#include "winnt_power.h"
#include "wintypes.h"

// Called by EnumPwrSchemes once per scheme; returns FALSE to stop. dwName and dwDesc are
// the sizes of the texts in bytes, with the terminator.
typedef BOOLEAN(CALLBACK* PWRSCHEMESENUMPROC)(UINT uiIndex, DWORD dwName, LPWSTR sName,
                                              DWORD dwDesc, LPWSTR sDesc, PPOWER_POLICY pp,
                                              LPARAM lParam);

WINBASEAPI BOOLEAN WINAPI GetPwrCapabilities(PSYSTEM_POWER_CAPABILITIES lpspc);
WINBASEAPI BOOLEAN WINAPI IsPwrSuspendAllowed(void);
WINBASEAPI BOOLEAN WINAPI IsPwrHibernateAllowed(void);
WINBASEAPI BOOLEAN WINAPI IsPwrShutdownAllowed(void);
WINBASEAPI BOOLEAN WINAPI CanUserWritePwrScheme(void);

WINBASEAPI BOOLEAN WINAPI EnumPwrSchemes(PWRSCHEMESENUMPROC lpfnPwrSchemesEnumProc, LPARAM lParam);
WINBASEAPI BOOLEAN WINAPI GetActivePwrScheme(PUINT puiID);
WINBASEAPI BOOLEAN WINAPI SetActivePwrScheme(UINT uiID, PGLOBAL_POWER_POLICY pGlobalPowerPolicy,
                                             PPOWER_POLICY pPowerPolicy);
WINBASEAPI BOOLEAN WINAPI ReadPwrScheme(UINT uiID, PPOWER_POLICY pPowerPolicy);
WINBASEAPI BOOLEAN WINAPI WritePwrScheme(PUINT puiID, LPCWSTR lpszSchemeName,
                                         LPCWSTR lpszDescription, PPOWER_POLICY lpScheme);
WINBASEAPI BOOLEAN WINAPI DeletePwrScheme(UINT uiID);
WINBASEAPI BOOLEAN WINAPI ReadGlobalPwrPolicy(PGLOBAL_POWER_POLICY pGlobalPowerPolicy);
WINBASEAPI BOOLEAN WINAPI WriteGlobalPwrPolicy(PGLOBAL_POWER_POLICY pGlobalPowerPolicy);
WINBASEAPI BOOLEAN WINAPI
ReadProcessorPwrScheme(UINT uiID, PMACHINE_PROCESSOR_POWER_POLICY pMachineProcessorPowerPolicy);
WINBASEAPI BOOLEAN WINAPI
WriteProcessorPwrScheme(UINT uiID, PMACHINE_PROCESSOR_POWER_POLICY pMachineProcessorPowerPolicy);
WINBASEAPI BOOLEAN WINAPI GetCurrentPowerPolicies(PGLOBAL_POWER_POLICY pGlobalPowerPolicy,
                                                  PPOWER_POLICY pPowerPolicy);
WINBASEAPI BOOLEAN WINAPI GetPwrDiskSpindownRange(PUINT puiMax, PUINT puiMin);
WINBASEAPI BOOLEAN WINAPI IsAdminOverrideActive(PADMINISTRATOR_POWER_POLICY papp);
WINBASEAPI BOOLEAN WINAPI SetSuspendState(BOOLEAN bHibernate, BOOLEAN bForce,
                                          BOOLEAN bWakeupEventsDisabled);

WINBASEAPI NTSTATUS WINAPI CallNtPowerInformation(POWER_INFORMATION_LEVEL InformationLevel,
                                                  PVOID InputBuffer, ULONG InputBufferLength,
                                                  PVOID OutputBuffer, ULONG OutputBufferLength);
