/*
 * Stores the cell's type and position unchecked; both sprite pointers start null.
 */
#include "board/Tiles.h"

Tiles::Tiles(int tileType, int row, int column) : tileType(tileType), row(row), column(column) {}
