// The system's window classes ("Button", "Static", "Edit", "#32770") belong to the user
// layer above: it registers a registrar when it is loaded, and CreateWindowExA runs the
// registrars when it meets a class that the process has not registered.
#pragma once

namespace qw::desktop {

// Registers the classes it owns that are missing; harmless when they exist.
using SystemClassRegistrar = void (*)();
void RegisterSystemClasses(SystemClassRegistrar registrar);
// Runs every registrar; true when there was one.
bool RegisterMissingSystemClasses();

}  // namespace qw::desktop
