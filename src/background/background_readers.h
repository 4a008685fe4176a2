#pragma once
// The registration table of the background shader effects and light layers.
void RegisterBackgroundReaders();
