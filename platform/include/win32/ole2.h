// The component runtime and automation in one include.
#pragma once

#include "objbase.h"
#include "oleauto.h"
