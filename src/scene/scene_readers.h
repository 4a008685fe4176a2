#pragma once
// Every class a project can hold, registered by name: the player's and the particle engine's
// tables, then each scene subsystem's own.
void RegisterSceneReaders();
