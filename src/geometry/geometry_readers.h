#pragma once
// The registration table of the geometry classes a project can hold. It lives with them,
// above the framework, whose own table it runs first.
void RegisterGeometryReaders();
