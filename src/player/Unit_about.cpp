#include "Unit_about.h"
