#pragma once
// Two points at one place, one of which is dropped (a log writes one fix as
// several sentences, a paste repeats the point it joins): what only the dropped
// one knew is not lost with it.
class TWayPoint;

// The kept point takes the other's measured altitude and its date when it has none of its own.
void TakeWhatIsMissing(TWayPoint& kept, const TWayPoint& dropped);
