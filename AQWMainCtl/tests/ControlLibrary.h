// AQWMainCtl.dll loaded as the applet and the uninstall hook load it: by name, with the
// hardware library it loads by name already in the process (it lives beside the library in
// the build, where a program's own folder would hold it).
#pragma once

#include <AQWMainCtl.h>
#include <libloaderapi.h>

#include <stdexcept>
#include <string>

#include "kernel/WinPath.h"
#include "testsupport/TestMachine.h"

namespace aqwmainctl::test {

inline std::string BuiltLibrary(const char* file) {
    return qw::paths::ToWindows(qw::test::BinDir() / file);
}

class ControlLibrary {
public:
    ControlLibrary() {
        hardware_ = LoadLibraryA(BuiltLibrary("APeculiarity.dll").c_str());
        module_ = LoadLibraryA(BuiltLibrary("AQWMainCtl.dll").c_str());
        if (!module_) throw std::runtime_error("AQWMainCtl.dll does not load");
    }
    ~ControlLibrary() {
        FreeLibrary(module_);
        if (hardware_) FreeLibrary(hardware_);
    }
    ControlLibrary(const ControlLibrary&) = delete;
    ControlLibrary& operator=(const ControlLibrary&) = delete;

    HMODULE Module() const { return module_; }

    template <class F>
    F Export(const char* name) const {
        auto f = reinterpret_cast<F>(GetProcAddress(module_, name));
        if (!f) throw std::runtime_error(std::string("no export ") + name);
        return f;
    }

private:
    HMODULE hardware_ = nullptr;
    HMODULE module_ = nullptr;
};

}  // namespace aqwmainctl::test
