// The zoom slider's response to the mouse wheel.
#pragma once

// New slider position after a wheel turn of `delta` (120 a notch): whole
// notches only, counted toward zero, and turning away from the user
// (positive delta) moves toward Tele (position 0). Held within min..max.
int WheelSliderPosition(int position, int delta, int min, int max);
