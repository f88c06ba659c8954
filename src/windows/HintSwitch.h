#pragma once

namespace folianto {

// "Schnellhilfe aktiv": tooltips shown or not, in every window of the program.
void SetHintsShown(bool shown);
bool HintsShown();

}
