/*
 * Defines the shared number of the current level, 0 until one is set.
 */
#include "play/ResultPage.h"

int ResultPage::currentLevelNo = 0;
