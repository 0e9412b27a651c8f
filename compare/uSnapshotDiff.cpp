#include "compare/uSnapshotDiff.h"
