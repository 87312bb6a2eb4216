// The component runtime and automation in one include.
#pragma once

#include "objbase.h"
#include "objidl.h"
#include "oleauto.h"
