#include "compare/uDiffSort.h"
