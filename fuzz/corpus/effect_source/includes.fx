#pragma once
#ifndef ONCE_GUARD
#define ONCE_GUARD
#include "self.fxh"
#include <self.fxh>
#endif
float4 Tint = {1, 0.5, 0, 1};
float4 PS() : COLOR { return Tint; }
technique T { pass { PixelShader = compile ps_2_0 PS(); } }
