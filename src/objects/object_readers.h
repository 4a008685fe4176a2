#pragma once
// The registration table of the text, 3D and picture objects.
void RegisterSceneObjectReaders();
