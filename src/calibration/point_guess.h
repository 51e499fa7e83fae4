#pragma once
// Helpers of the grid position the program proposes for a new calibration point.

// Two pixel coordinates within 150 pixels of each other.
bool IsNearPixel(double a, double b);
// A value within a tenth of a step of a whole multiple of the step becomes that
// multiple; any other value is returned unchanged.
double SnapToStep(double value, double step);
// The step of latitude/longitude guesses, degrees: a hundredth of a degree when
// angles are shown as decimal degrees, else one arc-minute.
double GetDefaultAngularStep();
