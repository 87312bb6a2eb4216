// The calling thread's apartment, as CoInitializeEx made it.
#pragma once

namespace qw::com {

enum class ApartmentKind { None, SingleThreaded, MultiThreaded };

ApartmentKind CurrentApartment();
// Whether the calling thread is the process's main single-threaded apartment (the first
// thread that entered one and has not left it): the home of classes without a ThreadingModel.
bool IsMainApartment();

}  // namespace qw::com
