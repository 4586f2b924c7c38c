/*
 * Gives the title's sound switch its starting value, on.
 */
#include "screens/MainPage.h"

bool MainPage::soundVolume = true;
