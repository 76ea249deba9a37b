#include "Unit_v.h"
