// The exports that only ask or tell the power-scheme interface. Each fails (0) when the entry
// point it needs did not resolve.
#pragma once

#include <wintypes.h>

class CPowerSchemeLibrary;

// *pnAuthority = 1 when the user may write power schemes; Windows 98 needs no right.
int QueryUserAuthority(CPowerSchemeLibrary& power, DWORD dwPlatform, int* pnAuthority);
// Activates the scheme as it is stored.
int ActivateScheme(CPowerSchemeLibrary& power, USHORT usSchemeID);
int QueryHibernation(CPowerSchemeLibrary& power, int* pnEnabled);
// Reserves (bEnable non-zero) or releases the hibernation file.
int ReserveHibernation(CPowerSchemeLibrary& power, BYTE bEnable);
int QueryS4Support(CPowerSchemeLibrary& power, int* pnSupported);
