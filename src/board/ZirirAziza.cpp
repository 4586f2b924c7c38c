/*
 * Defines the static storage behind the match lists, which start empty, and the two per-level
 * tables, where the {} initialiser sets all entries to zero before use.
 */
#include "board/ZirirAziza.h"

std::vector<ZirirAziza::Run> ZirirAziza::candyhorizonatallist;
std::vector<ZirirAziza::Run> ZirirAziza::candyverticalList;
std::vector<ZirirAziza::Run> ZirirAziza::row_Eliminator;
std::vector<ZirirAziza::Run> ZirirAziza::column_Eliminator;
std::vector<ZirirAziza::Run> ZirirAziza::ColorBombList;
std::vector<ZirirAziza::Run> ZirirAziza::T_LCandyList;
std::vector<Candy*> ZirirAziza::specialCandyPositions;
std::array<int, ZirirAziza::kProgressLevels> ZirirAziza::no_of_stars{};
std::array<int, ZirirAziza::kProgressLevels> ZirirAziza::bestScores{};
