// Where the setup program puts the product, for the deliverables and the installer alike.
#pragma once

// The installation folder, with every deliverable and the factory settings file.
#define AQW_INSTALL_FOLDER "C:\\Program Files\\ARVENTO\\Quellwatt"
// The product's key, under HKEY_LOCAL_MACHINE (machine-wide) and HKEY_CURRENT_USER (per user).
#define AQW_PRODUCT_KEY "SOFTWARE\\ARVENTO\\Quellwatt"
// The captions of the Power Options pages, below the product key of HKEY_LOCAL_MACHINE.
#define AQW_POWERCFG_KEY AQW_PRODUCT_KEY "\\PowerCfg"
// The machine maker's shared modules, under HKEY_LOCAL_MACHINE: the resident manager
// refuses to start without it.
#define AQW_COMMON_MODULES_KEY "SOFTWARE\\ARVENTO\\Common Modules"
// The entry of the system's list of installed programs, under HKEY_LOCAL_MACHINE, with
// the uninstaller's command line.
#define AQW_UNINSTALL_KEY \
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ARVENTO Quellwatt"
// The setup program's uninstaller, kept in the installation folder.
#define AQW_UNINSTALLER "Uninst.exe"
