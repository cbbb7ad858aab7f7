// The level list's last entry, which will hold the cross-promotion strip. For now it is an empty
// strip of a row's height, so the list ends with the same room the strip will take.
#pragma once

#include "game/ui/list_level.h"

class CrossAdsCellView : public ListCellView {};
