#include "compare/uNoiseFilter.h"
