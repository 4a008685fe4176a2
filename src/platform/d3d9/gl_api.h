#pragma once
// OpenGL core entry points for the platform layer, linked directly from the GL dispatch
// library. Only src/platform includes this.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
