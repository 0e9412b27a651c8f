#include "compare/uDiffExport.h"
