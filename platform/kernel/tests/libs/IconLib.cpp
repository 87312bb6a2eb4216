// A library whose only resources are icons.
#include <qwresource.h>

QW_ICONTABLE({1, "Батарея"}, {7, "Plug"});
